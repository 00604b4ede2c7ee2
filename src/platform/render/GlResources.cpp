/*
 * Turns meshes, pictures and render textures into GL objects and generates the noise and particle
 * textures. A lookup by name finds the source data, creates the GL object on the first request and
 * uploads again only when the stored version differs from the library's, so repeated requests are
 * cheap. Mesh vertices pass through the shared vertexScratch_, which each fill overwrites, so they
 * must reach GL before the next fill. Render targets have no version: they are kept by id until
 * ReleaseTarget deletes them. instanceVbo_ must exist before the first mesh is requested, since
 * each new vertex array is tied to it.
 */
#include <stb_perlin.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/TextureLibrary.h"

namespace {
using Vertex = GlRenderer::MeshVertex;
// Side of the square noise texture in texels. The finest noise lattice used has 64 cells across,
// which leaves 4 texels per cell.
constexpr int NOISE_SIZE = 256;
}  // namespace

// ---- section: meshes --------------------------------------------------------------

GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::string& name, const MeshData** dataOut) {
    uint32_t id = 0, version = 0;
    const MeshData* data = MeshLibrary::Find(name, id, version);
    // An unknown name leaves *dataOut untouched, so callers must test the result before using it.
    if (!data) return nullptr;
    if (dataOut) *dataOut = data;
    // The map holds pointers, so a returned GpuMesh stays at its address when later meshes make
    // the map grow.
    auto& slot = meshes_[id];
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
        ConfigureInstanceAttributes(slot->vao);
    }
    if (slot->version != version) {
        size_t first = 0, count = 0;
        // The short path needs a buffer that was filled before (version 0 means it never was), an
        // unchanged vertex size, because glBufferSubData cannot resize, and a known changed range.
        // It sends vertices only; the index buffer keeps its contents.
        if (slot->version != 0 && slot->vertexBytes == data->positions.size() * sizeof(Vertex) &&
            MeshLibrary::ChangedSince(name, slot->version, first, count))
            UploadVertices(*slot, *data, first, count);
        else
            UploadMesh(*slot, *data);
        slot->version = version;
    }
    return slot.get();
}

namespace {
// How many indices to draw: a negative drawnIndices means the whole list, and larger values are
// capped to it. With 600 indices, -1 gives 600, 120 gives 120 and 900 gives 600.
GLsizei DrawnIndices(const MeshData& data) {
    const size_t all = data.indices.size();
    return static_cast<GLsizei>(data.drawnIndices >= 0 ? std::min(static_cast<size_t>(data.drawnIndices), all)
                                                       : all);
}
}  // namespace

// Converts source vertices [first, end) to the GPU layout, placed from index 0 of the scratch
// vector. The caller must keep end within the positions; normals, colours and uvs may be shorter
// and then get defaults.
void GlRenderer::FillVertices(const MeshData& data, size_t first, size_t end) {
    vertexScratch_.resize(end - first);
    Vertex* out = vertexScratch_.data();
    for (size_t i = first; i < end; ++i) {
        Vertex& v = out[i - first];
        v.position = data.positions[i];
        v.normal = i < data.normals.size() ? data.normals[i] : math::UP;
        Rgba c = i < data.colors.size() ? data.colors[i] : Rgba{};
        // Only the colour is squared into linear light; alpha is coverage and stays as it is. A
        // channel of 0.5 becomes 0.25.
        v.color = Vec4(Linear(c), c.a);
        v.uv = i < data.uvs.size() ? data.uvs[i] : Vec2(0.0f);
    }
    if (data.decalQuads) {
        // The decal pass reads each quad's centre from the colour (decals have none of their own).
        for (size_t q = first; q + 4 <= end; q += 4) {
            // The centre is the mean of the four corners, and all four vertices carry it. Quads
            // are counted from `first`, so it must be a multiple of four or the corners of two
            // neighbouring quads would be mixed.
            const Vec3 centre = 0.25f * (data.positions[q] + data.positions[q + 1] + data.positions[q + 2] +
                                         data.positions[q + 3]);
            for (size_t k = 0; k < 4; ++k) out[q - first + k].color = Vec4(centre, 1.0f);
        }
    }
}

