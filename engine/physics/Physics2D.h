#pragma once
// The 2D physics world: queries, settings and the step.
//
// In the game the physics module steps by itself: every fixed step of the frame loop runs
// Phase::Physics (push moved transforms into bodies, Box2D step of Time::fixedDeltaTime, write bodies
// back to transforms) and then Phase::Contacts (the enter/stay/exit callbacks of that step).
// The hooks are installed at Engine::Init, or by the first collider or body that becomes active, so
// tests that drive `ef::Engine::Get().Frame(dt)` without Init get physics as well. Code that wants a
// step without the frame loop (benchmarks, tools) calls Simulate(dt) and then DispatchContacts().
//
// Contact callbacks go to every enabled behaviour of both objects (and of the object of the body a
// child collider belongs to): OnTriggerEnter2D/Stay2D/Exit2D when either collider is a trigger,
// OnCollisionEnter2D/Stay2D/Exit2D otherwise. Enter in the step a contact begins, Stay in every later
// step while it lasts, Exit in the step it ends - or at once when a collider is disabled or its object
// is deactivated or destroyed.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

namespace ef {

class Collider2D;

class Physics2D {
public:
    // Every collider whose shape overlaps the circle, on a layer of `layerMask`, ordered by creation.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, int layerMask = LayerMask::kEverything);
    // The same into the caller's vector (cleared first; keeps its capacity). Returns the count.
    static int OverlapCircleAll(Vector2 point, float radius, int layerMask, std::vector<Collider2D*>& results);
    // The first (earliest created) overlapping collider, or null.
    static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = LayerMask::kEverything);

    // One step of `dt` seconds: builds pending bodies and colliders, pushes moved transforms, steps
    // Box2D and writes the bodies back. False (and nothing done) when called from inside a step.
    static bool Simulate(float dt);
    // Runs the contact callbacks collected by the last Simulate.
    static void DispatchContacts();
    // Pushes transforms moved by code into their bodies now (Simulate does it before each step).
    static void SyncTransforms();

    // When on, every query first pushes moved transforms (as SyncTransforms). Off by default.
    static bool autoSyncTransforms();
    static void set_autoSyncTransforms(bool on);
    // Whether queries report triggers (default true).
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool on);

    static Vector2 gravity();
    static void set_gravity(Vector2 g);

    // The layer collision matrix (from Settings/Physics.json); changes refilter every collider.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // The mask of layers that `layer` touches.
    static int GetLayerCollisionMask(int layer);

    // Bodies and colliders in the simulation (diagnostics, tests).
    static int bodyCount();
    static int contactCount();
};

} // namespace ef
