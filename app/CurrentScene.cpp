/*
 * Keeps one process-wide scene value, None until the first Set.
 */
#include "app/CurrentScene.h"

namespace {
SceneType current = SceneType::None;
} // namespace

SceneType CurrentScene::Get() { return current; }
void CurrentScene::Set(SceneType scene) { current = scene; }