// Re-sends part of a mesh whose buffer already has its full size. The range is cut to the vertices
// that exist, so one that starts past the end becomes empty.
void GlRenderer::UploadVertices(GpuMesh& gpu, const MeshData& data, size_t first, size_t count) {
    const size_t n = data.positions.size();
    size_t end = std::min(first + count, n);
    first = std::min(first, end);
    if (data.decalQuads) {
        // Widens the range to whole quads, since moving one corner changes the centre stored in
        // all four. Vertices 5 and 6 (first 5, end 7) become 4 up to 8.
        first &= ~size_t(3);
        end = std::min((end + 3) & ~size_t(3), n);
    }
    if (end > first) {
        if (gpu.decals) gpu.decals->Update(data, first, end);
        FillVertices(data, first, end);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(Vertex)),
                        GLsizeiptr((end - first) * sizeof(Vertex)), vertexScratch_.data());
    }
    // Set even when no vertex was sent, because the number of drawn indices can change on its own.
    gpu.indexCount = DrawnIndices(data);
}

// Sends the whole mesh and describes its per-vertex attributes. The culler is updated from the
// same data, so its quads match the uploaded ones.
void GlRenderer::UploadMesh(GpuMesh& gpu, const MeshData& data) {
    if (data.decalQuads) {
        if (!gpu.decals) gpu.decals = std::make_unique<DecalCuller>();
        gpu.decals->Update(data, 0, data.positions.size());
    }
    FillVertices(data, 0, data.positions.size());
    const void* vertices = vertexScratch_.data();
    const GLenum usage = data.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const size_t vbytes = data.positions.size() * sizeof(Vertex),
                 ibytes = data.indices.size() * sizeof(uint32_t);
    // The vertex array must be bound before the index buffer: the GL_ELEMENT_ARRAY_BUFFER binding
    // is stored in it, and would otherwise land in another mesh's array.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    // A dynamic mesh of unchanged size reuses its storage; a new size or a static mesh allocates
    // afresh.
    if (data.dynamic && vbytes == gpu.vertexBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), vertices);
    else
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbytes), vertices, usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    if (data.dynamic && ibytes == gpu.indexBytes)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), data.indices.data());
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibytes), data.indices.data(), usage);
    // These sizes decide between overwriting and allocating next time, and vertexBytes also guards
    // the partial upload in MeshFor.
    gpu.vertexBytes = vbytes;
    gpu.indexBytes = ibytes;
    gpu.indexCount = DrawnIndices(data);
    const GLsizei stride = sizeof(Vertex);
    // Each glVertexAttribPointer call records the buffer bound to GL_ARRAY_BUFFER at that moment,
    // so gpu.vbo must still be bound here.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
}

void GlRenderer::ConfigureInstanceAttributes(GLuint vao) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Locations 4 to 7 hold the model matrix, 8 the colour, 9 the emission and 10 the uv scale and
    // offset. Divisor 1 advances them once per instance instead of once per vertex.
    for (int loc = 4; loc <= 10; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    PointInstances(0);
    glBindVertexArray(0);
}

void GlRenderer::PointInstances(GLintptr offset) {
    // The bound VAO's instance attributes read from the bound array buffer at `offset`.
    const GLsizei stride = sizeof(Instance);
    // An attribute holds at most four floats, so the matrix takes one location per column: i = 2
    // feeds location 6 from two Vec4 past the start of model. `offset` is in bytes, so a batch
    // starting at instance 10 needs 10 × sizeof(Instance).
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + offsetof(Instance, model) + i * sizeof(Vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + offsetof(Instance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + offsetof(Instance, emission)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + offsetof(Instance, uvST)));
}

// ---- section: textures and targets ----------------------------------------------------

