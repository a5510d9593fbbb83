/*
 * Keeps an isometric field of tiles around the hero by dropping tiles at one edge and adding new
 * ones at the opposite edge. Init creates the pool, lays the first grid and registers for updates;
 * MainUpdate then compares the hero's tile with the previous one and queues shifts that run in a
 * later frame. The grid is held twice, as rows and as columns over the same Tile pointers, so a
 * move along one axis must also repair the list of the other. CreateTilePools has to run before a
 * tile is picked, since it fills the weighted list.
 */
#include "stage/TileManager.h"

#include <cmath>
#include <stdexcept>

#include "stage/CurrentStage.h"
#include "app/ObjectPoolManager.h"
#include "engine/core/Log.h"
#include "app/ResManager.h"
#include "app/UpdateManager.h"
#include "data/StageInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "stage/FieldHero.h"
#include "stage/PropManager.h"
#include "stage/Tile.h"

namespace {

ef::Register<TileManager> reg("TileManager", [](auto& r) { r.template Base<ef::Behaviour>(); });

// Nearest integer, a half going to the even neighbour.
int RoundHalfEven(float v) {
    // So 2.5 gives 2, 3.5 gives 4, and both 0.5 and -0.5 give 0.
    const float r = std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
    return static_cast<int>(r);
}

constexpr auto kNoSkip = [](int) { return false; };

} // namespace

