#pragma once
// Content fields with a range or sanity check. The check runs when a level or
// template is read, so a bad value fails the load with the usual
// "file: object: Component: field: reason" message instead of misbehaving later.
//
//     AddCheckedField(f, "resolution", &Terrain::resolution,
//                     [](int v) { return v >= 2 && v <= 4097; }, "must be a whole number from 2 to 4097");
#include <string>
#include <utility>

#include "platform/core/Fields.h"

template <class T, class M, class Check>
void AddCheckedField(FieldTable<T>& table, const char* name, M T::*member, Check check,
                     const char* requirement) {
    table.Add(name, member);
    auto read = std::move(table.fields.back().read);
    table.fields.back().read = [read, member, check, requirement](void* owner, const ContentValue& value,
                                                                  ReadContext& ctx) {
        if (!read(owner, value, ctx)) return false;
        if (!check(static_cast<const T*>(owner)->*member)) {
            ctx.error = std::string(requirement) + ", found " + value.Dump();
            return false;
        }
        return true;
    };
}
