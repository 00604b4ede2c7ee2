// The stored settings file: any bytes in settings.json must load (or be set
// aside) without a crash, and whatever loads must save and load back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        Log::SetQuiet(true);
        return "/tmp/frontline-fuzz-settings-" + std::to_string(::getpid());
    }();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/settings.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        SettingsStore store(folder);
        store.GetInt("difficulty", 1);
        store.GetFloat("mouse sensitivity", 1.0f);
        store.GetString("primary");
        store.SetInt("touched", 1);
        store.DeleteKey("field of view");
        if (!store.Save()) std::abort();
    }
    SettingsStore again(folder);
    if (again.GetInt("touched", 0) != 1) std::abort();  // what was saved reads back
    return 0;
}
