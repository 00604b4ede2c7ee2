#pragma once
// A picture a camera draws into instead of the screen (the minimap, scopes,
// icon renders). A RenderTexture is a shared handle: copies name the same
// picture, which lives until the last copy is gone. Its TextureName() can be
// put in a Material's `texture` or shown by a UI image.
//
// Headless runs keep the size and name (game logic reads them) but have no
// pixels: ReadPixels answers an empty picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RenderTexture {
public:
    static constexpr int MAX_SIZE = 8192;  // pixels per side

    RenderTexture() = default;
    // A new picture of `width` × `height` pixels (clamped to 1 .. MAX_SIZE) with a
    // depth buffer of `depthBits` (0, 16 or 24).
    static RenderTexture Create(int width, int height, int depthBits = 24);

    bool IsSet() const { return record_ != nullptr; }
    explicit operator bool() const { return IsSet(); }
    int Width() const;
    int Height() const;
    int DepthBits() const;
    uint32_t Id() const;  // 0 for none
    // "rt:<id>": the texture name materials and images use for this picture.
    std::string TextureName() const;
    // Increments each time a camera finished drawing into it.
    uint32_t RenderCount() const;

    // RGBA8 pixels, rows from the bottom up; empty without a renderer.
    std::vector<uint8_t> ReadPixels() const;
    // Writes the picture as PNG; false with `error` (also headless: nothing to write).
    bool SavePng(const std::string& path, std::string& error) const;

    // The texture named "rt:<id>" while any handle to it lives.
    static RenderTexture FromName(const std::string& textureName);

    bool operator==(const RenderTexture& o) const { return record_ == o.record_; }

    struct Record;  // shared state; the renderer keeps its GL objects by id

private:
    std::shared_ptr<Record> record_;
};
