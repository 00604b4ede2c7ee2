#pragma once
// What a window adds to each level loaded while it lives: the statistics
// screen, placed before the match starts so that it reads the match from its
// first line, and the free "ObserverCamera" at the scenery camera's pose (the
// scenery camera turned off).
class Engine;

class LevelViews {
public:
    explicit LevelViews(Engine& engine);
    ~LevelViews();
    LevelViews(const LevelViews&) = delete;
    LevelViews& operator=(const LevelViews&) = delete;

private:
    Engine& engine_;
    int statistics_ = 0, observer_ = 0;  // subscriptions to scenes.sceneLoaded
};
