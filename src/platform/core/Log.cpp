/*
 * Filters each message by level, optionally stores it in memory, then prints it to stderr. All
 * state is file-level and shared by every caller.
 */
#include "platform/core/Log.h"

#include <cstdio>

#include "platform/core/Time.h"

namespace {
Log::Level minimumLevel = Log::Level::Info;
bool quiet = false;
bool capturing = false;
std::vector<std::pair<Log::Level, std::string>> captured;
}  // namespace

void Log::Write(Level level, std::string_view message) {
    if (level < minimumLevel) return;
    // Stored before the quiet test, so silenced messages can still be inspected; those under the
    // minimum level are not.
    if (capturing) captured.emplace_back(level, std::string(message));
    if (quiet) return;
    static const char* const names[] = {"info", "warning", "error"};
    // The explicit length is needed because a string_view need not end in a null.
    std::fprintf(stderr, "[%9.3f %s] %.*s\n", Time::time, names[static_cast<int>(level)],
                 static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(Level level) {
    minimumLevel = level;
}
void Log::SetQuiet(bool q) {
    quiet = q;
}
void Log::Capture(bool on) {
    // Turning capture off keeps the stored lines until ClearCaptured.
    capturing = on;
}
const std::vector<std::pair<Log::Level, std::string>>& Log::Captured() {
    return captured;
}
void Log::ClearCaptured() {
    captured.clear();
}

bool Log::CapturedContains(std::string_view text) {
    for (const auto& [level, line] : captured)
        if (line.find(text) != std::string::npos) return true;
    return false;
}