void TileManager::Init() {
    horizontalObjList.clear();
    verticalObjList.clear();
    // Grid cells that get no tile below are skipped, not written, so they must start as null for
    // the column pass to leave them out.
    tile_map = {};
    // Shifts queued for an earlier grid must not move the new one.
    pendingCount_ = 0;
    pendingHead_ = 0;

    player = FieldHero::Current();
    CreateTilePools();

    playerTf = player ? player->transform() : nullptr;
    const ef::Vector3 p = playerTf ? playerTf->position() : ef::Vector3{};
    prevPlayerTilePos = {RoundHalfEven(p.x), RoundHalfEven(p.y)};
    // This has to follow CreateTilePools, which may replace tileSize with the size read from a
    // template. A size of 3 gives a factor of 1/3.
    mulTilesize = 1.f / tileSize;

    if (tileMap_Width > MAX_HALF || tilemap_Height > MAX_HALF)
        ef::Log::Error("TileManager: the grid holds at most " + std::to_string(MAX_TILES) + " x " + std::to_string(MAX_TILES) +
                     " tiles; the half extents are cut to " + std::to_string(MAX_HALF));
    // A half extent of 9 gives 18 entries, which fills a TileRing exactly. The ring does not check
    // its own limit, so a half extent of 10 would overwrite the first entries.
    const int halfW = std::min<int>(tileMap_Width, MAX_HALF), halfH = std::min<int>(tilemap_Height, MAX_HALF);
    if (!tilePool || tileWeightInfo.empty()) {
        ef::Log::Error("TileManager: no ground tiles for this stage; the field stays empty");
    } else {
        // The upper bound is exclusive: with halfH 9, gy runs from -9 to 8, and adding halfH turns
        // that into row indices 0 to 17.
        for (int gy = -halfH; gy < halfH; ++gy) {
            // The empty line goes in first and is filled through a reference. That reference stays
            // valid because the ring stores its entries in a fixed array.
            horizontalObjList.push_back(TileLine{});
            TileLine& row = horizontalObjList.back();
            for (int gx = -halfW; gx < halfW; ++gx) {
                Tile* tile = GetRandomTile();
                if (!tile) continue;
                tile->transform()->set_position(GetIsoMetricPosition(p.x + static_cast<float>(gx), p.y + static_cast<float>(gy)));
                // Tile::Init scatters decorations around the tile's current position, so the
                // position must be set before it.
                tile->Init();
                row.push_back(tile);
                tile_map[static_cast<std::size_t>(gy + halfH)][static_cast<std::size_t>(gx + halfW)] = tile;
            }
        }
        // Columns are read back from tile_map instead of picking tiles again, so both lists share
        // the same objects: entry r of column c is entry c of row r when no cell is empty.
        for (int c = 0; c < 2 * halfW; ++c) {
            verticalObjList.push_back(TileLine{});
            TileLine& column = verticalObjList.back();
            for (int r = 0; r < 2 * halfH; ++r)
                if (Tile* tile = tile_map[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) column.push_back(tile);
        }
    }

    // The flag keeps a repeated Init from registering twice. If there is no UpdateManager yet, it
    // stays false and a later Init tries again.
    if (!registered_)
        if (UpdateManager* updates = UpdateManager::TryGetInstance()) {
            updates->AddUpdate(this);
            registered_ = true;
        }
}

void TileManager::CreateTilePools() {
    // Cleared before the early returns, so a failed setup leaves the list empty and Init reports
    // it instead of picking tiles.
    tileWeightInfo.clear();
    auto holder = ef::Resources::Load<ef::Template>(POOL_TEMPLATE);
    if (!holder) {
        ef::Log::Error(std::string("TileManager: the pool holder template is missing: ") + POOL_TEMPLATE);
        return;
    }
    ef::GameObject* go = holder->Instantiate(nullptr);
    go->name = "TilePool";
    tilePool = go->GetComponent<ObjectPoolManager>();
    StageInfo* stage = CurrentStage::Info().get();
    if (!stage || !tilePool) return;
    // Each tile of the grid is a fresh weighted pick whenever its row or column moves on: a kind's
    // pool holds what its share of the grid can come to.
    const int gridTiles = 4 * std::min<int>(tileMap_Width, MAX_HALF) * std::min<int>(tilemap_Height, MAX_HALF);
    float weightSum = 0;
    for (const auto& entry : stage->StageRes.TileInfo) weightSum += std::max(0.f, entry.weight);
    for (const auto& entry : stage->StageRes.TileInfo) {
        auto tmpl = ResManager::Instance()->GetRawObjectWithType<ef::Template>(entry.target);
        if (!tmpl) {
            ef::Log::Error("TileManager: stage " + stage->StageID + " names the tile template '" + entry.target +
                         "', which does not exist");
            continue;
        }
        // The template's own name, not entry.target, is stored here and also given to AddPool, so
        // the name GetRandomTile draws matches a pool.
        tileWeightInfo.emplace_back(tmpl->name, entry.weight);
        // Every tile template has the same size; read it off a copy of the template.
        ef::GameObject* probe = tmpl->Instantiate(nullptr);
        if (Tile* t = probe->GetComponent<Tile>()) tileSize = t->GetTileSize();
        else ef::Log::Error("TileManager: tile template '" + entry.target + "' has no Tile");
        probe->SetActive(false);
        ef::Destroy(probe);
        // Negative weights count as 0, and a total of 0 gives a share of 0 instead of a division
        // by zero. Weights 3 and 1 give shares 0.75 and 0.25; of 324 grid tiles that is 243 and 81
        // on average.
        const double share = weightSum > 0 ? std::max(0.f, entry.weight) / weightSum : 0.0;
        tilePool->AddPool(tmpl, std::max(TILE_POOL_COPIES, CopiesForShare(gridTiles, share)), tmpl->name);
    }
}

// Draws a point on the line of summed weights and walks along it until the rest fits into an
// entry. With weights 3 and 1 and a random value of 0.9, r starts at 3.6, passes the first entry,
// drops to 0.6 and picks the second. An empty list throws, and the result can be null, so callers
// test it.
Tile* TileManager::GetRandomTile() {
    float sum = 0;
    for (const auto& w : tileWeightInfo) sum += w.weight;
    float r = ef::Random::value() * sum;
    const std::string* chosen = nullptr;
    for (const auto& w : tileWeightInfo) {
        if (w.weight >= r) { chosen = &w.target; break; }
        r -= w.weight;
    }
    if (!chosen) throw std::runtime_error("TileManager/GetRandomTile : the stage has no tile to choose");
    return tilePool ? tilePool->GetParts<Tile>(*chosen) : nullptr;
}

ef::Vector3 TileManager::GetIsoMetricPosition(float gx, float gy) const {
    return {(gx - gy) * tileSize * 0.5f, (gx + gy) * tileSize * 0.25f, 0};
}

Vector2Int TileManager::GetIsoMetricTileAtPosition(ef::Vector2 _pos) const {
    // Inverts GetIsoMetricPosition: x + 2y equals gx * tileSize and 2y - x equals gy * tileSize.
    // With size 3, grid point (2, 1) lies at (1.5, 2.25); the sums 6 and 3 times 1/3 give (2, 1)
    // again.
    return {RoundHalfEven((_pos.x + 2 * _pos.y) * mulTilesize), RoundHalfEven((2 * _pos.y - _pos.x) * mulTilesize)};
}

void TileManager::MainUpdate(float) {
    RunDueShifts();
    CheckCurrentPlayerPosition();
}

void TileManager::CheckCurrentPlayerPosition() {
    if (!ef::IsValid(playerTf)) return;
    currentPlayerTilePos = GetIsoMetricTileAtPosition(playerTf->position());
    if (currentPlayerTilePos == prevPlayerTilePos) return;
    TryMoveBlock(currentPlayerTilePos - prevPlayerTilePos);
    prevPlayerTilePos = currentPlayerTilePos;
}

// Takes the difference between two tile positions, where x is the step in gx and y the step in gy.
// A diagonal seen in frame 100 is queued for frames 101 and 102, which spreads the replacement of
// a column and a row over two frames.
void TileManager::TryMoveBlock(Vector2Int _dir) {
    const std::uint64_t now = ef::Time::frameCount();
    const bool unitX = _dir.x == 1 || _dir.x == -1, unitY = _dir.y == 1 || _dir.y == -1;
    if (_dir.x != 0 && _dir.y != 0) {
        // A diagonal step: one tile along each axis, gx in the next frame, gy in the one after.
        Enqueue(_dir, true, now + 1);
        Enqueue(_dir, false, now + 2);
    } else if (unitX && _dir.y == 0) {
        Enqueue(_dir, true, now + 1);
    } else if (unitY && _dir.x == 0) {
        Enqueue(_dir, false, now + 1);
    } else {
        ef::Log::Error("{MapGeneratorManager/TryMoveBlock} : Direction Exception");
    }
}

void TileManager::Enqueue(Vector2Int dir, bool horizontal, std::uint64_t dueFrame) {
    if (pendingCount_ == MAX_PENDING) {
        ef::Log::Error("TileManager: too many tile shifts pending; one is dropped");
        return;
    }
    pending_[static_cast<std::size_t>((pendingHead_ + pendingCount_) % MAX_PENDING)] = {dir, horizontal, dueFrame};
    ++pendingCount_;
}

void TileManager::RunDueShifts() {
    const std::uint64_t now = ef::Time::frameCount();
    // Due shifts run in the order they were queued; the others keep their places.
    const int n = pendingCount_;
    // Kept entries are packed towards the head while the queue is read. Since kept never exceeds
    // i, a write cannot hit an entry still to be read. With due frames 10, 11, 10 in frame 10, the
    // first and third run and the second moves to place 0.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const PendingShift shift = pending_[static_cast<std::size_t>((pendingHead_ + i) % MAX_PENDING)];
        if (shift.dueFrame <= now) {
            shift.horizontal ? MoveHorizontal(shift.dir) : MoveVertical(shift.dir);
        } else {
            pending_[static_cast<std::size_t>((pendingHead_ + kept) % MAX_PENDING)] = shift;
            ++kept;
        }
    }
    pendingCount_ = kept;
}

