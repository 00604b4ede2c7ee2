#pragma once
#include "app/Game.h"
#include "app/ReplayLog.h"

// Plays again the headless match that wrote `log`: the same fixed 1/60 s steps
// with the simulation deaf to the viewer (input muted, bodies on the headless
// quality rule), each step's event lines checked against the log. Windowed it
// shows the battle with the free camera and spectator controls (Space pause,
// [ and ] speed x0.25 to x8, Tab follows the next soldier, F flies free);
// with --headless it only checks. Returns 0 when every line matched, 1 at a
// mismatch (printed, and shown on screen), 2 when it cannot run.
int RunReplay(Game& game, int levelIndex, ReplayLog& log);
