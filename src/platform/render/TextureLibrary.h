#pragma once
// Textures by name, as materials and UI images name them: pictures made in code
// (Register), image files under assets/ ("textures/grass.png", loaded on first
// use) and render textures ("rt:<id>"). Pixel data stays available headless.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TextureData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes per pixel, rows from the top down
    bool repeat = true;         // wrap (tiling) rather than clamp at the edges
    bool smooth = true;         // bilinear with mipmaps rather than nearest pixels
    uint32_t version = 1;       // bumped on every change; the renderer re-uploads
};

class TextureLibrary {
public:
    // Registers or replaces a picture; `rgba` must hold width × height × 4 bytes.
    static bool Register(const std::string& name, int width, int height, std::vector<uint8_t> rgba,
                         bool repeat = true, bool smooth = true);
    // A code-made picture, or an image file under assets/ (loaded once); null when
    // neither exists (a missing file is logged once). Render textures are not here.
    static const TextureData* Find(const std::string& name);
    // A plain white 1 × 1 picture, tinted by whoever draws it.
    static const std::string& White();
    // The GL texture behind a name, for the overlay's image calls; 0 headless or unknown.
    static uint64_t NativeHandle(const std::string& name);
};
