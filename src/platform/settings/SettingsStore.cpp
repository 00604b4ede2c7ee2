/*
 * Holds settings in a typed in-memory map that is filled from JSON once, when a store with a
 * folder is constructed. Getters read only the map; setters and deletions change it and mark it
 * dirty through Touch, so nothing reaches the disk until Save or the destructor runs. Code reaches
 * the shared store through Current, which falls back to a memory-only one when none is installed.
 */
#include "platform/settings/SettingsStore.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
SettingsStore* current = nullptr;

}  // namespace

SettingsStore::SettingsStore(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    file_ = (fs::path(folder_) / "settings.json").string();
    Load();
}

SettingsStore::~SettingsStore() {
    if (dirty_) Save();
    // Destroying the installed store makes Current fall back instead of returning a dangling
    // reference; a store already replaced leaves its successor in place.
    if (current == this) current = nullptr;
}

SettingsStore& SettingsStore::Current() {
    // Values set on this fallback are not carried over to a store installed later.
    if (!current) {
        static SettingsStore memoryOnly;
        return memoryOnly;
    }
    return *current;
}

void SettingsStore::SetCurrent(SettingsStore* store) {
    current = store;
}

std::string SettingsStore::DefaultFolder() {
    // A relative XDG_CONFIG_HOME such as "conf" is skipped and HOME is tried. With neither usable
    // the result is empty, which the constructor takes as memory-only.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/')
        return (fs::path(xdg) / "frontline").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".config" / "frontline").string();
    return {};
}

void SettingsStore::Load() {
    std::error_code ec;
    // A missing file is the normal first run: the map stays empty and nothing is logged.
    if (!fs::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    bool ok = static_cast<bool>(in) || in.eof();
    json doc;
    if (ok) {
        try {
            doc = json::parse(text.str());
            ok = doc.is_object();
        } catch (const json::exception&) {
            ok = false;
        }
    }
    if (ok) {
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const json& v = it.value();
            // The integer test must come first because is_number() also accepts integers;
            // otherwise a saved int would return as a float and GetInt would give its default.
            if (v.is_number_integer())
                values_[it.key()] = v.get<int>();
            else if (v.is_number())
                values_[it.key()] = v.get<float>();
            else if (v.is_string())
                values_[it.key()] = v.get<std::string>();
            // Other kinds cannot come from this store; they are dropped.
        }
        return;
    }
    std::string aside = file_ + ".bad";
    fs::rename(file_, aside, ec);
    Log::Warning("settings: ", file_, " is unreadable or corrupt; moved it to ", aside,
                 " and using defaults");
    if (ec) Log::Warning("settings: could not move it aside: ", ec.message());
}

void SettingsStore::Touch() {
    dirty_ = true;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Types are not converted: a key holding a float yields the default here, even though HasKey
    // reports it.
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    Touch();
}
void SettingsStore::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    Touch();
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Touch();
}
bool SettingsStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}
void SettingsStore::DeleteKey(const std::string& key) {
    // Deleting an absent key leaves the store clean, so no write follows.
    if (values_.erase(key)) Touch();
}
void SettingsStore::DeleteAll() {
    values_.clear();
    Touch();
}

bool SettingsStore::Save() {
    if (!dirty_) return true;
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    json doc = json::object();
    // A float is widened to double without loss, and a whole one such as 3.0f is written as 3.0,
    // so Load reads it back as a float and not an int.
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value))
            doc[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            doc[key] = static_cast<double>(*f);
        else
            doc[key] = std::get<std::string>(value);
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::string error;
    if (!AtomicFile::Write(file_, doc.dump(2) + "\n", error)) {
        // dirty_ stays set, so the next Save or the destructor tries again, while the warning is
        // not repeated.
        writable_ = false;
        if (!warnedUnwritable_) {
            Log::Warning("settings: cannot write ", file_, " (", error, "); settings last only for this run");
            warnedUnwritable_ = true;
        }
        return false;
    }
    writable_ = true;
    dirty_ = false;
    return true;
}
