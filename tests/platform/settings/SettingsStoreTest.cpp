/*
 * Checks that settings keep their values and types between runs, and that damaged files or
 * unusable folders don't lose what is held in memory. A restart is played by letting one
 * SettingsStore go and opening another on the same folder, so what the second one reads must have
 * come from disk. Damage is staged by writing the store's files by hand before opening it. The
 * fixture supplies the folder and makes it writable again at the end, since one test takes that
 * right away.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "TestEngine.h"
#include "platform/settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace {
class SettingsStoreTest : public EngineTest {
protected:
    // A test that made its folder read-only gives it back for removal.
    ~SettingsStoreTest() override { chmod(dir.c_str(), 0755); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    TempFolder folder{"settings"};
    // Must stay below folder, because members are set up in the order they are declared and this
    // one reads folder's path. The destructor's body runs before either is destroyed, so the chmod
    // is done by the time the folder goes.
    std::string dir = folder.path().string();
};
}  // namespace

TEST_F(SettingsStoreTest, ValuesSurviveARestartWithTheirTypes) {
    {
        SettingsStore store(dir);
        store.SetInt("difficulty", 1);
        store.SetFloat("mouse sensitivity", 0.75f);
        store.SetString("name", "蓝队");
        store.SetInt("gone", 3);
        store.DeleteKey("gone");
        ASSERT_TRUE(store.Save());
    }
    // The first store has gone out of scope, so these values come from the file.
    SettingsStore again(dir);
    EXPECT_EQ(again.GetInt("difficulty", -1), 1);
    EXPECT_FLOAT_EQ(again.GetFloat("mouse sensitivity"), 0.75f);
    EXPECT_EQ(again.GetString("name"), "蓝队");
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.GetInt("mouse sensitivity", 9), 9) << "a float is not read as an int";
    EXPECT_EQ(again.GetInt("missing", 4), 4);
}

TEST_F(SettingsStoreTest, DeletingAStoredSettingLastsAcrossARestart) {
    {
        SettingsStore store(dir);
        store.SetInt("difficulty", 2);
        store.SetInt("field of view", 70);
        ASSERT_TRUE(store.Save());
    }
    {
        SettingsStore store(dir);  // a later run deletes what an earlier one stored
        ASSERT_TRUE(store.HasKey("difficulty"));
        store.DeleteKey("difficulty");
        // Deleting a stored key counts as a change to be saved; otherwise the old value would be
        // back at the next start.
        EXPECT_TRUE(store.Dirty());
        ASSERT_TRUE(store.Save());
    }
    {
        SettingsStore store(dir);
        EXPECT_FALSE(store.HasKey("difficulty"));
        EXPECT_EQ(store.GetInt("field of view"), 70) << "only the deleted key goes";
        store.DeleteAll();
    }  // unsaved changes are written when the store goes
    SettingsStore last(dir);
    EXPECT_FALSE(last.HasKey("field of view"));
}

TEST_F(SettingsStoreTest, CorruptFileIsSetAsideAndDefaultsApply) {
    Write("settings.json", "{\"difficulty\": 1,");  // cut off mid-write by someone else
    SettingsStore store(dir);
    EXPECT_FALSE(store.HasKey("difficulty"));
    EXPECT_TRUE(fs::exists(dir + "/settings.json.bad"));
    EXPECT_FALSE(fs::exists(dir + "/settings.json"));
    EXPECT_TRUE(Log::CapturedContains("corrupt"));
    // Setting the damaged file aside must leave the store usable: a save writes a new
    // settings.json, which a fresh store then reads.
    store.SetInt("difficulty", 0);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(SettingsStore(dir).GetInt("difficulty", -1), 0);
}

TEST_F(SettingsStoreTest, InterruptedWriteLeavesTheOldValues) {
    {
        SettingsStore store(dir);
        store.SetInt("difficulty", 1);
        ASSERT_TRUE(store.Save());
    }
    // A crash during the next write leaves only a partial temporary file behind.
    Write("settings.json.tmp", "{\"difficulty\": 0, \"fie");
    SettingsStore store(dir);
    // The value comes from settings.json; the half-written file beside it is ignored, though it
    // holds a 0 for the same key.
    EXPECT_EQ(store.GetInt("difficulty"), 1);
    store.SetInt("difficulty", 0);
    ASSERT_TRUE(store.Save());
    // The save also clears up the leftover temporary file.
    EXPECT_FALSE(fs::exists(dir + "/settings.json.tmp"));
    EXPECT_EQ(SettingsStore(dir).GetInt("difficulty", -1), 0);
}

TEST_F(SettingsStoreTest, MissingFolderIsCreated) {
    // None of the three levels exists yet, so the store has to create the parents too.
    std::string nested = dir + "/a/b/frontline";
    SettingsStore store(nested);
    store.SetInt("x", 5);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(SettingsStore(nested).GetInt("x"), 5);
}

TEST_F(SettingsStoreTest, UnwritableFolderKeepsValuesInMemory) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
    // Read and enter, but no write: the folder opens normally and creating a file in it fails.
    chmod(dir.c_str(), 0555);
    SettingsStore store(dir);
    store.SetInt("x", 5);
    EXPECT_FALSE(store.Save());
    // A failed save reports false and drops nothing, so the run goes on with the value it set.
    EXPECT_EQ(store.GetInt("x"), 5);
    EXPECT_TRUE(Log::CapturedContains("cannot write"));
}

TEST_F(SettingsStoreTest, FolderThatIsAFileKeepsValuesInMemory) {
    Write("blocker", "x");
    SettingsStore store(dir + "/blocker");  // a file where the folder should be: fails even for root
    store.SetString("k", "v");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetString("k"), "v");
    EXPECT_TRUE(Log::CapturedContains("cannot write"));
}
