/*
 * Turns the interface's current click targets into one JSON text and writes it to disk when it
 * differs from the text last written. Update limits how often it looks, builds the text through
 * Describe and remembers it only after the rename succeeded, so a failed write is tried again at
 * the next look.
 */
#include "app/UiDump.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/input/Screen.h"
#include "platform/ui/Ui.h"

std::string UiDump::Describe() {
    // Target rectangles count y from the bottom edge, hence the flip below: in a window 720 high,
    // y 378 and height 66 give 720 - 378 - 66 = 276.
    const int height = Screen::Height();
    nlohmann::json widgets = nlohmann::json::array();
    for (const Ui::ClickTarget& t : Ui::ClickTargets()) {
        const size_t slash = t.path.rfind('/');
        // Whole pixels, top-left origin: what xdotool moves to.
        widgets.push_back({{"path", t.path},
                           {"name", slash == std::string::npos ? t.path : t.path.substr(slash + 1)},
                           {"text", t.text},
                           {"x", std::lround(t.rect.x)},
                           {"y", std::lround(static_cast<float>(height) - t.rect.y - t.rect.height)},
                           {"w", std::lround(t.rect.width)},
                           {"h", std::lround(t.rect.height)}});
    }
    nlohmann::json out = {{"width", Screen::Width()}, {"height", height}, {"widgets", widgets}};
    return out.dump();
}

void UiDump::Update(double unscaledTime) {
    if (unscaledTime < next_) return;
    next_ = unscaledTime + PERIOD;
    std::string text = Describe();
    if (text == written_) return;
    const std::string aside = path_ + ".part";
    {
        std::ofstream out(aside, std::ios::trunc);
        out << text << '\n';
        if (!out) {
            Log::Warning("could not write the widget list ", aside);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(aside, path_, ec);
    if (ec) {
        Log::Warning("could not write the widget list ", path_, ": ", ec.message());
        return;
    }
    written_ = std::move(text);
}
