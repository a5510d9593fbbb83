#pragma once
// A hero on a plain stand-in record (100 HP, speed 2, no table row), for tests that need the real
// Player without one of the shipped heroes' numbers.
#include <memory>
#include <string>

#include "data/CharacterInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "hero/Player.h"

namespace test_env {

inline Player* MakeTestHero(const std::string& tag = "") {
    auto info = std::make_shared<CharacterInfo>();
    info->Char_ID = "9999";
    info->Char_HP = 100;
    info->Char_Speed = 2;
    ef::GameObject* heroObject = ef::World::Get().CreateGameObject("Hero");
    if (!tag.empty()) heroObject->tag = tag;
    Player* hero = heroObject->AddComponent<Player>();
    hero->Init(info, false);
    return hero;
}

} // namespace test_env
