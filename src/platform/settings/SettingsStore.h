#pragma once
// Persistent key-value settings: int, float and string values in one JSON file
// (settings.json) under $XDG_CONFIG_HOME/frontline/, ~/.config/frontline/, or
// the folder given by --config-dir.
//
// Writes are atomic (a temporary file, fsync, rename), so a crash mid-write
// leaves the old file. A file that cannot be parsed is moved aside to
// settings.json.bad and the store starts empty (callers' defaults apply). A
// folder that cannot be written is a warning: values stay in memory for the run.
#include <map>
#include <optional>
#include <string>
#include <variant>

class SettingsStore {
public:
    using Value = std::variant<int, float, std::string>;

    // A store backed by `folder` (created if missing). An empty folder keeps
    // everything in memory.
    explicit SettingsStore(std::string folder = {});
    ~SettingsStore();

    // The store the game reads and writes (set by the program; tests install their own).
    static SettingsStore& Current();
    static void SetCurrent(SettingsStore* store);
    // The default folder for this user: $XDG_CONFIG_HOME/frontline or ~/.config/frontline.
    static std::string DefaultFolder();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes pending changes now. False (with a warning logged once) when the file cannot be written.
    bool Save();
    bool Dirty() const { return dirty_; }
    const std::string& FilePath() const { return file_; }
    bool Persistent() const { return !file_.empty() && writable_; }

private:
    void Load();
    void Touch();

    std::string folder_;
    std::string file_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool writable_ = true;
    bool warnedUnwritable_ = false;
};
