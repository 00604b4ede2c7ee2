/*
 * Buckets soldiers by ground cell in a hash table and answers range queries from the cells the
 * search square touches. Query rebuilds the table when it is stale, gathers candidate indices,
 * sorts them, then tests true 3D distance. Cells hold indices into the caller's vector, so the
 * same registry must be passed each time.
 */
#include "match/ActorGrid.h"

#include <algorithm>
#include <cmath>

#include "actors/Actor.h"
#include "platform/core/Time.h"

namespace {
size_t Hash(int64_t key, size_t mask) {
    // The multiplication mixes the key into the upper bits, which are then shifted down and
    // masked.
    uint64_t h = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & mask;
}
}  // namespace

void ActorGrid::Rebuild(const std::vector<Ref<Actor>>& actors) {
    for (Cell& c : cells_) c.members.clear();
    cells_.clear();
    // A power of two lets the mask replace a modulo, and at least two slots per soldier guarantee
    // an empty one to end probing. 100 soldiers get 256 slots.
    size_t slots = 64;
    while (slots < actors.size() * 2) slots *= 2;
    table_.assign(slots, -1);
    const size_t mask = slots - 1;
    for (uint32_t i = 0; i < actors.size(); ++i) {
        Actor* a = actors[i].Get();
        if (!a) continue;
        Vec3 p = a->Position();
        // Floor, not truncation, keeps cells equal in size across zero: x = -1 falls in cell -1,
        // not 0.
        int64_t key =
            Key(static_cast<int>(std::floor(p.x / CELL_SIZE)), static_cast<int>(std::floor(p.z / CELL_SIZE)));
        size_t h = Hash(key, mask);
        while (table_[h] >= 0 && cells_[static_cast<size_t>(table_[h])].key != key) h = (h + 1) & mask;
        if (table_[h] < 0) {
            table_[h] = static_cast<int32_t>(cells_.size());
            cells_.push_back(Cell{key, {}});
        }
        cells_[static_cast<size_t>(table_[h])].members.push_back(i);
    }
    builtFrame_ = Time::frameCount;
    builtCount_ = actors.size();
    dirty_ = false;
}

void ActorGrid::Query(const std::vector<Ref<Actor>>& actors, const Vec3& point, float range, bool aliveOnly,
                      std::vector<uint32_t>& out) {
    out.clear();
    if (!(range > 0.0f) || actors.empty()) return;
    const float reach = range + SLACK;
    // For point.x = 10 and range 5, reach is 7, so x from 3 to 17 covers cells 0 and 1.
    const int x0 = static_cast<int>(std::floor((point.x - reach) / CELL_SIZE));
    const int x1 = static_cast<int>(std::floor((point.x + reach) / CELL_SIZE));
    const int z0 = static_cast<int>(std::floor((point.z - reach) / CELL_SIZE));
    const int z1 = static_cast<int>(std::floor((point.z + reach) / CELL_SIZE));
    const float rangeSq = range * range;
    auto test = [&](uint32_t i) {
        Actor* a = actors[i].Get();
        if (!a || (aliveOnly && a->dead)) return;
        Vec3 d = a->Position() - point;
        if (glm::dot(d, d) < rangeSq) out.push_back(i);
    };
    // A search wider than the soldiers it would save scanning is just a scan.
    const int64_t cellCount = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1);
    if (cellCount > static_cast<int64_t>(actors.size())) {
        for (uint32_t i = 0; i < actors.size(); ++i) test(i);
        return;
    }
    if (dirty_ || builtFrame_ != Time::frameCount || builtCount_ != actors.size()) Rebuild(actors);
    const size_t mask = table_.size() - 1;
    scratch_.clear();
    for (int cx = x0; cx <= x1; ++cx)
        for (int cz = z0; cz <= z1; ++cz) {
            int64_t key = Key(cx, cz);
            size_t h = Hash(key, mask);
            while (table_[h] >= 0) {
                const Cell& cell = cells_[static_cast<size_t>(table_[h])];
                if (cell.key == key) {
                    scratch_.insert(scratch_.end(), cell.members.begin(), cell.members.end());
                    break;
                }
                h = (h + 1) & mask;
            }
        }
    // Cells are visited in spatial order, so sorting restores registry order.
    std::sort(scratch_.begin(), scratch_.end());
    for (uint32_t i : scratch_) test(i);
}