GLuint GlRenderer::TextureFor(const std::string& name) {
    // rfind with position 0 tests only the start of the name. A render texture's colour attachment
    // is returned as it is, since GL already drew it bottom-up.
    if (name.rfind("rt:", 0) == 0) {
        RenderTexture rt = RenderTexture::FromName(name);
        GpuTarget* t = rt ? TargetFor(rt) : nullptr;
        return t ? t->color : 0;
    }
    const TextureData* data = TextureLibrary::Find(name);
    if (!data) return 0;
    GpuTexture& gpu = textures_[name];
    if (gpu.id && gpu.version == data->version) return gpu.id;
    // The GL name is made once and kept across versions; a changed picture is uploaded into the
    // same texture.
    if (!gpu.id) glGenTextures(1, &gpu.id);
    // Our pictures run top-down, GL's bottom-up (uv 0, 0 is the bottom-left).
    std::vector<uint8_t> flipped(data->rgba.size());
    const size_t row = static_cast<size_t>(data->width) * 4;
    // With a height of 4, output row 0 takes source row 3 and row 3 takes row 0.
    for (int y = 0; y < data->height; ++y)
        std::copy_n(&data->rgba[static_cast<size_t>(data->height - 1 - y) * row], row, &flipped[y * row]);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data->width, data->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    const GLint wrap = data->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Mipmaps are rebuilt after each upload because they derive from the base level. The mipmapped
    // filter needs the full chain; the nearest filter reads the base level alone.
    if (data->smooth) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    gpu.version = data->version;
    return gpu.id;
}

// Keeps its own textures apart from TextureFor's, because the same picture is stored here with its
// rows in the opposite order.
GLuint GlRenderer::UiTextureFor(const std::string& name) {
    if (name.rfind("rt:", 0) == 0) {
        RenderTexture rt = RenderTexture::FromName(name);
        GpuTarget* t = rt ? TargetFor(rt) : nullptr;
        if (!t) return 0;
        // Only the first request makes the copy. Later calls return it as it stands, so newer
        // drawing in the target shows up only after another RefreshUiCopy.
        if (!t->uiColor) RefreshUiCopy(*t);
        return t->uiColor;
    }
    const TextureData* data = TextureLibrary::Find(name);
    if (!data) return 0;
    GpuTexture& gpu = uiTextures_[name];
    if (gpu.id && gpu.version == data->version) return gpu.id;
    if (!gpu.id) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data->width, data->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data->rgba.data());
    const GLint wrap = data->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // No mipmaps are made here, so the minifying filter must be one without them; GL's default
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, data->smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, data->smooth ? GL_LINEAR : GL_NEAREST);
    gpu.version = data->version;
    return gpu.id;
}

