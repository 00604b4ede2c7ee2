/*
 * Turns JSON text into object trees for templates and scenes, and reads the list of scenes. Text
 * goes through ParseJson, which bounds its nesting, and then through a FileBuilder that works in a
 * fixed order: BuildNode creates objects and queues component entries, SetPathBase names the
 * object that paths start from, and ReadFields fills the queued components. Trees are built in a
 * Prototype first, so a scene is touched only after its whole file has been accepted. Failures
 * come back as a false or empty result with the message in `error`. Install connects these loaders
 * to the engine's template library and scene manager.
 */
#include "platform/content/ContentLoader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/content/AssetPaths.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using nlohmann::json;

namespace {

// Limits that keep a bad file from exhausting the stack or memory, each far
// above what the shipped levels and templates use.
constexpr size_t MAX_JSON_DEPTH = 200;           // nested arrays and objects in one file
// Nodes written in one file reach about 100 levels at most, since each level spends two of the 200
// JSON levels, its object and its "children" array. Deeper trees come from template copies placed
// under other objects.
constexpr int MAX_OBJECT_DEPTH = 256;            // objects under objects, template copies included
constexpr size_t MAX_OBJECTS_PER_FILE = 200000;  // objects one scene or template may create

// rfind with position 0 is a starts-with test, so a message without the tag comes back whole.
// "[json.exception.type_error.302] type must be string" becomes "type must be string".
std::string LibraryMessage(const json::exception& e) {
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        what = what.substr(close + 2);
    return what;
}

// Deepest nesting of arrays and objects, counted without recursion.
size_t JsonDepth(const json& root) {
    // Scalars don't count: {"a": [1]} gives 2, for the object and the array, and a document that
    // is a lone number gives 0.
    size_t deepest = 0;
    std::vector<std::pair<const json*, size_t>> stack{{&root, 1}};
    while (!stack.empty()) {
        // The pair is copied out before pop_back, which destroys the element that back() refers
        // to.
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (!node->is_structured()) continue;
        deepest = std::max(deepest, depth);
        // One branch over the limit settles the matter, so the result is then MAX_JSON_DEPTH + 1
        // and not the true depth.
        if (depth > MAX_JSON_DEPTH) break;
        for (const json& child : *node) stack.push_back({&child, depth + 1});
    }
    return deepest;
}

std::optional<json> ParseJson(const std::string& text, const std::string& file, std::string& error) {
    try {
        // The arguments are no callback and exceptions on, so malformed text arrives in the catch
        // below.
        json doc = json::parse(text, nullptr, true, /*ignore_comments=*/true);
        // Must pass before the document reaches BuildNode, which calls itself for each level of
        // children and relies on this bound for its stack use.
        if (JsonDepth(doc) > MAX_JSON_DEPTH) {
            error = file + ": nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
            return std::nullopt;
        }
        return doc;
    } catch (const json::exception& e) {
        // Parse errors, and numbers past a double's range ("1e400").
        error = file + ": malformed JSON: " + LibraryMessage(e);
        return std::nullopt;
    }
}

// Objects in the tree under `root` (stopping past `limit`) and its depth.
void MeasureTree(const Object& root, size_t limit, size_t& count, int& depth) {
    count = 0;
    depth = 0;
    std::vector<std::pair<const Transform*, int>> stack{{&root.transform(), 1}};
    // Ends with count at limit + 1 when the tree is too big. `depth` then covers just the part
    // visited, so it can be relied on only when count is within the limit.
    while (!stack.empty() && count <= limit) {
        auto [t, d] = stack.back();
        stack.pop_back();
        ++count;
        depth = std::max(depth, d);
        for (const Transform* child : t->Children()) stack.push_back({child, d + 1});
    }
}

// Counts the object itself and all its ancestors: null gives 0, a root 1, and "Points/Farm" under
// the "(scene)" object 3.
int DepthOf(const Object* o) {
    int depth = 0;
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->Parent()) ++depth;
    return depth;
}

// Builds one file's object trees into a prototype, in two passes: first every
// object and component (so references can name any of them), then every field.
class FileBuilder : public ReadContext {
public:
    // Keeps references to the library and the prototype, so both must outlive the builder.
    FileBuilder(std::string file, TemplateLibrary& library, Prototype& prototype)
        : file_(std::move(file)), library_(library), prototype_(prototype) {}

    // Call between BuildNode and ReadFields. Until then ResolveObject finds nothing, because there
    // is no object for a path to start from.
    void SetPathBase(Object* base) { base_ = base; }

