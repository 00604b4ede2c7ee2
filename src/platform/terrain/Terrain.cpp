/*
 * Builds a square grid of heights and answers height, normal and bounds queries from it. Generate
 * layers the base height, heightmap and noise, lifts the result by the object's own y, then
 * applies hills, rivers and flats; SetHeights installs a ready grid instead. Both finish in
 * UpdateRange, which refreshes the cached extremes and the revision. Queries on the grid generate
 * it on demand, so they also work before Awake. Awake and OnDestroy maintain the list that At
 * searches.
 */
#include "platform/terrain/Terrain.h"

#include <stb_image.h>
#include <stb_perlin.h>

#include <algorithm>
#include <cmath>

#include "platform/content/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/terrain/CheckedField.h"

namespace {

// Eases from 0 to 1 with zero slope at both ends, so blends show no crease: 0.25 gives 0.0625 *
// 2.5 = 0.156.
float SmoothStep(float t) {
    t = math::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

// Weight 1 inside `inner`, easing to 0 at inner + blend.
float Falloff(float distance, float inner, float blend) {
    // With inner 4 and blend 2, distance 4 gives 1, distance 5 gives 0.5 and distance 6 gives 0.
    if (distance <= inner) return 1.0f;
    // No blend means a hard edge, and it must be caught before the division below.
    if (blend <= 0.0f) return 0.0f;
    return 1.0f - SmoothStep((distance - inner) / blend);
}

float DistanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point between a and b. Two equal points have no direction to
    // project on, so t = 0 measures the distance to a.
    float t = len2 > 0.0f ? math::Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// stbi_info reads the image's header without decoding its pixels, so ApplyHeightmap still has to
// handle a failed load.
bool ReadableImage(const std::string& name) {
    if (!AssetPaths::IsSafeName(name)) return false;
    int w, h, c;
    return stbi_info(AssetPaths::Resolve(name).c_str(), &w, &h, &c) != 0;
}

}  // namespace

// ---- fields ----------------------------------------------------------------

void Terrain::Noise::DeclareFields(FieldTable<Noise>& f) {
    // 0 octaves is allowed and turns the noise off.
    AddCheckedField(
        f, "octaves", &Noise::octaves, [](int v) { return v >= 0 && v <= 12; },
        "must be a whole number from 0 to 12");
    f.Add("amplitude", &Noise::amplitude);
    // ApplyNoise divides by the wavelength.
    AddCheckedField(
        f, "wavelength", &Noise::wavelength, [](float v) { return v > 0.0f; }, "must be above 0 m");
    AddCheckedField(
        f, "lacunarity", &Noise::lacunarity, [](float v) { return v >= 1.0f && v <= 4.0f; },
        "must be from 1 to 4");
    AddCheckedField(
        f, "gain", &Noise::gain, [](float v) { return v >= 0.0f && v <= 1.0f; }, "must be from 0 to 1");
}

void Terrain::Hill::DeclareFields(FieldTable<Hill>& f) {
    f.Add("center", &Hill::center);
    // ApplyFeatures divides by the radius.
    AddCheckedField(
        f, "radius", &Hill::radius, [](float v) { return v > 0.0f; }, "must be above 0 m");
    f.Add("height", &Hill::height);
}

void Terrain::River::DeclareFields(FieldTable<River>& f) {
    // Distance is measured to segments, and one point makes none.
    AddCheckedField(
        f, "points", &River::points, [](const std::vector<Vec2>& v) { return v.size() >= 2; },
        "needs at least two points");
    AddCheckedField(
        f, "width", &River::width, [](float v) { return v > 0.0f; }, "must be above 0 m");
    f.Add("bedHeight", &River::bedHeight);
    AddCheckedField(
        f, "bank", &River::bank, [](float v) { return v >= 0.0f; }, "must be 0 m or more");
}

void Terrain::Flat::DeclareFields(FieldTable<Flat>& f) {
    f.Add("center", &Flat::center);
    AddCheckedField(
        f, "radius", &Flat::radius, [](float v) { return v >= 0.0f; }, "must be 0 m or more");
    f.Add("height", &Flat::height);
    AddCheckedField(
        f, "blend", &Flat::blend, [](float v) { return v >= 0.0f; }, "must be 0 m or more");
}

void Terrain::DeclareFields(FieldTable<Terrain>& f) {
    // The message spells out the limit as text, so it has to change together with MAX_SIZE.
    AddCheckedField(
        f, "size", &Terrain::size, [](float v) { return v >= 1.0f && v <= MAX_SIZE; },
        "must be from 1 to 20000 m");
    // As with size, the numbers in the message must follow the two constants.
    AddCheckedField(
        f, "resolution", &Terrain::resolution,
        [](int v) { return v >= MIN_RESOLUTION && v <= MAX_RESOLUTION; },
        "must be a whole number of samples per side from 2 to 4097");
    f.Add("seed", &Terrain::seed).Add("baseHeight", &Terrain::baseHeight).Add("noise", &Terrain::noise);
    // An empty name means no heightmap. A bad one fails the load here, before any generation.
    AddCheckedField(
        f, "heightmap", &Terrain::heightmap,
        [](const std::string& v) { return v.empty() || ReadableImage(v); },
        "must name a readable PNG image under assets/");
    f.Add("heightmapScale", &Terrain::heightmapScale)
        .Add("hills", &Terrain::hills)
        .Add("rivers", &Terrain::rivers)
        .Add("flats", &Terrain::flats)
        .Add("grassColor", &Terrain::grassColor)
        .Add("rockColor", &Terrain::rockColor)
        .Add("sandColor", &Terrain::sandColor);
}

// ---- life ------------------------------------------------------------------

void Terrain::Awake() {
    all_.push_back(this);
    // An earlier query or SetHeights may already have filled the grid, and those heights must be
    // kept.
    if (!generated_) Generate();
}

void Terrain::OnDestroy() {
    std::erase(all_, this);
}

// Searches from the newest terrain back, so where two overlap, the one that woke last wins.
// Inactive or disabled terrains are passed over.
Terrain* Terrain::At(float x, float z) {
    for (auto it = all_.rbegin(); it != all_.rend(); ++it)
        if ((*it)->IsActiveAndEnabled() && (*it)->Contains(x, z)) return *it;
    return nullptr;
}

// ---- generation ------------------------------------------------------------

void Terrain::Generate() {
    // Clamped here as well, since code can set these fields without the checks made on loading.
    int n = std::clamp(resolution, MIN_RESOLUTION, MAX_RESOLUTION);
    float side = std::clamp(size, 1.0f, MAX_SIZE);
    // n samples have n - 1 gaps: 1000 m with 101 samples gives 10 m.
    float spacing = side / static_cast<float>(n - 1);
    Vec3 centre = GetScene() ? transform().Position() : Vec3(0);
    Vec2 origin(centre.x - side * 0.5f, centre.z - side * 0.5f);

    std::vector<float> h(static_cast<size_t>(n) * n, baseHeight);
    if (!heightmap.empty()) {
        // An unusable heightmap falls back to flat ground at the base height; noise and features
        // still apply.
        if (!ApplyHeightmap(h, n)) std::fill(h.begin(), h.end(), baseHeight);
    }
    ApplyNoise(h, n, spacing, origin);
    // Turns local heights into world heights. It must come before the features, because river beds
    // and flats are given as world heights and would otherwise shift with the object.
    for (float& v : h) v += centre.y;
    ApplyFeatures(h, n, spacing, origin);

    heights_ = std::move(h);
    n_ = n;
    spacing_ = spacing;
    // The corner with the lowest x and z. Its y is 0 because the samples already contain the
    // object's height.
    origin_ = Vec3(origin.x, 0.0f, origin.y);
    generated_ = true;
    UpdateRange();
}

// Adds several layers of Perlin noise, each finer than the last and normally weaker. With
// wavelength 100, lacunarity 2 and gain 0.5, the layers are 100, 50 and 25 m wide with weights 1,
// 0.5 and 0.25 of the amplitude.
void Terrain::ApplyNoise(std::vector<float>& h, int n, float spacing, const Vec2& origin) const {
    if (noise.octaves <= 0 || noise.amplitude == 0.0f) return;
    // Each seed reads its own slice of the noise volume and its own permutation.
    float slice = static_cast<float>(seed % 9973) * 1.618034f;
    // The noise function uses only the low 8 bits of its seed. Seeds 1 and 257 share a permutation
    // and differ only by their slice.
    int perm = seed & 255;
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            // Sampled at world positions, so neighbouring terrains with the same seed and noise
            // settings continue one pattern.
            float x = origin.x + ix * spacing, z = origin.y + iz * spacing;
            float frequency = 1.0f / noise.wavelength, amplitude = noise.amplitude, sum = 0.0f;
            for (int o = 0; o < noise.octaves; ++o) {
                // Each octave is also shifted along the third axis, so the layers do not repeat
                // the same slice.
                sum += amplitude *
                       stb_perlin_noise3_seed(x * frequency, z * frequency, slice + o * 7.31f, 0, 0, 0, perm);
                frequency *= noise.lacunarity;
                amplitude *= noise.gain;
            }
            h[static_cast<size_t>(iz) * n + ix] += sum;
        }
}