void TileManager::ReturnTile(Tile* tile) {
    if (tile && tilePool) tilePool->ReturnParts(tile->gameObject());
}

// Shifts the grid one step in gx: each row drops a tile at one end and gains one at the other.
void TileManager::MoveHorizontal(Vector2Int _dir) {
    if (horizontalObjList.empty()) return;
    const float s = tileSize;
    const bool towardMinus = _dir.x <= 0;
    for (int r = 0; r < horizontalObjList.size(); ++r) {
        TileLine& row = horizontalObjList[r];
        if (row.empty()) continue;
        Tile* first = row.front();
        Tile* last = row.back();
        Tile* t = GetRandomTile();
        if (!t) continue;
        if (towardMinus) {
            t->transform()->set_position(first->transform()->position() + ISOMETRIC_LEFT * s);
            // The pop comes before the push because a full row has no free slot.
            row.pop_back();
            row.push_front(t);
            ReturnTile(last);
        } else {
            t->transform()->set_position(last->transform()->position() + ISOMETRIC_RIGHT * s);
            row.pop_front();
            row.push_back(t);
            ReturnTile(first);
        }
        if (UpdateTile) t->Init();
    }
    if (verticalObjList.empty()) return;
    if (towardMinus) {
        // The last column now holds just the tiles that left the rows. It is turned round to the
        // front and refilled with the new row fronts, while the columns between stay valid as they
        // are.
        verticalObjList.RotateBackToFront();
        TileLine& column = verticalObjList.front();
        column.clear();
        for (int r = 0; r < horizontalObjList.size(); ++r) column.push_back(horizontalObjList[r].front());
    } else {
        verticalObjList.RotateFrontToBack();
        TileLine& column = verticalObjList.back();
        column.clear();
        for (int r = 0; r < horizontalObjList.size(); ++r) column.push_back(horizontalObjList[r].back());
    }
}