    // Null means that no object has this path, or that no base is set yet.
    Object* ResolveObject(std::string_view path) override {
        if (!base_) return nullptr;
        Transform* t = base_->transform().Find(path);
        return t ? &t->object() : nullptr;
    }

    // Checks the name before the library sees it, since LoadTemplate builds a file path from such
    // names. On false the reason is in `error`, which callers wrap with the object's path.
    bool ResolveTemplate(std::string_view name) override {
        std::string n(name);
        if (!AssetPaths::IsSafeName(n)) {
            error = "\"" + n + "\" is not a valid template name";
            return false;
        }
        if (!library_.Get(n)) {
            error = library_.Error();
            return false;
        }
        return true;
    }

    // Creates the object for one node, then recurses into its children with itself as parent.
    // Component entries are only queued here, because a field may refer to an object that appears
    // later in the file. After a failure the tree is left half built, and callers drop the whole
    // prototype.
    bool BuildNode(const json& node, Object* parent, const std::string& parentPath) {
        if (!node.is_object()) return Fail(parentPath, "an object entry must be a JSON object");
        static const char* const allowed[] = {"name",     "template", "active",     "layer",    "position",
                                              "rotation", "scale",    "components", "children", "comment"};
        // A "name" of the wrong type counts as empty for now, so that `path` exists for the
        // messages below; the type itself is refused a few lines down. The contains test comes
        // first because [] on a const json must not be given a missing key.
        std::string name =
            node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
        // Used in messages only. In a template it starts with the root's name, as in "Farm/Flag",
        // while a reference to the same object starts below the root and is just "Flag".
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        for (auto it = node.begin(); it != node.end(); ++it)
            if (std::find_if(std::begin(allowed), std::end(allowed),
                             [&](const char* k) { return it.key() == k; }) == std::end(allowed))
                return Fail(path, "unknown key \"" + it.key() + "\"");
        if (node.contains("name") && !node["name"].is_string())
            return Fail(path, "\"name\" must be a string");
        if (name.find('/') != std::string::npos)
            return Fail(path, "\"name\" cannot contain '/' (it separates paths)");

        // Level of the new object, 1 for a template's root, where parent is null.
        const int depth = DepthOf(parent) + 1;
        Object* o = nullptr;
        if (node.contains("template")) {
            const json& t = node["template"];
            if (!t.is_string()) return Fail(path, "\"template\" must be a template name");
            std::string templateName = t.get<std::string>();
            error.clear();
            if (!ResolveTemplate(templateName)) return Fail(path, error);
            // ResolveTemplate has just succeeded in getting this template, so the pointer is
            // dereferenced without another test.
            const Object& source = *library_.Get(templateName);
            size_t count = 0;
            int templateDepth = 0;
            // Both limits are checked before CopyIn, so an oversized copy is never made.
            MeasureTree(source, MAX_OBJECTS_PER_FILE, count, templateDepth);
            // The copy's root takes the level `depth` itself, hence the - 1. A template 3 levels
            // deep fits at level 254 (253 + 3 = 256) and is refused at 255 (257).
            if (depth - 1 + templateDepth > MAX_OBJECT_DEPTH) return Fail(path, TooDeep());
            // If MeasureTree stopped early, count is already above the limit and this test fails
            // the node, whatever the partial depth was.
            if (objects_ + count > MAX_OBJECTS_PER_FILE) return Fail(path, TooMany());
            objects_ += count;
            o = &prototype_.CopyIn(source, parent);
            // Without a "name" the copy keeps the name it got from the template.
            if (!name.empty()) o->name = name;
        } else {
            if (depth > MAX_OBJECT_DEPTH) return Fail(path, TooDeep());
            if (++objects_ > MAX_OBJECTS_PER_FILE) return Fail(path, TooMany());
            o = &prototype_.Create(name.empty() ? "Object" : name, parent);
        }
        // An unnamed node takes the name its object ended up with, either "Object" or the
        // template's, so messages about it and its children can still point somewhere.
        if (name.empty()) path = parentPath.empty() ? o->name : parentPath + "/" + o->name;

        // Runs after the copy, so the node's own values replace those from the template.
        if (!ReadPose(node, *o, path)) return false;

        if (node.contains("components")) {
            const json& list = node["components"];
            if (!list.is_array()) return Fail(path, "\"components\" must be an array");
            for (const json& entry : list)
                if (!AddComponent(entry, *o, path)) return false;
        }
        // Children are added beside those a template copy brought along. A child node with the
        // same name as a copied one makes a second object and does not edit the first.
        if (node.contains("children")) {
            const json& list = node["children"];
            if (!list.is_array()) return Fail(path, "\"children\" must be an array");
            for (const json& child : list)
                if (!BuildNode(child, o, path)) return false;
        }
        return true;
    }