// Adds the image to the heights, black as 0 and white as heightmapScale. On failure it logs the
// reason and returns false before changing any height.
bool Terrain::ApplyHeightmap(std::vector<float>& h, int n) const {
    if (!AssetPaths::IsSafeName(heightmap)) {
        Log::Error("Terrain: \"", heightmap, "\" is not a valid asset name");
        return false;
    }
    int w = 0, ht = 0, channels = 0;
    // Asks for one 16-bit channel whatever the file holds; stb_image converts colour and 8-bit
    // images.
    stbi_us* pixels = stbi_load_16(AssetPaths::Resolve(heightmap).c_str(), &w, &ht, &channels, 1);
    if (!pixels) {
        Log::Error("Terrain: cannot read heightmap \"", heightmap, "\": ", stbi_failure_reason());
        return false;
    }
    // Bilinear resampling of the image onto the sample grid; image row 0 is the far (+z) edge.
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            // The first and last samples land exactly on the first and last pixels: with 5 samples
            // across 9 pixels, sample 1 reads pixel 2.
            float u = n > 1 ? static_cast<float>(ix) / (n - 1) * (w - 1) : 0.0f;
            float v = n > 1 ? (1.0f - static_cast<float>(iz) / (n - 1)) * (ht - 1) : 0.0f;
            int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
            // On the last column or row the neighbour would lie outside the image, so the edge
            // pixel is used twice.
            int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, ht - 1);
            float fx = u - x0, fy = v - y0;
            auto px = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x] / 65535.0f; };
            float value = (px(x0, y0) * (1 - fx) + px(x1, y0) * fx) * (1 - fy) +
                          (px(x0, y1) * (1 - fx) + px(x1, y1) * fx) * fy;
            h[static_cast<size_t>(iz) * n + ix] += value * heightmapScale;
        }
    stbi_image_free(pixels);
    return true;
}

