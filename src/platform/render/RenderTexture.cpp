/*
 * Implements shared picture handles over a registry that maps ids to live records. Create makes a
 * record and registers it, FromName turns a texture name back into a handle, and the last handle's
 * release unregisters it and tells the renderer. Pixels stay with the renderer and are reached by
 * id through RenderBackend.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/render/RenderBackend.h"
#include "platform/render/Screenshot.h"

struct RenderTexture::Record {
    uint32_t id = 0;
    int width = 0, height = 0, depthBits = 24;
    uint32_t renderCount = 0;
    ~Record();
};

namespace {
// Starts at 1 because Id() answers 0 for an unset handle.
uint32_t nextId = 1;
// Weak pointers, so that being registered does not keep a picture alive.
std::map<uint32_t, std::weak_ptr<RenderTexture::Record>>& Live() {
    static std::map<uint32_t, std::weak_ptr<RenderTexture::Record>> live;
    return live;
}
}  // namespace

RenderTexture::Record::~Record() {
    Live().erase(id);
    if (RenderBackend::releaseRenderTexture) RenderBackend::releaseRenderTexture(id);
}

RenderTexture RenderTexture::Create(int width, int height, int depthBits) {
    RenderTexture rt;
    rt.record_ = std::make_shared<Record>();
    rt.record_->id = nextId++;
    rt.record_->width = std::clamp(width, 1, MAX_SIZE);
    rt.record_->height = std::clamp(height, 1, MAX_SIZE);
    // Rounds up to a supported depth: 8 becomes 16, 20 becomes 24, and zero or less means no depth
    // buffer.
    rt.record_->depthBits = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
    Live()[rt.record_->id] = rt.record_;
    return rt;
}

int RenderTexture::Width() const {
    return record_ ? record_->width : 0;
}
int RenderTexture::Height() const {
    return record_ ? record_->height : 0;
}
int RenderTexture::DepthBits() const {
    return record_ ? record_->depthBits : 0;
}
uint32_t RenderTexture::Id() const {
    return record_ ? record_->id : 0;
}
uint32_t RenderTexture::RenderCount() const {
    return record_ ? record_->renderCount : 0;
}

std::string RenderTexture::TextureName() const {
    return record_ ? "rt:" + std::to_string(record_->id) : "";
}

std::vector<uint8_t> RenderTexture::ReadPixels() const {
    if (!record_ || !RenderBackend::readRenderTexture) return {};
    return RenderBackend::readRenderTexture(record_->id, record_->width, record_->height);
}

bool RenderTexture::SavePng(const std::string& path, std::string& error) const {
    std::vector<uint8_t> pixels = ReadPixels();
    // Also covers an unset handle, so record_ can be dereferenced below.
    if (pixels.empty()) {
        error = "no picture to write to " + path + (record_ ? " (no renderer)" : " (no render texture)");
        return false;
    }
    return Screenshot::WritePng(path, record_->width, record_->height, pixels.data(), true, error);
}

RenderTexture RenderTexture::FromName(const std::string& name) {
    RenderTexture rt;
    if (name.rfind("rt:", 0) != 0) return rt;
    // Text without digits parses as 0, an id Create does not start from, so the lookup finds
    // nothing and the handle stays unset.
    uint32_t id = static_cast<uint32_t>(std::strtoul(name.c_str() + 3, nullptr, 10));
    auto it = Live().find(id);
    if (it != Live().end()) rt.record_ = it->second.lock();
    return rt;
}

namespace render_internal {
// The renderer bumps the count after drawing into a texture.
void MarkRendered(uint32_t id) {
    auto it = Live().find(id);
    // An id whose last handle is gone is ignored.
    if (it == Live().end()) return;
    if (auto r = it->second.lock()) ++r->renderCount;
}
}  // namespace render_internal
