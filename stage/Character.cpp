/*
 * Ties the physics-step subscription to enabling; an override that skips the base call stays off
 * the list.
 */
#include "stage/Character.h"

#include "app/SubUpdateManager.h"

void Character::OnEnable() { SubUpdateManager::OnFixedUpdate.Add(this, &Character::OnFixedUpdate); }

void Character::OnDisable() { SubUpdateManager::OnFixedUpdate.Remove(this, &Character::OnFixedUpdate); }
