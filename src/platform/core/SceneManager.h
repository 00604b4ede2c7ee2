#pragma once
// Scenes by build index and by name. The build list (assets/scenes.json) puts
// the intro at index 0, the main menu at 1 and the levels from 2 on. Other
// scenes (the command room) stand outside that order: they load by name, or
// by a slot past the build list's end, and their scene's build index is -1, so
// nothing takes them for a level. A load
// request happens at the end of the frame (never under its caller's feet): the old scene's
// objects are destroyed except persistent ones, the new scene is built, and
// `sceneLoaded` runs — handlers with a lower order first, so registries reset
// before a match starts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"

enum class LoadSceneMode { Single, Additive };

struct SceneEntry {
    std::string name;
    std::string path;  // content file, relative to the assets folder
};

class SceneManager {
public:
    // Builds `scene` from its entry; false with `error` ("file: object: field: reason").
    using Builder = std::function<bool(Scene& scene, const SceneEntry& entry, std::string& error)>;

    SceneManager();
    ~SceneManager();

    void SetBuildList(std::vector<SceneEntry> entries) { buildList_ = std::move(entries); }
    const std::vector<SceneEntry>& BuildList() const { return buildList_; }
    void SetBuilder(Builder builder) { builder_ = std::move(builder); }
    int BuildIndexOf(std::string_view name) const;  // -1 when unknown (or outside the build order)
    void SetOtherScenes(std::vector<SceneEntry> entries) { otherScenes_ = std::move(entries); }
    const std::vector<SceneEntry>& OtherScenes() const { return otherScenes_; }
    // The build index, or BuildList().size() + i for the i-th other scene; -1 when unknown.
    int SlotOf(std::string_view name) const;

    // Happens at the end of the current (or next) frame; false for an unknown scene.
    // The index may be any slot (see SlotOf).
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    // Loads now. False with `error` set when the scene is unknown or its content is bad;
    // the previous scene is gone by then and an empty scene is active.
    bool LoadSceneNow(int buildIndex, std::string* error = nullptr);

    Scene& ActiveScene() { return *active_; }
    // Replaces the active scene with an empty one (tests and tools).
    Scene& ResetToEmpty(std::string name = "scene", int buildIndex = -1);
    // Destroys every object, persistent ones too (engine shutdown).
    void DestroyAll();

    bool HasPendingLoad() const { return pendingLoad_ >= 0; }
    // Performs a requested load (the engine calls this at the end of a frame).
    bool RunPendingLoad();
    const std::string& LastError() const { return lastError_; }

    Event<Scene&, LoadSceneMode> sceneLoaded;

private:
    Scene& Replace(std::string name, int buildIndex);

    int SlotCount() const { return static_cast<int>(buildList_.size() + otherScenes_.size()); }

    std::vector<SceneEntry> buildList_;
    std::vector<SceneEntry> otherScenes_;
    Builder builder_;
    std::unique_ptr<Scene> active_;
    int pendingLoad_ = -1;
    std::string lastError_;
};
