#pragma once
// Run-time description of a component class: its name for content files, how
// to make and copy one, its field table and which per-frame hooks it overrides
// (so the scene only calls the components that do something each frame).
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Fields.h"

class Component;

struct ComponentType {
    std::string name;
    const ComponentType* base = nullptr;
    Component* (*create)() = nullptr;                 // null for abstract classes
    Component* (*clone)(const Component&) = nullptr;  // copy of a template's component
    const FieldTableBase* fields = nullptr;           // this class's own fields (not its bases')
    void* (*self)(Component*) = nullptr;              // the component as this class, for `fields`
    bool hasUpdate = false;
    bool hasFixedUpdate = false;
    bool hasLateUpdate = false;

    bool IsA(const ComponentType& other) const;
    // Lookups walk the class chain, most derived first.
    const FieldTableBase::OperationEntry* FindOperation(std::string_view op) const;
    const FieldTableBase::Entry* FindField(std::string_view field) const;
    void RemapFields(Component& owner, const RefRemap& remap) const;
    std::vector<std::pair<std::string, std::string>> DescribeFields(const Component& owner) const;
    // Sets fields of `owner` from a content node; field names may belong to any class of the chain.
    bool ReadFields(Component& owner, const ContentValue& node, ReadContext& ctx,
                    std::initializer_list<std::string_view> skip) const;

    template <class T>
    static ComponentType Make(const char* name);
};

// Component classes by name, for content files. Each module registers its
// classes once at start-up (RegisterMatchTypes(), ...); registering twice is harmless.
class TypeRegistry {
public:
    template <class T>
    static void Register() {
        Add(T::StaticType());
    }
    static void Add(const ComponentType& type);
    static const ComponentType* Find(std::string_view name);
    static std::vector<const ComponentType*> All();

private:
    static std::map<std::string, const ComponentType*, std::less<>>& Types();
};

// Inside each component class: FRONTLINE_COMPONENT(CapturePoint, SpawnPoint)
// gives it a registered type and access for the engine to its hooks.
#define FRONTLINE_COMPONENT(Class, BaseClass)                                 \
public:                                                                       \
    using Base = BaseClass;                                                   \
    static const ComponentType& StaticType() {                                \
        static const ComponentType type = ComponentType::Make<Class>(#Class); \
        return type;                                                          \
    }                                                                         \
    const ComponentType& Type() const override {                              \
        return StaticType();                                                  \
    }                                                                         \
                                                                              \
private:                                                                      \
    friend struct ::ComponentType;                                            \
                                                                              \
public:
