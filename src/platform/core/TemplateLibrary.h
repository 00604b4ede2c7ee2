#pragma once
// Authored templates by name, held as prototype object trees outside any scene
// and copied by Scene::Instantiate. Templates load on first use through the
// loader the content module installs; tests may add templates built in code.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"

// An object tree that lives outside every scene: its first object is the root.
// Its components are never created or updated; they only hold authored state.
class Prototype {
public:
    Object& Create(std::string name, Object* parent = nullptr);
    // Copies another template's tree under `parent` (references inside it point at the copy).
    Object& CopyIn(const Object& source, Object* parent);
    Object& Root() const { return *objects_.front(); }
    bool Empty() const { return objects_.empty(); }

private:
    static Object& Adopt(void* context, std::unique_ptr<Object> fresh, Object* parent);
    std::vector<std::unique_ptr<Object>> objects_;
};

class TemplateLibrary {
public:
    using Loader = std::function<std::unique_ptr<Prototype>(const std::string& name, std::string& error)>;

    static constexpr size_t MAX_NESTING = 32;  // templates loading templates

    TemplateLibrary();
    ~TemplateLibrary();

    void SetLoader(Loader loader) { loader_ = std::move(loader); }
    // The prototype named `name`, loading it if needed; null with Error() set when it cannot.
    const Object* Get(const std::string& name);
    const Object* Get(const TemplateRef& ref) { return Get(ref.name); }
    bool Has(const std::string& name) const { return templates_.count(name) != 0; }
    // Adds a prototype made in code; replaces one of the same name.
    void Add(const std::string& name, std::unique_ptr<Prototype> prototype);
    const std::string& Error() const { return error_; }
    void Clear();

private:
    std::map<std::string, std::unique_ptr<Prototype>> templates_;
    Loader loader_;
    std::string error_;
    std::vector<std::string> loading_;  // names being loaded, to catch templates that include themselves
};
