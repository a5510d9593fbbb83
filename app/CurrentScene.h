#pragma once
// The scene whose entry sequence ran last: None in the start scene, then Lobby, Ingame or Tutorial.
// APP runs the entry sequences and sets it at the end of each (a load in flight changes nothing);
// the run and the screens ask it, e.g. whether this is the tutorial run.
#include "app/SceneType.h"

class CurrentScene {
public:
    static SceneType Get();
    static void Set(SceneType scene);
};