// The counterpart of MoveHorizontal in gy: columns lose and gain the tiles, and the row left
// behind is turned to the other end and refilled from the column ends.
void TileManager::MoveVertical(Vector2Int _dir) {
    if (verticalObjList.empty()) return;
    const float s = tileSize;
    const bool towardMinus = _dir.y <= 0;
    for (int c = 0; c < verticalObjList.size(); ++c) {
        TileLine& column = verticalObjList[c];
        if (column.empty()) continue;
        Tile* first = column.front();
        Tile* last = column.back();
        Tile* t = GetRandomTile();
        if (!t) continue;
        if (towardMinus) {
            t->transform()->set_position(first->transform()->position() + ISOMETRIC_DOWN * s);
            column.pop_back();
            column.push_front(t);
            ReturnTile(last);
        } else {
            t->transform()->set_position(last->transform()->position() + ISOMETRIC_UP * s);
            column.pop_front();
            column.push_back(t);
            ReturnTile(first);
        }
        // Runs after set_position, as the decorations are placed around the new spot. With
        // UpdateTile off, the tile gets no new decorations here.
        if (UpdateTile) t->Init();
    }
    if (horizontalObjList.empty()) return;
    if (towardMinus) {
        horizontalObjList.RotateBackToFront();
        TileLine& row = horizontalObjList.front();
        row.clear();
        for (int c = 0; c < verticalObjList.size(); ++c) row.push_back(verticalObjList[c].front());
    } else {
        horizontalObjList.RotateFrontToBack();
        TileLine& row = horizontalObjList.back();
        row.clear();
        for (int c = 0; c < verticalObjList.size(); ++c) row.push_back(verticalObjList[c].back());
    }
}

void TileManager::OnDisable() {
    // The UpdateManager may already be gone at this point. The flag is cleared either way, so a
    // later Init registers again.
    if (registered_)
        if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
    registered_ = false;
    QXSingleton<TileManager>::OnDisable();
}