// Applies hills, then rivers, then flats to each sample, and the order decides who wins: a river
// cuts through a hill, and a flat overrides both, even filling a river bed it covers. Within each
// list, later entries act on the result of earlier ones.
void Terrain::ApplyFeatures(std::vector<float>& h, int n, float spacing, const Vec2& origin) const {
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            Vec2 p(origin.x + ix * spacing, origin.y + iz * spacing);
            float& v = h[static_cast<size_t>(iz) * n + ix];
            for (const Hill& hill : hills) {
                // Distance as a fraction of the radius. The cosine gives the full height at the
                // centre, half of it at 0.5 and 0 at the rim, with no slope at either end. Hills
                // add to the ground, so overlapping ones pile up.
                float d = glm::length(p - hill.center) / hill.radius;
                if (d < 1.0f) v += hill.height * 0.5f * (1.0f + std::cos(d * math::PI));
            }
            for (const River& river : rivers) {
                // Starts out far beyond any bank, so a river with fewer than two points gets
                // weight 0 and changes nothing.
                float d = 1e30f;
                for (size_t i = 0; i + 1 < river.points.size(); ++i)
                    d = std::min(d, DistanceToSegment(p, river.points[i], river.points[i + 1]));
                float w = Falloff(d, river.width * 0.5f, river.bank);
                // Only ever deepens: a river never raises ground already below its bed.
                if (w > 0.0f && v > river.bedHeight) v = math::LerpUnclamped(v, river.bedHeight, w);
            }
            for (const Flat& flat : flats) {
                float w = Falloff(glm::length(p - flat.center), flat.radius, flat.blend);
                // Pulls the ground up or down to the flat's height: ground at 10 with a flat at 4
                // and weight 0.5 becomes 7.
                if (w > 0.0f) v = math::LerpUnclamped(v, flat.height, w);
            }
        }
}

