// Input scripts (--input FILE): any text parses to a script or an error line,
// and a parsed script plays to its end without a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    std::string error;
    std::optional<InputScript> script =
        InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.jsonl", error);
    if (!script) return 0;
    Input::Reset();
    // Ten simulated seconds of frames play what is due in them.
    for (int frame = 0; frame < 600; ++frame) {
        script->Play(frame / 60.0, frame);
        Input::BeginFrame(1.0f / 60.0f);
    }
    Input::Reset();
    return 0;
}
