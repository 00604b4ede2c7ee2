#pragma once
// The source → copy map of one Instantiate (or one template copied into
// another); re-points references inside copied components at their copies.
#include <unordered_map>
#include <vector>

#include "platform/core/Fields.h"

class Component;

class TreeRemap : public RefRemap {
public:
    Handled* Map(Handled* source) const override {
        auto it = map_.find(source);
        return it == map_.end() ? source : it->second;
    }
    void Add(Handled* source, Handled* copy) { map_[source] = copy; }
    void AddComponent(Component* copy) { copies_.push_back(copy); }
    // Re-points every reference field of every copied component.
    void Apply() const;

private:
    std::unordered_map<Handled*, Handled*> map_;
    std::vector<Component*> copies_;
};
