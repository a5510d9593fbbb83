#include "engine/physics/SeparationGrid.h"

#include <algorithm>
#include <cmath>

namespace ef {

std::uint32_t SeparationGrid::Bucket(std::int32_t cx, std::int32_t cy) const {
    const std::uint32_t h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cy) * 19349663u;
    return (h ^ (h >> 15)) & mask_;
}

inline void SeparationGrid::Resolve(int i, int j, float stiffness) {
    ++tested_;
    Circle& ci = body_[static_cast<std::size_t>(i)];
    Circle& cj = body_[static_cast<std::size_t>(j)];
    const float dx = ci.x - cj.x, dy = ci.y - cj.y;
    const float reach = ci.r + cj.r;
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
    const float ai = ci.r * ci.r, aj = cj.r * cj.r;
    const float shareI = aj / (ai + aj), shareJ = 1.f - shareI;
    ci.x += nx * overlap * shareI;
    ci.y += ny * overlap * shareI;
    cj.x -= nx * overlap * shareJ;
    cj.y -= ny * overlap * shareJ;
}

bool SeparationGrid::Occupied(Vector2 p, float r) const {
    if (count_ == 0) return false;
    const float inv = 1.f / cell_;
    const auto cx = static_cast<std::int32_t>(std::floor(p.x * inv));
    const auto cy = static_cast<std::int32_t>(std::floor(p.y * inv));
    auto meets = [&](int j) {
        const Circle& c = body_[static_cast<std::size_t>(j)];
        const Vector2 d = Vector2{c.x, c.y} - p;
        const float reach = r + c.r;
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
        span_.resize(buckets);
    }
    if (order_.size() < un) {
        order_.resize(un);
        bucketOf_.resize(un);
        cellX_.resize(un);
        cellY_.resize(un);
        body_.resize(un);
    }
    count_ = n;
    // Position and radius side by side: a pair's test reads both of a circle that lies anywhere in
    // memory, so one cache line brings them in.
    for (int i = 0; i < n; ++i) body_[static_cast<std::size_t>(i)] = {pos[i].x, pos[i].y, radius[i], 0.f};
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

    // The first pass walks the buckets and notes every small pair it meets, in the order met; the
    // cells do not change between passes, so the later passes replay that list in the same order.
    pairs_.clear();
    if (pairs_.capacity() < un * 16) pairs_.reserve(un * 16);
    for (int pass = 0; pass < iterations; ++pass) {
        if (pass == 0) {
            // Each small pair once: from the lower index, over its neighbouring buckets (the 3 x 3
            // cells around it, a bucket that two of those cells share listed once). A bucket holds
            // its circles in rising index, so the ones above i are the tail past a cursor that steps
            // over each circle as the walk reaches it. Cursor and end lie side by side (one cache
            // miss per bucket visited, the buckets being scattered by the hash).
            for (std::uint32_t b = 0; b < buckets; ++b) span_[b] = {start_[b], start_[b + 1]};
            for (int i = 0; i < n; ++i) {
                const auto ui = static_cast<std::size_t>(i);
                if (bucketOf_[ui] == buckets) continue;  // large: tested against all below
                ++span_[bucketOf_[ui]].after;
                std::uint32_t nearBuckets[9];
                int nearCount = 0;
                for (std::int32_t oy = -1; oy <= 1; ++oy) {
                    for (std::int32_t ox = -1; ox <= 1; ++ox) {
                        const std::uint32_t b = Bucket(cellX_[ui] + ox, cellY_[ui] + oy);
                        bool again = false;
                        for (int k = 0; k < nearCount; ++k) again = again || nearBuckets[k] == b;
                        if (!again) nearBuckets[nearCount++] = b;
                    }
                }
                for (int s = 0; s < nearCount; ++s) {
                    const Span span = span_[nearBuckets[s]];
                    for (int k = span.after; k < span.end; ++k) {
                        const int j = order_[static_cast<std::size_t>(k)];
                        pairs_.push_back({i, j});
                        Resolve(i, j, stiffness);
                    }
                }
            }
        } else {
            for (const Pair& p : pairs_) Resolve(p.i, p.j, stiffness);
        }
        // Large circles against everything (a boss or two).
        for (std::size_t a = 0; a < big_.size(); ++a) {
            const int i = big_[a];
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                if (bucketOf_[static_cast<std::size_t>(j)] == buckets && j < i) continue;  // big pair: once
                if (j < i) Resolve(j, i, stiffness);
                else Resolve(i, j, stiffness);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const Circle& c = body_[static_cast<std::size_t>(i)];
        push[i] = Vector2{c.x, c.y} - pos[i];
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
