#pragma once
#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/render/Window.h"

// Runs the game in a window from build index `levelIndex` (0: the intro) until
// the window closes, --seconds of game time pass, or --screenshot has written
// its picture after --frames frames. Returns the process exit status: 2 when
// no window or GL 3.3 is available, or a scene cannot be loaded.
int RunWindowed(Game& game, int levelIndex);

// The game's window (vsync from the stored settings, off while making a
// screenshot); null with `error` when no window or GL 3.3 is available.
std::unique_ptr<Window> OpenGameWindow(const Options& o, std::string& error);
