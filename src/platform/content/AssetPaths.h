#pragma once
// Where content lives. The assets folder is, in order: $FRONTLINE_ASSETS, the
// installed share/frontline/assets beside the program's bin folder, an "assets"
// folder beside or above the program, or the source tree's folder the build was
// made from.
#include <optional>
#include <string>

class AssetPaths {
public:
    // The assets folder; empty when none was found.
    static const std::string& Root();
    static void SetRoot(std::string root);
    // Root()/relative.
    static std::string Resolve(const std::string& relative);
    // A content name safe to use in a file name: letters, digits, '_', '-', ' ', '.'
    // (not leading) and '/' between such parts; no "..".
    static bool IsSafeName(const std::string& name);
    static std::optional<std::string> ReadFile(const std::string& path, std::string& error);
};
