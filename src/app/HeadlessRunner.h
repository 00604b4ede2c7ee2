#pragma once
#include "app/Game.h"

// Runs a level with no window, GL or audio device: fixed 1/60 s frames until
// --seconds of game time, paced to --speed or as fast as the machine allows.
// Returns the process exit status.
int RunHeadless(Game& game, int levelIndex);
