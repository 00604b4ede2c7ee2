#pragma once
// Everything a run of the program sets up before its first frame, windowed or
// headless: the engine, component types, content, stored settings, the seed and
// the match options.
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"

class Game {
public:
    explicit Game(const Options& options);
    ~Game();

    // False with `error` (one line for the user) when content or settings cannot be set up.
    bool Boot(std::string& error);
    // Build index of a level by name; -1 with `error` listing the levels when unknown.
    int LevelIndex(const std::string& name, std::string& error) const;

    Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }

private:
    void ApplyMatchOptions();

    Options options_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SettingsStore> settings_;
    int matchOptionsHook_ = 0;
};
