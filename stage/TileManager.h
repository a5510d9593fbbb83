#pragma once
// The run's ground: an isometric diamond grid of 18 x 18 tiles around the hero. When the hero crosses
// into another tile, the row or column that fell behind is recycled and placed ahead (one frame after
// the crossing), so the field never ends. Tiles come from the stage's weighted tile list.
// Lives with the run scene.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/QXSingleton.h"
#include "app/UpdateInterfaces.h"
#include "data/RandomCreateObject.h"
#include "engine/core/Math.h"

namespace ef {
class Transform;
}
class ObjectPoolManager;
class FieldHero;
class Tile;

struct Vector2Int {
    int x = 0, y = 0;
    bool operator==(const Vector2Int&) const = default;
    Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
};

// A list of at most N entries in a fixed ring: adding at either end and dropping from either end
// move an index, never memory.
template <class T, int N>
class TileRing {
public:
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    static constexpr int capacity() { return N; }
    T& operator[](int i) { return items_[(head_ + i) % N]; }
    const T& operator[](int i) const { return items_[(head_ + i) % N]; }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[count_ - 1]; }
    void clear() { head_ = 0; count_ = 0; }
    // Callers keep count below N before adding.
    void push_back(const T& v) { items_[(head_ + count_) % N] = v; ++count_; }
    void push_front(const T& v) { head_ = (head_ + N - 1) % N; items_[head_] = v; ++count_; }
    void pop_front() { head_ = (head_ + 1) % N; --count_; }
    void pop_back() { --count_; }
    // The first entry becomes the last one (a full ring only turns).
    void RotateFrontToBack() { if (count_ == N) head_ = (head_ + 1) % N; else { T v = front(); pop_front(); push_back(v); } }
    void RotateBackToFront() { if (count_ == N) head_ = (head_ + N - 1) % N; else { T v = back(); pop_back(); push_front(v); } }

private:
    std::array<T, N> items_{};
    int head_ = 0, count_ = 0;
};

class TileManager : public QXSingleton<TileManager>, public IUpdateable {
public:
    static constexpr const char* kClassName = "TileManager";
    static constexpr const char* POOL_TEMPLATE = "Prefab/Manager/ObjectPool_Temp";
    static constexpr int TILE_POOL_COPIES = 100;
    static constexpr int MAX_HALF = 9;
    static constexpr int MAX_TILES = 2 * MAX_HALF;  // 18 rows of 18

    using TileLine = TileRing<Tile*, MAX_TILES>;
    using TileLines = TileRing<TileLine, MAX_TILES>;

    int32_t tileMap_Width = 9;
    int32_t tilemap_Height = 9;
    float tileSize = 3;
    float mulTilesize = 1.f / 3;

    static inline const ef::Vector3 ISOMETRIC_UP{-0.5f, 0.25f, 0};
    static inline const ef::Vector3 ISOMETRIC_DOWN{0.5f, -0.25f, 0};
    static inline const ef::Vector3 ISOMETRIC_LEFT{-0.5f, -0.25f, 0};
    static inline const ef::Vector3 ISOMETRIC_RIGHT{0.5f, 0.25f, 0};

    // Rows by gy ascending, each by gx ascending; columns by gx ascending, each by gy ascending.
    TileLines horizontalObjList;
    TileLines verticalObjList;
    std::array<std::array<Tile*, MAX_TILES>, MAX_TILES> tile_map{};
    Vector2Int prevPlayerTilePos{}, currentPlayerTilePos{};
    ObjectPoolManager* tilePool = nullptr;
    std::vector<RandomCreateObject<std::string>> tileWeightInfo;
    bool UpdateTile = true;
    FieldHero* player = nullptr;
    ef::Transform* playerTf = nullptr;

    void Init();
    void CreateTilePools();
    Tile* GetRandomTile();
    // World position of grid point (gx, gy).
    ef::Vector3 GetIsoMetricPosition(float gx, float gy) const;
    Vector2Int GetIsoMetricTileAtPosition(ef::Vector2 _pos) const;

    void MainUpdate(float deltaTime) override;
    void CheckCurrentPlayerPosition();
    // Queue the shifts for one change of the hero's tile; each runs one frame after it is due.
    void TryMoveBlock(Vector2Int _dir);
    void MoveHorizontal(Vector2Int _dir);
    void MoveVertical(Vector2Int _dir);

    // Shifts queued and not yet run.
    int PendingShiftCount() const { return pendingCount_; }

protected:
    bool IsDontDestroyOnLoad() override { return false; }
    void OnDisable() override;

private:
    struct PendingShift {
        Vector2Int dir{};
        bool horizontal = true;
        std::uint64_t dueFrame = 0;
    };
    void Enqueue(Vector2Int dir, bool horizontal, std::uint64_t dueFrame);
    void RunDueShifts();
    void ReturnTile(Tile* tile);

    static constexpr int MAX_PENDING = 32;
    std::array<PendingShift, MAX_PENDING> pending_{};
    int pendingHead_ = 0, pendingCount_ = 0;
    bool registered_ = false;
};
