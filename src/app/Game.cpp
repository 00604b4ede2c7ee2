#include "app/Game.h"

#include <chrono>

#include "actors/Actor.h"
#include "match/ActorManager.h"
#include "match/GameManager.h"
#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/BindingTable.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "ui/BindingsPage.h"
#include "ui/StatisticsScreen.h"

Game::Game(const Options& options) : options_(options), engine_(std::make_unique<Engine>()) {}

Game::~Game() {
    // The hook captures this, so it goes first. Settings are saved and stay current while the
    // engine shuts down; the global pointer is cleared before the member that owns the store is
    // freed.
    engine_->scenes.sceneLoaded.Unsubscribe(matchOptionsHook_);
    if (settings_) settings_->Save();
    engine_.reset();
    SettingsStore::SetCurrent(nullptr);
}

bool Game::Boot(std::string& error) {
    // Each run starts at idle controls, as in a new process: what an earlier run
    // in this process left pressed, or its player, would change this battle.
    Input::SetMuted(false);
    Input::Reset();
    RegisterAllTypes();
    if (!ContentLoader::Install(*engine_, error)) return false;

    std::string folder = options_.configDir.empty() ? SettingsStore::DefaultFolder() : options_.configDir;
    settings_ = std::make_unique<SettingsStore>(folder);
    SettingsStore::SetCurrent(settings_.get());
    // The player's own keys and pad buttons over the file's.
    BindingTable bindings = BindingTable::FromBindings(Input::Bindings());
    bindings.Load(*settings_);
    // Without a bindings file the game still runs (headless, tests of other content).
    if (std::string why; !bindings.Install(why)) Log::Warning("input bindings: ", why);
    BindingsPage::Register();
    StatisticsScreen::Register();

    // A given seed makes a run repeatable; play without one differs each time
    // (the clock seeds the generator and is never read for gameplay).
    uint64_t seed = options_.seed ? *options_.seed
                    : options_.headless || options_.benchmark
                        ? 1
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::Seed(seed);
    NavMesh::SetBuildThreads(options_.threads.value_or(0));
    // Nothing is drawn, or (a replay, scripted play) the battle must run as if
    // nothing were: a script plays the same battle in the window as headless.
    Actor::nobodyWatches =
        options_.headless || options_.benchmark || !options_.replay.empty() || !options_.inputScript.empty();

    ApplyMatchOptions();
    return true;
}

int Game::LevelIndex(const std::string& name, std::string& error) const {
    const auto& list = engine_->scenes.BuildList();
    int index = engine_->scenes.SlotOf(name);
    // Levels, and the scenes outside the build order (the command room), which start no match.
    if (index >= 2) return index;
    std::string levels;
    for (size_t i = 2; i < list.size(); ++i) levels += (i > 2 ? ", " : "") + list[i].name;
    error = "unknown level \"" + name + "\" (levels: " + levels + ")";
    return -1;
}

void Game::ApplyMatchOptions() {
    // Before the registry resets and the match starts (orders -10 and 0), just as
    // the main menu writes these before it loads a level.
    matchOptionsHook_ = engine_->scenes.sceneLoaded.Subscribe(
        [this](Scene&, LoadSceneMode) {
            // Options that weren't given leave the existing values alone, and the switches can
            // turn a mode on but not off. This runs for later scene loads too.
            if (GameManager* gm = GameManager::instance) {
                if (options_.victoryPoints) gm->victoryPoints = *options_.victoryPoints;
                if (options_.reverse) gm->reverseMode = true;
                if (options_.assault) gm->assaultMode = true;
                if (options_.night) gm->nightMode = true;
                if (options_.noVehicles) gm->noVehicles = true;
            }
            if (ActorManager* am = ActorManager::instance) {
                if (options_.team0Bots) am->team0Bots = *options_.team0Bots;
                if (options_.team1Bots) am->team1Bots = *options_.team1Bots;
                if (options_.spawnTime) am->spawnTime = *options_.spawnTime;
            }
        },
        -100);
}
