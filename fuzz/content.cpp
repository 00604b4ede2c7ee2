// Level, template and build-list text through the content loader: each input
// is read as a scene file, as a template and as a build list, with the game's
// component types and the shipped templates to copy from. A bad file must give
// an error line; nothing may crash, hang or grow without bound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "match/GameTypes.h"
#include "platform/content/AssetPaths.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
Engine& TheEngine() {
    static Engine* engine = [] {
        Log::SetQuiet(true);
        if (AssetPaths::Root().empty()) AssetPaths::SetRoot(FRONTLINE_SOURCE_ASSETS);
        RegisterAllTypes();
        auto* e = new Engine();
        std::string error;
        if (!ContentLoader::Install(*e, error)) {
            std::fprintf(stderr, "fuzz_content: %s\n", error.c_str());
            std::abort();
        }
        return e;
    }();
    return *engine;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = TheEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    Scene& scene = engine.scenes.ResetToEmpty("fuzz", 2);
    ContentLoader::BuildSceneFromText(scene, text, "levels/fuzz.json", engine.templates, error);
    engine.scenes.ResetToEmpty("empty", -1);
    error.clear();
    ContentLoader::ParseTemplate(text, "templates/fuzz.json", engine.templates, error);

    static const std::string list = "/tmp/frontline-fuzz-scenes-" + std::to_string(::getpid()) + ".json";
    std::ofstream(list, std::ios::binary | std::ios::trunc) << text;
    error.clear();
    ContentLoader::LoadBuildList(list, error);
    return 0;
}
