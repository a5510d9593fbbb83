#include "stage/Tile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/DecoProp.h"
#include "stage/PropManager.h"

namespace {
ef::Register<Tile> reg("Tile", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("tileRenderer", &Tile::tileRenderer);
    r.Method("OnAction", &Tile::OnAction);
    r.Method("OnEndAction", &Tile::OnEndAction);
});
} // namespace

void Tile::Awake() {
    if (!tileRenderer) tileRenderer = GetComponentInChildren<ef::SpriteRenderer>(true);
    decoPropList.reserve(MAX_DECO);
}

void Tile::Init() {
    PropManager* props = PropManager::TryGetInstance();
    // A tile moved to a new place puts its old decorations back: forgotten ones would stay behind
    // for the rest of the run while the pool makes new copies for every move.
    if (props && props->PoolAlive()) DisableDecoProp();
    decoPropList.clear();
    if (!props) return;
    const int n = ef::Random::Range(MIN_DECO, MAX_DECO);
    const ef::Vector3 p = transform()->position();
    for (int i = 0; i < n; ++i) {
        DecoProp* deco = props->GetRandomDecoProp();
        if (!deco) continue;
        const ef::Vector2 offset = ef::Random::insideUnitCircle();
        deco->transform()->set_position({p.x + offset.x, p.y + offset.y, 0});
        decoPropList.push_back(deco);
    }
}

void Tile::DisableDecoProp() {
    for (DecoProp* deco : decoPropList)
        if (ef::IsValid(deco)) deco->ReturnObject();
    decoPropList.clear();
}

float Tile::GetTileSize() const {
    return tileRenderer ? tileRenderer->transform()->localScale().x : transform()->localScale().x;
}

void Tile::OnDisable() {
    // At the end of a run the decorations may already be gone with the pickup pool.
    PropManager* props = PropManager::TryGetInstance();
    if (props && props->PoolAlive()) DisableDecoProp();
    else decoPropList.clear();
}
