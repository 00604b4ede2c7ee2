#pragma once
// Generational handles. Every Object and Component owns one slot of the global
// handle table; a Ref<T> names a slot and the generation it had when the Ref was
// made. Once the target is destroyed its slot's generation moves on and every
// Ref to it reads as null — never a dangling pointer. Copies of a Handled get
// a fresh identity.
#include <cassert>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

class Handled;

struct HandleSlot {
    Handled* target = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

class HandleTable {
public:
    using Slot = HandleSlot;
    static inline std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    static inline uint32_t freeHead = 0;
    static inline uint32_t liveCount = 0;

    static uint32_t Acquire(Handled* target);
    static void Release(uint32_t index);
};

class Handled {
public:
    uint32_t HandleIndex() const { return handleIndex_; }
    uint32_t HandleGeneration() const { return HandleTable::slots[handleIndex_].generation; }

protected:
    Handled() : handleIndex_(HandleTable::Acquire(this)) {}
    Handled(const Handled&) : Handled() {}
    Handled& operator=(const Handled&) { return *this; }
    ~Handled() { HandleTable::Release(handleIndex_); }

private:
    uint32_t handleIndex_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            index_ = target->HandleIndex();
            generation_ = target->HandleGeneration();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other)
        : index_(other.RawIndex()), generation_(other.RawGeneration()) {}

    // The target, or null once it was destroyed.
    T* Get() const {
        const HandleTable::Slot& slot = HandleTable::slots[index_];
        return (index_ != 0 && slot.generation == generation_) ? static_cast<T*>(slot.target) : nullptr;
    }
    T* operator->() const {
        T* target = Get();
        assert(target && "Ref: target is absent or destroyed");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Two refs are equal when they reach the same live target; every destroyed
    // or empty ref equals null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    // Checked downcast: null when the target is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }
    // True when the ref once named something that is now gone.
    bool IsStale() const { return index_ != 0 && Get() == nullptr; }
    void Reset() { index_ = generation_ = 0; }

    uint32_t RawIndex() const { return index_; }
    uint32_t RawGeneration() const { return generation_; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};
