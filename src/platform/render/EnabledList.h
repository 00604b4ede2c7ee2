#pragma once
// Internal: the enabled components of one class, kept by their OnEnable and
// OnDisable, so the renderer walks them without scanning every object.
#include <algorithm>
#include <vector>

#include "platform/core/Scene.h"

template <class T>
class EnabledList {
public:
    static void Add(T* c) { List().push_back(c); }
    static void Remove(T* c) {
        auto& l = List();
        l.erase(std::remove(l.begin(), l.end(), c), l.end());
    }
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
    // Those in `scene` (the active one by default), in the order they were enabled.
    static std::vector<T*> InScene(const Scene* scene = Scene::Active()) {
        std::vector<T*> out;
        for (T* c : List())
            if (c->GetScene() == scene) out.push_back(c);
        return out;
    }
};
