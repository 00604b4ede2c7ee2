#pragma once
// A list of handlers called in order (lower `order` first, then subscription
// order). Handlers may subscribe or unsubscribe while the event runs: removed
// handlers are skipped, added ones wait for the next call.
#include <algorithm>
#include <functional>
#include <vector>

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns a token for Unsubscribe.
    int Subscribe(Handler handler, int order = 0) {
        int id = ++nextId_;
        auto at = std::upper_bound(subs_.begin(), subs_.end(), order,
                                   [](int o, const Sub& s) { return o < s.order; });
        subs_.insert(at, Sub{id, order, std::move(handler)});
        return id;
    }
    void Unsubscribe(int token) {
        for (Sub& s : subs_)
            if (s.id == token) s.removed = true;
        if (depth_ == 0) Prune();
    }
    void Invoke(Args... args) {
        ++depth_;
        int lastId = nextId_;
        for (size_t i = 0; i < subs_.size(); ++i) {
            if (subs_[i].removed || subs_[i].id > lastId) continue;
            Handler h = subs_[i].handler;  // the handler may unsubscribe itself
            h(args...);
        }
        if (--depth_ == 0) Prune();
    }
    size_t Count() const {
        return static_cast<size_t>(
            std::count_if(subs_.begin(), subs_.end(), [](const Sub& s) { return !s.removed; }));
    }
    void Clear() { subs_.clear(); }

private:
    struct Sub {
        int id;
        int order;
        Handler handler;
        bool removed = false;
    };
    void Prune() {
        subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [](const Sub& s) { return s.removed; }),
                    subs_.end());
    }
    std::vector<Sub> subs_;
    int nextId_ = 0;
    int depth_ = 0;
};
