#pragma once
// One ground tile of the endless field: its sprite and the decorations placed on it.
#include <vector>

#include "engine/core/Component.h"

namespace ef {
class SpriteRenderer;
}
class DecoProp;

class Tile : public ef::Behaviour {
public:
    static constexpr int MIN_DECO = 1;
    static constexpr int MAX_DECO = 4;  // exclusive

    ef::SpriteRenderer* tileRenderer = nullptr;
    std::vector<DecoProp*> decoPropList;

    // Driven by a trap tile's animation.
    virtual void OnAction() {}
    virtual void OnEndAction() {}

    // Places one to three random decorations on the tile (the old list is forgotten, not returned).
    void Init();
    // Every decoration still on the tile goes back to the pickup pool.
    void DisableDecoProp();
    // Tile size s: the local x scale of the tile renderer's object.
    float GetTileSize() const;

protected:
    void Awake() override;
    void OnDisable() override;
};
