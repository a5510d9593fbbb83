// Installs the physics step and the contact callbacks into the frame loop at Engine::Init.
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Engine.h"

namespace {
ef::EngineModule physicsModule("physics", [](ef::Engine&) { ef::physics_detail::PhysicsWorld::EnsureHooks(); });
} // namespace
