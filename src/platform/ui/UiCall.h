#pragma once
// A call a widget makes when it fires, authored in content beside the widget:
//
//   "onClick": [ {"target": "Menu", "call": "StartLevel", "arg": "valley"},
//                {"target": "Player", "call": "StartFireing"} ]
//
// Without "arg" the call runs an operation of the target's components by name
// (the ones their DeclareFields declares). With "arg" it runs a one-argument
// operation registered here by its class, e.g. in the game's type registration:
//
//   UiCalls::Register<MainMenu>("StartLevel", &MainMenu::StartLevel);
//
// A missing target or operation is a logged warning.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Component.h"

struct UiCall {
    Ref<Object> target;
    std::string call;
    std::string arg;

    void Invoke() const;

    static void DeclareFields(FieldTable<UiCall>& f) {
        f.Add("target", &UiCall::target).Add("call", &UiCall::call).Add("arg", &UiCall::arg);
    }
};

class UiCalls {
public:
    using Fn = std::function<void(Component&, const std::string& arg)>;

    template <class T>
    static void Register(const char* name, void (T::*fn)(const std::string&)) {
        Add(T::StaticType(), name, [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(a); });
    }
    template <class T>
    static void Register(const char* name, void (T::*fn)(std::string)) {
        Add(T::StaticType(), name, [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(a); });
    }
    template <class T>
    static void Register(const char* name, void (T::*fn)(int)) {
        Add(T::StaticType(), name,
            [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(ToInt(a)); });
    }
    template <class T>
    static void Register(const char* name, void (T::*fn)(float)) {
        Add(T::StaticType(), name,
            [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(ToFloat(a)); });
    }
    template <class T>
    static void Register(const char* name, void (T::*fn)(bool)) {
        Add(T::StaticType(), name,
            [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(a == "true" || a == "1"); });
    }

    // Runs `name` with `arg` on `component` if its class (or a base) registered it.
    static bool Call(Component& component, std::string_view name, const std::string& arg);

private:
    static void Add(const ComponentType& type, std::string name, Fn fn);
    static int ToInt(const std::string& s);
    static float ToFloat(const std::string& s);
    static std::map<std::pair<const ComponentType*, std::string>, Fn, std::less<>>& Table();
};
