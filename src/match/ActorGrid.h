#pragma once
// A uniform grid over the ground plane that answers "who is within r of p"
// with exactly the soldiers, and in exactly the order, a scan of the whole
// registry would give. Cells hold registry indices; the grid is rebuilt at
// most once a frame, on the first query after something moved, and a query
// widens its cell search by SLACK to cover soldiers that moved since then.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class Actor;

class ActorGrid {
public:
    static constexpr float CELL_SIZE = 16.0f;  // m
    static constexpr float SLACK = 2.0f;       // m a soldier may move within a frame after the build

    // Registry indices of every soldier strictly closer than `range` to `point`,
    // ascending (that is, in registry order); `aliveOnly` skips the dead.
    void Query(const std::vector<Ref<Actor>>& actors, const Vec3& point, float range, bool aliveOnly,
               std::vector<uint32_t>& out);
    // Something moved without a frame passing (a spawn teleports a soldier).
    void MarkDirty() { dirty_ = true; }

private:
    void Rebuild(const std::vector<Ref<Actor>>& actors);
    static int64_t Key(int cx, int cz) {
        return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cz);
    }

    struct Cell {
        int64_t key;
        std::vector<uint32_t> members;
    };
    std::vector<Cell> cells_;     // open addressing on `key`
    std::vector<int32_t> table_;  // hash slot -> index in cells_, -1 empty
    int64_t builtFrame_ = -1;
    size_t builtCount_ = 0;
    bool dirty_ = true;
    std::vector<uint32_t> scratch_;
};
