#pragma once
#include "app/Game.h"

// Runs the game in a window from build index `levelIndex` (0: the intro) until
// the window closes, --seconds of game time pass, or --screenshot has written
// its picture after --frames frames. Returns the process exit status: 2 when
// no window or GL 3.3 is available, or a scene cannot be loaded.
int RunWindowed(Game& game, int levelIndex);
