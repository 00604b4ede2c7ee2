/*
 * Maps names to RGBA pictures that stay in memory for the rest of the run. Find looks in the map
 * first, makes the white picture on demand and loads names with an image extension from disk.
 * Names that failed go into a second set, so later lookups neither touch the disk nor log again;
 * Register takes a name out of that set.
 */
#include "platform/render/TextureLibrary.h"

#include <stb_image.h>

#include <map>
#include <set>

#include "platform/content/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/render/RenderBackend.h"

namespace {
std::map<std::string, TextureData, std::less<>>& Textures() {
    static std::map<std::string, TextureData, std::less<>> textures;
    return textures;
}
std::set<std::string, std::less<>>& Missing() {
    static std::set<std::string, std::less<>> missing;
    return missing;
}

bool LooksLikeFile(const std::string& name) {
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    // The comparison is case-sensitive: "grass.png" counts as a file, "grass.PNG" does not.
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "tga" || ext == "bmp";
}

const TextureData* LoadFile(const std::string& name) {
    if (Missing().count(name)) return nullptr;
    // Checked before the name becomes a path, so a refused name never reaches the disk.
    if (!AssetPaths::IsSafeName(name)) {
        Log::Warning("TextureLibrary: \"", name, "\" is not a safe asset name");
        Missing().insert(name);
        return nullptr;
    }
    std::string path = AssetPaths::Resolve(name);
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb convert any file to RGBA; channels receives the file's own count.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warning("TextureLibrary: cannot load ", path, ": ", stbi_failure_reason());
        Missing().insert(name);
        return nullptr;
    }
    TextureData& t = Textures()[name];
    t.width = w;
    t.height = h;
    // Widening w first makes the whole product size_t, so a large picture does not overflow int.
    t.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return &t;
}
}  // namespace

bool TextureLibrary::Register(const std::string& name, int width, int height, std::vector<uint8_t> rgba,
                              bool repeat, bool smooth) {
    if (name.empty() || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Warning("TextureLibrary: bad picture for \"", name, "\" (", width, " x ", height, ", ",
                     rgba.size(), " bytes)");
        return false;
    }
    TextureData& t = Textures()[name];
    // Replacing a picture continues its count, so 2 becomes 3 and users holding the old number see
    // the change. The entry is overwritten in place, which keeps pointers returned by Find valid.
    uint32_t version = t.version + 1;
    t = TextureData{width, height, std::move(rgba), repeat, smooth, version};
    Missing().erase(name);
    return true;
}

const TextureData* TextureLibrary::Find(const std::string& name) {
    auto it = Textures().find(name);
    if (it != Textures().end()) return &it->second;
    if (name == White()) {
        Register(name, 1, 1, {255, 255, 255, 255}, true, false);
        return &Textures().find(name)->second;
    }
    // Other unknown names, such as "rt:" ones, return null without a warning and are not marked as
    // missing.
    if (LooksLikeFile(name)) return LoadFile(name);
    return nullptr;
}

const std::string& TextureLibrary::White() {
    static const std::string name = "white";
    return name;
}

uint64_t TextureLibrary::NativeHandle(const std::string& name) {
    return RenderBackend::textureHandle ? RenderBackend::textureHandle(name) : 0;
}
