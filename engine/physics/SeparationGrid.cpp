#include "engine/physics/SeparationGrid.h"

#include <algorithm>
#include <cmath>

namespace ef {

std::uint32_t SeparationGrid::Bucket(std::int32_t cx, std::int32_t cy) const {
    const std::uint32_t h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cy) * 19349663u;
    return (h ^ (h >> 15)) & mask_;
}

inline void SeparationGrid::Resolve(int i, int j, const float* radius, float stiffness) {
    ++tested_;
    Vector2& pi = cur_[static_cast<std::size_t>(i)];
    Vector2& pj = cur_[static_cast<std::size_t>(j)];
    const float dx = pi.x - pj.x, dy = pi.y - pj.y;
    const float reach = radius[i] + radius[j];
    const float d2 = dx * dx + dy * dy;
    if (d2 >= reach * reach) return;
    ++overlaps_;
    float nx, ny, d;
    if (d2 > 1e-12f) {
        d = std::sqrt(d2);
        nx = dx / d;
        ny = dy / d;
    } else {
        // Exactly on top of each other: part them along a direction fixed by the pair.
        const float a = static_cast<float>(i * 7 + j * 13) * 2.39996f;
        nx = std::cos(a);
        ny = std::sin(a);
        d = 0;
    }
    const float overlap = (reach - d) * stiffness;
    const float ai = radius[i] * radius[i], aj = radius[j] * radius[j];
    const float shareI = aj / (ai + aj), shareJ = 1.f - shareI;
    pi.x += nx * overlap * shareI;
    pi.y += ny * overlap * shareI;
    pj.x -= nx * overlap * shareJ;
    pj.y -= ny * overlap * shareJ;
}

bool SeparationGrid::Occupied(Vector2 p, float r) const {
    if (count_ == 0) return false;
    const float inv = 1.f / cell_;
    const auto cx = static_cast<std::int32_t>(std::floor(p.x * inv));
    const auto cy = static_cast<std::int32_t>(std::floor(p.y * inv));
    auto meets = [&](int j) {
        const Vector2 d = cur_[static_cast<std::size_t>(j)] - p;
        const float reach = r + radius_[static_cast<std::size_t>(j)];
        return d.x * d.x + d.y * d.y < reach * reach;
    };
    for (std::int32_t oy = -1; oy <= 1; ++oy)
        for (std::int32_t ox = -1; ox <= 1; ++ox) {
            const std::uint32_t b = Bucket(cx + ox, cy + oy);
            for (int k = start_[b]; k < start_[b + 1]; ++k)
                if (meets(order_[static_cast<std::size_t>(k)])) return true;
        }
    for (int j : big_)
        if (meets(j)) return true;
    return false;
}