    // Second pass, run once the whole tree exists and the path base is set. Entries are read in
    // the order they were queued, an object's own before its children's, so when two entries set
    // the same field of one component the later one wins.
    bool ReadFields() {
        for (const Pending& p : pending_) {
            error.clear();
            Component* c = p.component.Get();
            if (!c) continue;
            // "type" is passed separately because AddComponent has already used it to pick the
            // component; it is not a field of the component.
            if (!c->Type().ReadFields(*c, ContentValue(*p.node), *this, {"type"}))
                return Fail(p.path, c->Type().name + ": " + error);
        }
        pending_.clear();
        return true;
    }

    // Meaningful after BuildNode or ReadFields has returned false.
    const std::string& Message() const { return message_; }

private:
    // A component entry waiting for the second pass. `node` points into the parsed document, so
    // the document must stay alive and unchanged until ReadFields is done.
    struct Pending {
        Ref<Component> component;
        const json* node;
        std::string path;
    };

    static std::string TooDeep() {
        return "objects nested deeper than " + std::to_string(MAX_OBJECT_DEPTH) + " levels";
    }
    static std::string TooMany() {
        return "more than " + std::to_string(MAX_OBJECTS_PER_FILE) + " objects in one file";
    }

    // Always returns false, so a caller can record the message and leave in one statement.
    bool Fail(const std::string& path, const std::string& what) {
        message_ = file_ + ": object \"" + (path.empty() ? "(root)" : path) + "\": " + what;
        return false;
    }

    // Applies only the keys that are present. An absent key leaves what the object already has,
    // which for a template copy is the template's value.
    bool ReadPose(const json& node, Object& o, const std::string& path) {
        error.clear();
        if (node.contains("active")) {
            bool active;
            if (!FieldTraits<bool>::Read(ContentValue(node["active"]), active, *this))
                return Fail(path, "\"active\": " + error);
            o.SetActive(active);
        }
        if (node.contains("tag")) {
            if (!node["tag"].is_string()) return Fail(path, "\"tag\": expected a string");
            o.tag = node["tag"].get<std::string>();
        }
        if (node.contains("layer")) {
            int layer;
            // The range tests run only after a successful Read, so `layer` is never looked at
            // uninitialised. Both 0 and 31 are accepted.
            if (!FieldTraits<int>::Read(ContentValue(node["layer"]), layer, *this) || layer < 0 || layer > 31)
                return Fail(path, "\"layer\": expected a layer number 0..31");
            o.SetLayer(layer);
        }
        if (node.contains("position")) {
            Vec3 p;
            if (!FieldTraits<Vec3>::Read(ContentValue(node["position"]), p, *this))
                return Fail(path, "\"position\": " + error);
            o.transform().SetLocalPosition(p);
        }
        if (node.contains("rotation")) {
            Quat q;
            if (!FieldTraits<Quat>::Read(ContentValue(node["rotation"]), q, *this))
                return Fail(path, "\"rotation\": " + error);
            o.transform().SetLocalRotation(q);
        }
        if (node.contains("scale")) {
            const json& s = node["scale"];
            Vec3 scale;
            // A single number scales all axes alike: 2 gives the same result as [2, 2, 2].
            if (s.is_number()) {
                float uniform = 1;
                if (!FieldTraits<float>::Read(ContentValue(s), uniform, *this))
                    return Fail(path, "\"scale\": " + error);
                scale = Vec3(uniform);
            } else if (!FieldTraits<Vec3>::Read(ContentValue(s), scale, *this)) {
                return Fail(path, "\"scale\": " + error);
            }
            o.transform().SetLocalScale(scale);
        }
        return true;
    }