// Takes n rows of n heights, with x running fastest, as world heights: unlike in Generate, the
// object's y is not added. A wrong count is logged and the present grid stays.
void Terrain::SetHeights(std::vector<float> heights, int n) {
    if (n < MIN_RESOLUTION || heights.size() != static_cast<size_t>(n) * n) {
        Log::Error("Terrain::SetHeights: expected ", n, " x ", n, " samples, got ", heights.size());
        return;
    }
    // Keeps the field in step with the grid, so it matches what the queries report.
    resolution = n;
    float side = std::clamp(size, 1.0f, MAX_SIZE);
    Vec3 centre = GetScene() ? transform().Position() : Vec3(0);
    heights_ = std::move(heights);
    n_ = n;
    spacing_ = side / static_cast<float>(n - 1);
    origin_ = Vec3(centre.x - side * 0.5f, 0.0f, centre.z - side * 0.5f);
    generated_ = true;
    UpdateRange();
}

// Needs a grid that is not empty, because the iterators are read unchecked; both callers guarantee
// at least 2 x 2 samples. The revision rises with every new grid, so a holder of derived data can
// tell that it is out of date.
void Terrain::UpdateRange() {
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    minHeight_ = *lo;
    maxHeight_ = *hi;
    ++revision_;
}

void Terrain::EnsureGenerated() const {
    // Lets const queries fill the grid on first use. generated_ is set by Generate, so this
    // happens only once.
    if (!generated_) const_cast<Terrain*>(this)->Generate();
}

// ---- queries ---------------------------------------------------------------

int Terrain::Resolution() const {
    EnsureGenerated();
    return n_;
}

float Terrain::Spacing() const {
    EnsureGenerated();
    return spacing_;
}

Vec3 Terrain::Origin() const {
    EnsureGenerated();
    return origin_;
}

const std::vector<float>& Terrain::Heights() const {
    EnsureGenerated();
    return heights_;
}

// Indices outside the grid read the nearest edge sample, which SampleNormal relies on at the
// border.
float Terrain::SampleHeight(int ix, int iz) const {
    EnsureGenerated();
    ix = std::clamp(ix, 0, n_ - 1);
    iz = std::clamp(iz, 0, n_ - 1);
    return heights_[static_cast<size_t>(iz) * n_ + ix];
}

Vec3 Terrain::SamplePosition(int ix, int iz) const {
    EnsureGenerated();
    return {origin_.x + ix * spacing_, SampleHeight(ix, iz), origin_.z + iz * spacing_};
}

Vec3 Terrain::SampleNormal(int ix, int iz) const {
    EnsureGenerated();
    float dx = SampleHeight(ix + 1, iz) - SampleHeight(ix - 1, iz);
    float dz = SampleHeight(ix, iz + 1) - SampleHeight(ix, iz - 1);
    // The neighbours are two spacings apart inside the grid but only one at an edge, where one of
    // them is clamped. Dividing by the real span keeps edge slopes right.
    float sx = (std::min(ix + 1, n_ - 1) - std::max(ix - 1, 0)) * spacing_;
    float sz = (std::min(iz + 1, n_ - 1) - std::max(iz - 1, 0)) * spacing_;
    // The slope tips the normal away from the rise: 1 m up per metre along x gives (-0.71, 0.71,
    // 0).
    return glm::normalize(Vec3(-dx / sx, 1.0f, -dz / sz));
}

