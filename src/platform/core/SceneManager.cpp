/*
 * Owns the one active scene and swaps it for another. LoadScene only records a slot;
 * RunPendingLoad later hands it to LoadSceneNow, which swaps scenes through Replace, runs the
 * builder and then raises sceneLoaded. Slots number the build list first and the other scenes
 * after it.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

SceneManager::SceneManager() : active_(std::make_unique<Scene>("empty", -1)) {
    Scene::SetActive(active_.get());
}

SceneManager::~SceneManager() {
    // Another scene may have been made active since, and that one must stay.
    if (Scene::Active() == active_.get()) Scene::SetActive(nullptr);
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

int SceneManager::SlotOf(std::string_view name) const {
    if (int index = BuildIndexOf(name); index >= 0) return index;
    // Slots go on from the build list: with 5 build entries, the second other scene is slot 6.
    for (size_t i = 0; i < otherScenes_.size(); ++i)
        if (otherScenes_[i].name == name) return static_cast<int>(buildList_.size() + i);
    return -1;
}

// A refused index leaves an earlier request in place; an accepted one overwrites it, so the last
// request of a frame wins.
bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SlotCount()) {
        Log::Error("LoadScene: no scene with build index ", buildIndex);
        return false;
    }
    // Always at the end of a frame: the caller (a button handler, a component)
    // may belong to the scene that is about to go.
    pendingLoad_ = buildIndex;
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    int index = SlotOf(name);
    if (index < 0) {
        Log::Error("LoadScene: no scene named \"", name, "\"");
        return false;
    }
    return LoadScene(index);
}

Scene& SceneManager::Replace(std::string name, int buildIndex) {
    // Persistent objects must leave before the reset below, which destroys whatever the scene
    // still owns.
    std::vector<std::unique_ptr<Object>> keep = active_->TakePersistentObjects();
    // The old scene's objects see a whole scene while they go.
    active_.reset();
    active_ = std::make_unique<Scene>(std::move(name), buildIndex);
    Scene::SetActive(active_.get());
    active_->AdoptObjects(std::move(keep));
    return *active_;
}

// Persistent objects are not taken out first, so they die with the scene. An empty scene follows
// so that ActiveScene() still has one to return.
void SceneManager::DestroyAll() {
    active_.reset();
    active_ = std::make_unique<Scene>("empty", -1);
    Scene::SetActive(active_.get());
}

Scene& SceneManager::ResetToEmpty(std::string name, int buildIndex) {
    return Replace(std::move(name), buildIndex);
}

bool SceneManager::LoadSceneNow(int buildIndex, std::string* error) {
    // Cleared before the work, so a load requested by the builder or a sceneLoaded handler is kept
    // for the next RunPendingLoad.
    pendingLoad_ = -1;
    if (buildIndex < 0 || buildIndex >= SlotCount()) {
        lastError_ = "no scene with build index " + std::to_string(buildIndex);
        if (error) *error = lastError_;
        return false;
    }
    const size_t builds = buildList_.size();
    const size_t slot = static_cast<size_t>(buildIndex);
    const bool inBuild = slot < builds;
    const SceneEntry& entry = inBuild ? buildList_[slot] : otherScenes_[slot - builds];
    Scene& scene = Replace(entry.name, inBuild ? buildIndex : -1);
    scene.SetPath(entry.path);
    if (builder_) {
        std::string buildError;
        // On failure the new scene stays active with whatever was built so far, and sceneLoaded is
        // not raised.
        if (!builder_(scene, entry, buildError)) {
            lastError_ = buildError;
            if (error) *error = lastError_;
            return false;
        }
    }
    lastError_.clear();
    sceneLoaded.Invoke(scene, LoadSceneMode::Single);
    return true;
}

bool SceneManager::RunPendingLoad() {
    // No request counts as success; false means that a load failed, with the reason in
    // LastError().
    if (pendingLoad_ < 0) return true;
    int index = pendingLoad_;
    return LoadSceneNow(index, nullptr);
}
