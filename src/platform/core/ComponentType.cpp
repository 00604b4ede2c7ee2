/*
 * Answers questions about a component class by walking from its own type up through the base
 * types, and keeps the table that finds a type by name. Each type holds only its own field table,
 * so a walk has to pair a table with the type that owns it: that type's self function turns the
 * component into the pointer the table's entries work on.
 */
#include "platform/core/ComponentType.h"

#include <algorithm>

bool ComponentType::IsA(const ComponentType& other) const {
    // Types are compared by address, which works because StaticType() keeps one object per class.
    // A type counts as itself.
    for (const ComponentType* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

const FieldTableBase::OperationEntry* ComponentType::FindOperation(std::string_view op) const {
    for (const ComponentType* t = this; t; t = t->base)
        if (t->fields)
            if (auto* e = t->fields->FindOperation(op)) return e;
    return nullptr;
}

const FieldTableBase::Entry* ComponentType::FindField(std::string_view field) const {
    for (const ComponentType* t = this; t; t = t->base)
        if (t->fields)
            if (auto* e = t->fields->FindField(field)) return e;
    return nullptr;
}

void ComponentType::RemapFields(Component& owner, const RefRemap& remap) const {
    for (const ComponentType* t = this; t; t = t->base)
        if (t->fields && t->fields->HasRefs()) t->fields->RemapAll(t->self(&owner), remap);
}

std::vector<std::pair<std::string, std::string>> ComponentType::DescribeFields(const Component& owner) const {
    std::vector<const ComponentType*> chain;
    for (const ComponentType* t = this; t; t = t->base) chain.push_back(t);
    std::vector<std::pair<std::string, std::string>> out;
    // Walks the chain backwards so the fields of the base classes are listed before those of the
    // derived ones.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->fields)
            for (auto& line : (*it)->fields->DescribeAll((*it)->self(const_cast<Component*>(&owner))))
                out.push_back(std::move(line));
    return out;
}

bool ComponentType::ReadFields(Component& owner, const ContentValue& node, ReadContext& ctx,
                               std::initializer_list<std::string_view> skip) const {
    for (const std::string& key : node.Keys()) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        const ComponentType* holder = nullptr;
        const FieldTableBase::Entry* entry = nullptr;
        // The nearest class wins when two declare the same name. Its type is kept as holder
        // because the entry needs the component as that class.
        for (const ComponentType* t = this; t && !entry; t = t->base)
            if (t->fields && (entry = t->fields->FindField(key))) holder = t;
        if (!entry) {
            ctx.error = "field \"" + key + "\": " + name + " has no such field";
            return false;
        }
        if (!entry->read(holder->self(&owner), node.Get(key), ctx)) {
            ctx.error = "field \"" + key + "\": " + ctx.error;
            // Fields read before the failing key keep their new values; nothing is rolled back.
            return false;
        }
    }
    return true;
}

std::map<std::string, const ComponentType*, std::less<>>& TypeRegistry::Types() {
    // Built on the first call, so registration does not depend on the order in which static
    // objects are initialised.
    static std::map<std::string, const ComponentType*, std::less<>> types;
    return types;
}

void TypeRegistry::Add(const ComponentType& type) {
    // Only the address is kept, so the type must outlive its use here. A second type with the same
    // name replaces the first.
    Types()[type.name] = &type;
}

const ComponentType* TypeRegistry::Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::All() {
    std::vector<const ComponentType*> out;
    for (auto& [name, type] : Types()) out.push_back(type);
    return out;
}
