/*
 * Runs calls authored in content on a target object. Without an argument the components' own
 * operations are searched by name; with one, the table filled by Register is searched and the
 * stored function converts the string.
 */
#include "platform/ui/UiCall.h"

#include <cstdlib>

#include "platform/core/Log.h"

void UiCall::Invoke() const {
    Object* o = target.Get();
    if (!o) {
        Log::Warning("widget call \"", call, "\": its target is missing");
        return;
    }
    if (arg.empty()) {
        // Components are tried in order and the first that has the operation ends the search.
        for (const auto& c : o->Components())
            if (const auto* op = c->Type().FindOperation(call)) {
                op->call(c.get());
                return;
            }
    }
    for (const auto& c : o->Components())
        if (UiCalls::Call(*c, call, arg)) return;
    Log::Warning("widget call \"", call, "\": no component of \"", o->name, "\" has that operation");
}

bool UiCalls::Call(Component& component, std::string_view name, const std::string& arg) {
    auto& table = Table();
    // Goes from the concrete type up to its bases, so a derived class's entry wins over a base's
    // of the same name.
    for (const ComponentType* t = &component.Type(); t; t = t->base) {
        auto it = table.find(std::make_pair(t, std::string(name)));
        if (it != table.end()) {
            it->second(component, arg);
            return true;
        }
    }
    return false;
}

void UiCalls::Add(const ComponentType& type, std::string name, Fn fn) {
    // Registering the same type and name again replaces the earlier function.
    Table()[std::make_pair(&type, std::move(name))] = std::move(fn);
}

int UiCalls::ToInt(const std::string& s) {
    // Text that does not start with a number gives 0, and "12abc" gives 12.
    return std::atoi(s.c_str());
}
float UiCalls::ToFloat(const std::string& s) {
    return std::strtof(s.c_str(), nullptr);
}

std::map<std::pair<const ComponentType*, std::string>, UiCalls::Fn, std::less<>>& UiCalls::Table() {
    // Created on first use, so registration during static initialisation finds it ready.
    static std::map<std::pair<const ComponentType*, std::string>, Fn, std::less<>> table;
    return table;
}