    // Finds or creates the component and queues its entry; no field is read yet.
    bool AddComponent(const json& entry, Object& o, const std::string& path) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            return Fail(path, "each component needs a \"type\" name");
        std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = TypeRegistry::Find(typeName);
        if (!type) return Fail(path, "unknown component \"" + typeName + "\"");
        Component* target = nullptr;
        // The match is on the exact type, so a component of a derived class does not count. It
        // also covers components added by earlier entries of this node: two entries of one type
        // end up setting the same component.
        for (const auto& c : o.Components())
            if (&c->Type() == type) {
                target = c.get();  // a template copy's own component: set its fields
                break;
            }
        if (!target) {
            // `create` is null for types that are abstract or have no default constructor. An
            // entry can still set the fields of such a component if the template copy already has
            // one.
            if (!type->create)
                return Fail(path, "component \"" + typeName + "\" cannot be created on its own");
            target = o.AddComponent(std::unique_ptr<Component>(type->create()));
        }
        pending_.push_back({Ref<Component>(target), &entry, path});
        return true;
    }

    std::string file_;
    TemplateLibrary& library_;
    Prototype& prototype_;
    Object* base_ = nullptr;
    std::vector<Pending> pending_;
    std::string message_;
    // Running total for one file, in which a template copy counts with all its objects.
    size_t objects_ = 0;
};

// The document is a local that outlives ReadFields, as the queued entries need. On failure the
// half-built prototype is freed with its unique_ptr.
std::unique_ptr<Prototype> ParseTemplateText(const std::string& text, const std::string& file,
                                             TemplateLibrary& library, std::string& error) {
    std::optional<json> doc = ParseJson(text, file, error);
    if (!doc) return nullptr;
    auto prototype = std::make_unique<Prototype>();
    FileBuilder builder(file, library, *prototype);
    // With no parent, the document itself is the node that becomes the prototype's root.
    if (!builder.BuildNode(*doc, nullptr, "")) {
        error = builder.Message();
        return nullptr;
    }
    builder.SetPathBase(&prototype->Root());
    if (!builder.ReadFields()) {
        error = builder.Message();
        return nullptr;
    }
    return prototype;
}

bool BuildSceneText(Scene& scene, const std::string& text, const std::string& file, TemplateLibrary& library,
                    std::string& error) {
    std::optional<json> doc = ParseJson(text, file, error);
    if (!doc) return false;
    if (!doc->is_object()) {
        error = file + ": a scene file must be a JSON object with \"objects\"";
        return false;
    }
    // A misspelt "objects" is reported here; otherwise it would pass as an empty scene.
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") {
            error = file + ": unknown key \"" + it.key() + "\"";
            return false;
        }
    Prototype prototype;
    Object& top = prototype.Create("(scene)");
    FileBuilder builder(file, library, prototype);
    if (doc->contains("objects")) {
        const json& objects = (*doc)["objects"];
        if (!objects.is_array()) {
            error = file + ": \"objects\" must be an array";
            return false;
        }
        for (const json& node : objects)
            if (!builder.BuildNode(node, &top, "")) {
                error = builder.Message();
                return false;
            }
    }
    builder.SetPathBase(&top);
    if (!builder.ReadFields()) {
        error = builder.Message();
        return false;
    }
    // The children are cut loose from "(scene)", which itself does not enter the scene. `roots`
    // holds plain pointers into the local prototype, so they are good only until this function
    // returns.
    std::vector<const Object*> roots;
    auto children = top.transform().Children();
    for (Transform* child : children) {
        child->SetParent(nullptr, false);
        roots.push_back(&child->object());
    }
    // First use of `scene`: every error return above leaves it as it was.
    scene.InstantiateAll(roots);
    return true;
}

// No library exception leaves the loader: any that a reader missed becomes
// the file's error line.
template <class F>
auto Guarded(const std::string& file, std::string& error, F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const json::exception& e) {
        error = file + ": " + LibraryMessage(e);
        // {} is a null pointer for a template and false for a scene, the value each uses for
        // failure.
        return {};
    }
}

}  // namespace

std::unique_ptr<Prototype> ContentLoader::ParseTemplate(const std::string& text, const std::string& file,
                                                        TemplateLibrary& library, std::string& error) {
    return Guarded(file, error, [&] { return ParseTemplateText(text, file, library, error); });
}

bool ContentLoader::BuildSceneFromText(Scene& scene, const std::string& text, const std::string& file,
                                       TemplateLibrary& library, std::string& error) {
    return Guarded(file, error, [&] { return BuildSceneText(scene, text, file, library, error); });
}