void SeparationGrid::Solve(const Vector2* pos, const float* radius, int n, float stiffness, Vector2* push,
                           float maxPushRate, int iterations) {
    tested_ = overlaps_ = 0;
    count_ = 0;
    for (int i = 0; i < n; ++i) push[i] = {};
    if (n < 1) return;
    // Buckets: a power of two at least twice the count.
    std::uint32_t buckets = 64;
    while (buckets < static_cast<std::uint32_t>(n) * 2) buckets <<= 1;
    mask_ = buckets - 1;
    const auto un = static_cast<std::size_t>(n);
    if (start_.size() < buckets + 1) {
        start_.resize(buckets + 1);
        after_.resize(buckets + 1);
    }
    if (order_.size() < un) {
        order_.resize(un);
        bucketOf_.resize(un);
        cellX_.resize(un);
        cellY_.resize(un);
        cur_.resize(un);
        radius_.resize(un);
    }
    count_ = n;
    std::copy(radius, radius + n, radius_.begin());
    for (int i = 0; i < n; ++i) cur_[static_cast<std::size_t>(i)] = pos[i];
    std::fill(start_.begin(), start_.begin() + buckets + 1, 0);
    big_.clear();
    const float inv = 1.f / cell_, half = cell_ * 0.5f;
    for (int i = 0; i < n; ++i) {
        if (radius[i] > half) {
            big_.push_back(i);
            bucketOf_[static_cast<std::size_t>(i)] = buckets;  // in no bucket
            continue;
        }
        const auto cx = static_cast<std::int32_t>(std::floor(pos[i].x * inv));
        const auto cy = static_cast<std::int32_t>(std::floor(pos[i].y * inv));
        cellX_[static_cast<std::size_t>(i)] = cx;
        cellY_[static_cast<std::size_t>(i)] = cy;
        const std::uint32_t b = Bucket(cx, cy);
        bucketOf_[static_cast<std::size_t>(i)] = b;
        ++start_[b + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    // Counting sort into the buckets (start_[b] is used as the fill cursor, then restored).
    for (int i = 0; i < n; ++i) {
        const std::uint32_t b = bucketOf_[static_cast<std::size_t>(i)];
        if (b == buckets) continue;
        order_[static_cast<std::size_t>(start_[b]++)] = i;
    }
    for (std::uint32_t b = buckets; b > 0; --b) start_[b] = start_[b - 1];
    start_[0] = 0;

    // The cells stay as built (a pass moves a circle by a fraction of its radius), so each circle's
    // neighbouring buckets are found once: the 3 x 3 cells around it, a bucket that two of those
    // cells share listed once.
    if (near_.size() < un * 9) near_.resize(un * 9);
    if (nearCount_.size() < un) nearCount_.resize(un);
    for (int i = 0; i < n; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        nearCount_[ui] = 0;
        if (bucketOf_[ui] == buckets) continue;
        std::uint32_t* seen = &near_[ui * 9];
        int seenCount = 0;
        for (std::int32_t oy = -1; oy <= 1; ++oy) {
            for (std::int32_t ox = -1; ox <= 1; ++ox) {
                const std::uint32_t b = Bucket(cellX_[ui] + ox, cellY_[ui] + oy);
                bool again = false;
                for (int k = 0; k < seenCount; ++k) again = again || seen[k] == b;
                if (!again) seen[seenCount++] = b;
            }
        }
        nearCount_[ui] = static_cast<std::uint8_t>(seenCount);
    }
    // The first pass walks the buckets and notes every small pair it meets, in the order met; the
    // cells do not change between passes, so the later passes replay that list in the same order.
    pairs_.clear();
    if (pairs_.capacity() < un * 16) pairs_.reserve(un * 16);
    for (int pass = 0; pass < iterations; ++pass) {
        if (pass == 0) {
            // Each small pair once: from the lower index, over its neighbouring buckets. A bucket
            // holds its circles in rising index, so the ones above i are the tail past a cursor that
            // steps over each circle as the walk reaches it.
            std::copy(start_.begin(), start_.begin() + buckets, after_.begin());
            for (int i = 0; i < n; ++i) {
                const auto ui = static_cast<std::size_t>(i);
                if (bucketOf_[ui] != buckets) ++after_[bucketOf_[ui]];
                const std::uint32_t* nearBuckets = &near_[ui * 9];
                for (int s = 0; s < nearCount_[ui]; ++s) {
                    const std::uint32_t b = nearBuckets[s];
                    for (int k = after_[b]; k < start_[b + 1]; ++k) {
                        const int j = order_[static_cast<std::size_t>(k)];
                        pairs_.push_back({i, j});
                        Resolve(i, j, radius, stiffness);
                    }
                }
            }
        } else {
            for (const Pair& p : pairs_) Resolve(p.i, p.j, radius, stiffness);
        }
        // Large circles against everything (a boss or two).
        for (std::size_t a = 0; a < big_.size(); ++a) {
            const int i = big_[a];
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                if (bucketOf_[static_cast<std::size_t>(j)] == buckets && j < i) continue;  // big pair: once
                if (j < i) Resolve(j, i, radius, stiffness);
                else Resolve(i, j, radius, stiffness);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        push[i] = cur_[static_cast<std::size_t>(i)] - pos[i];
        const float limit = radius[i] * maxPushRate;
        const float m2 = push[i].x * push[i].x + push[i].y * push[i].y;
        if (m2 > limit * limit) {
            const float s = limit / std::sqrt(m2);
            push[i].x *= s;
            push[i].y *= s;
        }
    }
}

} // namespace ef
