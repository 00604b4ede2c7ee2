#pragma once
// The platform log: one line per message on stderr, stamped with game time.
// Tests silence it or capture it (Log::Capture) to read what a system said.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

class Log {
public:
    enum class Level { Info, Warning, Error };

    template <class... Args>
    static void Info(const Args&... args) {
        Write(Level::Info, Join(args...));
    }
    template <class... Args>
    static void Warning(const Args&... args) {
        Write(Level::Warning, Join(args...));
    }
    template <class... Args>
    static void Error(const Args&... args) {
        Write(Level::Error, Join(args...));
    }

    static void Write(Level level, std::string_view message);

    // Messages below this level are dropped (Info by default).
    static void SetMinimumLevel(Level level);
    // While `quiet`, nothing reaches stderr; captured lines are still kept.
    static void SetQuiet(bool quiet);
    // Start keeping every message (level and text) in memory; Captured() reads them.
    static void Capture(bool on);
    static const std::vector<std::pair<Level, std::string>>& Captured();
    static void ClearCaptured();
    static bool CapturedContains(std::string_view text);

private:
    template <class... Args>
    static std::string Join(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};