float Terrain::MinHeight() const {
    EnsureGenerated();
    return minHeight_;
}

float Terrain::MaxHeight() const {
    EnsureGenerated();
    return maxHeight_;
}

math::Bounds Terrain::WorldBounds() const {
    EnsureGenerated();
    float side = spacing_ * (n_ - 1);
    math::Bounds b;
    b.center = Vec3(origin_.x + side * 0.5f, (minHeight_ + maxHeight_) * 0.5f, origin_.z + side * 0.5f);
    b.size = Vec3(side, maxHeight_ - minHeight_, side);
    return b;
}

// All four edges count as inside, so a point on a shared border belongs to both terrains, and At
// picks the newer.
bool Terrain::Contains(float x, float z) const {
    EnsureGenerated();
    float side = spacing_ * (n_ - 1);
    return x >= origin_.x && z >= origin_.z && x <= origin_.x + side && z <= origin_.z + side;
}

std::optional<float> Terrain::WaterHeight() const {
    if (!hasWater) return std::nullopt;
    return waterHeight;
}

// Gives the height on the surface's triangles, not a bilinear blend. Points outside the terrain
// get the height of the nearest edge.
float Terrain::HeightAt(float x, float z) const {
    EnsureGenerated();
    float gx = math::Clamp((x - origin_.x) / spacing_, 0.0f, static_cast<float>(n_ - 1));
    float gz = math::Clamp((z - origin_.z) / spacing_, 0.0f, static_cast<float>(n_ - 1));
    // At most n - 2, so a point on the far edge uses the last cell with fraction 1 and does not
    // reach for a cell beyond it.
    int ix = std::min(static_cast<int>(gx), n_ - 2), iz = std::min(static_cast<int>(gz), n_ - 2);
    float fx = gx - ix, fz = gz - iz;
    float h00 = SampleHeight(ix, iz), h10 = SampleHeight(ix + 1, iz);
    float h01 = SampleHeight(ix, iz + 1), h11 = SampleHeight(ix + 1, iz + 1);
    // Two triangles split along (1, 0)-(0, 1).
    if (fx + fz <= 1.0f) return h00 + (h10 - h00) * fx + (h01 - h00) * fz;
    // The far triangle is measured back from h11. With h00 = 0, h10 = h01 = 1 and h11 = 4, the
    // point (0.75, 0.75) gives 4 - 0.75 - 0.75 = 2.5. On the diagonal both formulas agree, so
    // there is no step.
    return h11 + (h01 - h11) * (1.0f - fx) + (h10 - h11) * (1.0f - fz);
}

// Normal of the triangle that HeightAt uses at this point. It is constant across the triangle and
// jumps at its edges, whereas SampleNormal averages over neighbouring samples. The cell choice and
// the split must stay the same as in HeightAt.
Vec3 Terrain::NormalAt(float x, float z) const {
    EnsureGenerated();
    float gx = math::Clamp((x - origin_.x) / spacing_, 0.0f, static_cast<float>(n_ - 1));
    float gz = math::Clamp((z - origin_.z) / spacing_, 0.0f, static_cast<float>(n_ - 1));
    int ix = std::min(static_cast<int>(gx), n_ - 2), iz = std::min(static_cast<int>(gz), n_ - 2);
    float fx = gx - ix, fz = gz - iz;
    float h00 = SampleHeight(ix, iz), h10 = SampleHeight(ix + 1, iz);
    float h01 = SampleHeight(ix, iz + 1), h11 = SampleHeight(ix + 1, iz + 1);
    float dhdx, dhdz;
    if (fx + fz <= 1.0f) {
        dhdx = (h10 - h00) / spacing_;
        dhdz = (h01 - h00) / spacing_;
    } else {
        // The far triangle has h11, h01 and h10 as corners, so its slopes come from the two cell
        // edges that meet at h11.
        dhdx = (h11 - h01) / spacing_;
        dhdz = (h11 - h10) / spacing_;
    }
    return glm::normalize(Vec3(-dhdx, 1.0f, -dhdz));
}