std::unique_ptr<Prototype> ContentLoader::LoadTemplate(const std::string& name, TemplateLibrary& library,
                                                       std::string& error) {
    // Checked before the name becomes part of a path. A name may contain folders: "props/Crate" is
    // read from templates/props/Crate.json.
    if (!AssetPaths::IsSafeName(name)) {
        error = "\"" + name + "\" is not a valid template name";
        return nullptr;
    }
    std::string file = "templates/" + name + ".json";
    std::string readError;
    std::optional<std::string> text = AssetPaths::ReadFile(AssetPaths::Resolve(file), readError);
    if (!text) {
        // Replaces the reason in readError with one that names the template and its file.
        error = "unknown template \"" + name + "\" (" + file + " cannot be read)";
        return nullptr;
    }
    return ParseTemplate(*text, file, library, error);
}

bool ContentLoader::BuildScene(Scene& scene, const SceneEntry& entry, TemplateLibrary& library,
                               std::string& error) {
    if (entry.path.empty()) return true;  // a scene with no file is empty
    std::string readError;
    std::optional<std::string> text = AssetPaths::ReadFile(AssetPaths::Resolve(entry.path), readError);
    if (!text) {
        error = entry.path + ": cannot read the scene file";
        return false;
    }
    return BuildSceneFromText(scene, *text, entry.path, library, error);
}

namespace {
// One list of scene entries ("scenes" or "otherScenes"); false with `error` set.
bool ReadSceneEntries(const json& list, const char* key, std::vector<SceneEntry>& entries,
                      std::string& error) {
    for (const json& e : list) {
        // "file" may be left out, but must be a string when present. Without it the path is empty,
        // and BuildScene leaves such a scene empty.
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
            (e.contains("file") && !e["file"].is_string())) {
            // Each earlier entry has been added, so entries.size() is the zero-based index of the
            // bad one: "scene 2" is the third in the list.
            error = std::string("scenes.json: ") + key + " " + std::to_string(entries.size()) +
                    " needs a \"name\" and a \"file\"";
            return false;
        }
        SceneEntry entry{e["name"].get<std::string>(), e.value("file", std::string())};
        if (!entry.path.empty() && !AssetPaths::IsSafeName(entry.path)) {
            error =
                "scenes.json: scene \"" + entry.name + "\": \"" + entry.path + "\" is not a valid file name";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}
}  // namespace

std::optional<std::vector<SceneEntry>> ContentLoader::LoadBuildList(const std::string& path,
                                                                    std::string& error,
                                                                    std::vector<SceneEntry>* otherScenes) {
    // The whole file is checked before anything is handed out, so a failure leaves *otherScenes
    // untouched. It is also untouched when the file has no "otherScenes" key.
    std::optional<std::string> text = AssetPaths::ReadFile(path, error);
    if (!text) return std::nullopt;
    std::optional<json> doc = ParseJson(*text, "scenes.json", error);
    if (!doc) return std::nullopt;
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        error = "scenes.json: expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}";
        return std::nullopt;
    }
    std::vector<SceneEntry> entries;
    if (!ReadSceneEntries((*doc)["scenes"], "scene", entries, error)) return std::nullopt;
    if (doc->contains("otherScenes")) {
        const json& others = (*doc)["otherScenes"];
        std::vector<SceneEntry> read;
        if (!others.is_array()) {
            error = "scenes.json: \"otherScenes\" must be an array of scenes";
            return std::nullopt;
        }
        if (!ReadSceneEntries(others, "other scene", read, error)) return std::nullopt;
        // The list is checked even when the caller passes null and does not want it.
        if (otherScenes) *otherScenes = std::move(read);
    }
    return entries;
}

// Both callbacks are set before the first check, so they stay in place even when this returns
// false. They refer to engine.templates and hold no copy, so they must not be called after the
// engine is gone.
bool ContentLoader::Install(Engine& engine, std::string& error) {
    TemplateLibrary& library = engine.templates;
    library.SetLoader(
        [&library](const std::string& name, std::string& err) { return LoadTemplate(name, library, err); });
    engine.scenes.SetBuilder([&library](Scene& scene, const SceneEntry& entry, std::string& err) {
        return BuildScene(scene, entry, library, err);
    });
    if (AssetPaths::Root().empty()) {
        error = "cannot find the assets folder (set FRONTLINE_ASSETS)";
        return false;
    }
    std::vector<SceneEntry> others;
    auto list = LoadBuildList(AssetPaths::Resolve("scenes.json"), error, &others);
    if (!list) return false;
    // Both lists are set only once the whole file has been read, so a bad one leaves the engine's
    // lists alone.
    engine.scenes.SetBuildList(std::move(*list));
    engine.scenes.SetOtherScenes(std::move(others));
    return true;
}
