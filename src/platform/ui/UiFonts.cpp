// The ImGui context and the font atlas, built once per process on first use.
#include <imgui.h>
#include <imgui_internal.h>  // ImTextCharFromUtf8
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/content/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiRenderBridge.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {
// Built-in defaults, each replaceable by the key of the same name in fonts.json. `files` is in
// order of preference, and `extraRanges` holds inclusive pairs.
struct FontSetup {
    std::vector<std::string> files{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
    std::vector<float> sizes{18, 36};
    std::vector<std::pair<unsigned, unsigned>> extraRanges{{0x2190, 0x21FF}, {0x2200, 0x22FF}};
    std::vector<std::string> contentFolders{"templates", "levels"};
};

// One context and its atlas. The pointers in `baked` belong to the atlas and die with it.
struct Fonts {
    ImGuiContext* context = nullptr;
    ImVector<ImWchar> ranges;    // must outlive the atlas build
    std::vector<ImFont*> baked;  // by size, ascending
};

Fonts& F() {
    static Fonts fonts;
    return fonts;
}

FontSetup ReadSetup() {
    FontSetup setup;
    std::string path = AssetPaths::Resolve("fonts.json");
    std::ifstream in(path);
    if (!in) return setup;  // the built-in list above
    try {
        json root = json::parse(in);
        // Each key is optional, and a missing one keeps its built-in value.
        if (root.contains("files")) setup.files = root["files"].get<std::vector<std::string>>();
        if (root.contains("sizes")) setup.sizes = root["sizes"].get<std::vector<float>>();
        if (root.contains("contentFolders"))
            setup.contentFolders = root["contentFolders"].get<std::vector<std::string>>();
        if (root.contains("extraRanges")) {
            // Ranges from the file replace the built-in ones instead of adding to them.
            setup.extraRanges.clear();
            for (const std::string& r : root["extraRanges"].get<std::vector<std::string>>()) {
                // Hexadecimal, inclusive: "2190-21FF" covers the whole span, and a lone "2190"
                // just that character.
                size_t dash = r.find('-');
                unsigned lo = std::stoul(r.substr(0, dash), nullptr, 16);
                unsigned hi = dash == std::string::npos ? lo : std::stoul(r.substr(dash + 1), nullptr, 16);
                setup.extraRanges.emplace_back(lo, hi);
            }
        }
    } catch (const std::exception& e) {
        Log::Error(path, ": ", e.what(), " (using the built-in font list)");
        // A fresh setup, because the failed one may already hold some of the file's values.
        return FontSetup{};
    }
    // FontFor takes the first font that is large enough, which is the smallest only in ascending
    // order.
    std::sort(setup.sizes.begin(), setup.sizes.end());
    return setup;
}

// Every character the content can show, so authored names never fall back to '?'.
void AddContentText(ImFontGlyphRangesBuilder& builder, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::error_code ec;
        fs::path dir = fs::path(AssetPaths::Root()) / folder;
        // A folder that does not exist is skipped; the error code keeps the check from throwing.
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::ostringstream text;
            text << in.rdbuf();
            std::string s = text.str();
            // Feeds in the raw file, keys and punctuation included. The builder keeps one mark per
            // character, so repeats cost nothing.
            builder.AddText(s.c_str(), s.c_str() + s.size());
        }
    }
}

void BuildAtlas() {
    Fonts& f = F();
    ImGuiIO& io = ImGui::GetIO();
    FontSetup setup = ReadSetup();

    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    // The 0xFFFF bound also ends the loop for a huge `hi`, where the counter could otherwise wrap
    // round.
    for (auto [lo, hi] : setup.extraRanges)
        for (unsigned c = lo; c <= hi && c <= 0xFFFF; ++c) builder.AddChar(static_cast<ImWchar>(c));
    AddContentText(builder, setup.contentFolders);
    builder.BuildRanges(&f.ranges);

    std::string file;
    for (const std::string& candidate : setup.files) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            file = candidate;
            break;
        }
    }
    // Lets the atlas height stay as packed instead of rounding it up to a power of two, which
    // saves texture memory.
    io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    if (file.empty()) {
        std::string tried;
        for (const std::string& c : setup.files) tried += (tried.empty() ? "" : ", ") + c;
        Log::Error("interface font not found (tried ", tried,
                   "); Chinese text will not show. Install fonts-wqy-microhei.");
        // ImGui's own font keeps `baked` from being empty, as FontFor always returns one of its
        // entries.
        ImFontConfig cfg;
        f.baked.push_back(io.Fonts->AddFontDefault(&cfg));
    } else {
        for (float size : setup.sizes) {
            ImFontConfig cfg;
            cfg.OversampleH = 1;  // CJK glyphs are many; oversampling would quadruple the atlas
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            cfg.FontNo = 0;
            ImFont* font = io.Fonts->AddFontFromFileTTF(file.c_str(), size, &cfg, f.ranges.Data);
            // A size that fails to load is left out, and the remaining sizes serve its requests.
            if (font) f.baked.push_back(font);
        }
        if (f.baked.empty()) {
            Log::Error("interface font ", file, " could not be read");
            f.baked.push_back(io.Fonts->AddFontDefault());
        }
    }
    // Glyphs can be measured and looked up only after this, and headless callers such as
    // MissingGlyphs never reach a renderer that would do it.
    io.Fonts->Build();
}
}  // namespace

namespace UiRender {
// The first call creates the context and the atlas; later calls only make the context current
// again. After Destroy, the next call builds both anew.
ImGuiContext* EnsureContext() {
    Fonts& f = F();
    if (f.context) {
        ImGui::SetCurrentContext(f.context);
        return f.context;
    }
    f.context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the game
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1, 1);
    BuildAtlas();
    return f.context;
}

// Picks the smallest baked font that need not grow by more than about a tenth. With 18 and 36
// baked, 19 px uses 18, 24 px uses 36, and 60 px enlarges 36, the largest.
ImFont* FontFor(float pixels) {
    EnsureContext();
    auto& baked = F().baked;
    for (ImFont* font : baked)
        if (font->FontSize >= pixels * 0.9f) return font;
    return baked.back();
}
}  // namespace UiRender

std::string Ui::MissingGlyphs(std::string_view utf8) {
    // Any size would do, since all are baked from the same file and ranges.
    ImFont* font = UiRender::FontFor(36);
    std::string missing;
    const char* end = utf8.data() + utf8.size();
    for (const char* p = utf8.data(); p < end;) {
        unsigned int c = 0;
        const int len = ImTextCharFromUtf8(&c, p, end);
        // Without a decoded length the loop could not advance.
        if (len <= 0) break;
        // The plain lookup would return the substitute glyph and hide the gap. Spaces, control
        // characters and code points above 0xFFFF are not reported; a missing character that
        // occurs twice is listed twice.
        if (c > ' ' && c <= 0xFFFF && !font->FindGlyphNoFallback(static_cast<ImWchar>(c)))
            missing.append(p, static_cast<size_t>(len));
        p += len;
    }
    return missing;
}

namespace uifonts {
// Does nothing without a context, so a repeated call is harmless. Destroying the context frees the
// atlas, so the font pointers are dropped with it.
void Destroy() {
    Fonts& f = F();
    if (!f.context) return;
    ImGui::DestroyContext(f.context);
    f.context = nullptr;
    f.baked.clear();
    f.ranges.clear();
}
bool Exists() {
    return F().context != nullptr;
}
}  // namespace uifonts