void GlRenderer::RefreshUiCopy(GpuTarget& t) {
    if (!t.uiColor) {
        glGenTextures(1, &t.uiColor);
        glBindTexture(GL_TEXTURE_2D, t.uiColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &t.uiFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.uiFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.uiColor, 0);
    }
    // Upside down into the copy: its first row is the picture's top.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.uiFbo);
    // Swapping the destination's y bounds does the flip: at height 4, source row 3 lands in row 0.
    // Both sides have equal size, so nearest filtering copies texel for texel.
    glBlitFramebuffer(0, 0, t.width, t.height, 0, t.height, t.width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// Finds or creates the framebuffer for a render texture. Size and depth format are fixed when it
// is created; later calls look up the id alone.
GlRenderer::GpuTarget* GlRenderer::TargetFor(const RenderTexture& rt) {
    auto it = targets_.find(rt.Id());
    if (it != targets_.end()) return &it->second;
    GpuTarget t;
    t.width = rt.Width();
    t.height = rt.Height();
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // Depth is optional. Up to 16 bits gets a 16-bit buffer, anything above gets 24, so a request
    // for 32 also ends up with 24.
    if (rt.DepthBits() > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              rt.DepthBits() <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, t.width,
                              t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // The check applies to the bound framebuffer, so it has to come before the unbinding.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("Renderer: render texture ", rt.Width(), " x ", rt.Height(), " is not usable (status 0x",
                     std::hex, status, ")");
        // Nothing is stored on failure, so the next request tries again.
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        return nullptr;
    }
    // GpuTarget has no destructor that frees GL objects, so copying it into the map simply hands
    // the names over. The returned pointer holds until ReleaseTarget erases the entry.
    return &targets_.emplace(rt.Id(), t).first->second;
}

void GlRenderer::ReleaseTarget(uint32_t id) {
    auto it = targets_.find(id);
    if (it == targets_.end()) return;
    // GL ignores the name 0 when deleting, so a target without depth or interface copy needs no
    // special case.
    glDeleteFramebuffers(1, &it->second.fbo);
    glDeleteTextures(1, &it->second.color);
    glDeleteRenderbuffers(1, &it->second.depth);
    glDeleteFramebuffers(1, &it->second.uiFbo);
    glDeleteTextures(1, &it->second.uiColor);
    targets_.erase(it);
}

// ---- section: generated textures --------------------------------------------------------

void GlRenderer::MakeNoise() {
    // Four tiling noise channels at rising frequency: broad patches, medium, fine, grain.
    noise_.resize(NOISE_SIZE * NOISE_SIZE * 4);
    // Lattice cells across the texture for each channel's first octave. Doubling per octave keeps
    // them powers of two, as stb_perlin requires of its wrap arguments.
    const int baseFrequency[4] = {4, 8, 16, 64};
    const int octaves[4] = {4, 3, 3, 1};
    for (int y = 0; y < NOISE_SIZE; ++y)
        for (int x = 0; x < NOISE_SIZE; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                float sum = 0, amp = 0.5f, norm = 0;
                int f = baseFrequency[ch];
                for (int o = 0; o < octaves[ch]; ++o, f *= 2, amp *= 0.5f) {
                    // u and v run from 0 to f over the texture and the noise wraps at f, so
                    // opposite edges meet without a seam.
                    float u = static_cast<float>(x) / NOISE_SIZE * f,
                          v = static_cast<float>(y) / NOISE_SIZE * f;
                    // Each channel and octave reads its own z slice, so they don't repeat one
                    // another: channel 2, octave 1 uses 37.
                    sum += amp * stb_perlin_noise3(u, v, ch * 17.0f + o * 3.0f, f, f, 0);
                    norm += amp;
                }
                // Dividing by the summed amplitudes keeps the range alike whatever the octave
                // count. The result is then stretched around 0.5 and clamped: 0.2 becomes 0.65,
                // stored as 165.
                float value = math::Clamp01(0.5f + 0.75f * sum / norm);
                noise_[(static_cast<size_t>(y) * NOISE_SIZE + x) * 4 + ch] =
                    static_cast<uint8_t>(value * 255.0f);
            }
    glGenTextures(1, &noiseTex_);
    glBindTexture(GL_TEXTURE_2D, noiseTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, NOISE_SIZE, NOISE_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 noise_.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Bilinear within one mip level: half the texel reads of trilinear, and noise hides the seams.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// Reads noise_, so MakeNoise must have run; channel is 0 to 3.
float GlRenderer::NoiseAt(float u, float v, int channel) const {
    // Bilinear, wrapping, as the GPU samples the base level.
    float x = u * NOISE_SIZE - 0.5f, y = v * NOISE_SIZE - 0.5f;
    // floor rounds down below zero too, where a plain cast would not. At u = 0, x is -0.5, so x0
    // is -1 and tx 0.5: an even blend of the last and first texels.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float tx = x - x0, ty = y - y0;
    auto at = [&](int xi, int yi) {
        // C++ % keeps the sign, so the size is added before the second %: -1 becomes 255, and 256
        // becomes 0.
        xi = ((xi % NOISE_SIZE) + NOISE_SIZE) % NOISE_SIZE;
        yi = ((yi % NOISE_SIZE) + NOISE_SIZE) % NOISE_SIZE;
        return noise_[(static_cast<size_t>(yi) * NOISE_SIZE + xi) * 4 + channel] / 255.0f;
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

void GlRenderer::MakeParticleTexture() {
    // A soft, slightly lumpy puff in the red channel.
    constexpr int N = 64;
    // Starts all bytes at 255; only red is overwritten, so green, blue and alpha stay full.
    std::vector<uint8_t> pixels(N * N * 4, 255);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Texel centres mapped to -1..1 around the middle: x = 0 gives about -0.984 and x = 63
            // about 0.984.
            float u = (x + 0.5f) / N * 2 - 1, v = (y + 0.5f) / N * 2 - 1;
            float r = std::sqrt(u * u + v * v);
            float n = stb_perlin_noise3(u * 3.0f, v * 3.0f, 0.5f, 0, 0, 0);
            // Falls from the centre to zero at radius 1, which leaves the corners empty, while the
            // noise varies the strength. At r = 0.5 with n = 0 this is 0.4, which the power below
            // lowers to about 0.304, stored as 77.
            float a = math::Clamp01(1.0f - r) * (0.8f + 0.35f * n);
            a = std::pow(math::Clamp01(a), 1.3f);
            pixels[(y * N + x) * 4] = static_cast<uint8_t>(a * 255.0f);
        }
    glGenTextures(1, &particleTex_);
    glBindTexture(GL_TEXTURE_2D, particleTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, N, N, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
