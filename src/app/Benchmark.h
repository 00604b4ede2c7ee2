#pragma once
#include "app/CommandLine.h"

// `frontline --benchmark`: runs fixed headless battles and prints one JSON line
// of figures (simulated seconds per wall second, frame cost mean and p99, CPU
// per bot per simulated second, peak memory, and the mean cost of each frame
// step). Returns the process exit status.
int RunBenchmark(const Options& options);
