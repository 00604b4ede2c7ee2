/*
 * Locates the game's asset folder and reads files as whole strings. The first request for the root
 * searches an environment override, the installed layout, the executable's parent folders and a
 * build-time path, in that order, and keeps the result. Paths are resolved against that root,
 * which can also be set directly. Reading reports failure through an error string and an empty
 * optional.
 */
#include "platform/content/AssetPaths.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
constexpr const char* INSTALLED_ASSETS = "share/frontline/assets";  // from the install prefix

std::string& RootStorage() {
    static std::string root;
    return root;
}

std::string FindRoot() {
    if (const char* env = std::getenv("FRONTLINE_ASSETS"); env && *env && fs::is_directory(env)) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Installed: <prefix>/bin/frontline reads <prefix>/share/frontline/assets. Checked
        // before the walk up so a prefix inside a source tree still uses its own copy.
        fs::path installed = exe.parent_path().parent_path() / INSTALLED_ASSETS;
        if (fs::is_regular_file(installed / "scenes.json")) return installed.lexically_normal().string();
        // Stops before the filesystem root, whose parent is itself, so the walk ends. From
        // /a/b/bin/game it tries /a/b/bin/assets, /a/b/assets, then /a/assets.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            if (fs::is_regular_file(dir / "assets" / "scenes.json")) return (dir / "assets").string();
        }
    }
#ifdef FRONTLINE_SOURCE_ASSETS
    if (fs::is_directory(FRONTLINE_SOURCE_ASSETS)) return FRONTLINE_SOURCE_ASSETS;
#endif
    return {};
}
}  // namespace

const std::string& AssetPaths::Root() {
    std::string& root = RootStorage();
    // Empty means not found yet: a failed search runs again on the next call, and SetRoot with an
    // empty string brings the search back.
    if (root.empty()) root = FindRoot();
    return root;
}

void AssetPaths::SetRoot(std::string root) {
    RootStorage() = std::move(root);
}

std::string AssetPaths::Resolve(const std::string& relative) {
    return (fs::path(Root()) / relative).string();
}

bool AssetPaths::IsSafeName(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    size_t partStart = 0;
    // Runs one step past the end so the last part is checked too: "a/" fails on its empty second
    // part, as "/a" does on its first.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            std::string_view part(name.data() + partStart, i - partStart);
            if (part.empty() || part[0] == '.') return false;  // no "", ".", "..", hidden files
            partStart = i + 1;
            continue;
        }
        char c = name[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == ' ' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> AssetPaths::ReadFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open file";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets failbit on `text`, not badbit on `in`, so it yields an empty string
    // rather than an error.
    if (in.bad()) {
        error = path + ": cannot read file";
        return std::nullopt;
    }
    return text.str();
}
