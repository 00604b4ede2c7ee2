/*
 * Stores build results as raw bytes and reads them back. Load and Save must keep the same field
 * order and widths; a change to either needs a new format version. Load fills a local result and
 * hands it over only when every tile was read.
 */
#include "platform/navigation/NavMeshCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/navigation/NavMesh.h"

namespace {

// Has no closing zero, so it is compared by length.
constexpr char MAGIC[8] = {'F', 'L', 'N', 'A', 'V', 'M', 'S', 'H'};
// Keeps a damaged byte count from causing a huge allocation.
constexpr uint32_t MAX_TILE_BYTES = 64u << 20;

template <class T>
bool Read(std::istream& in, T& v) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof(T)));
}

template <class T>
void Write(std::ostream& out, const T& v) {
    out.write(reinterpret_cast<const char*>(&v), sizeof(T));
}

}  // namespace

// The key is padded to 16 hex digits: 255 gives navmesh-00000000000000ff.bin.
std::string NavMeshCache::FileFor(const std::string& folder, uint64_t key) {
    char name[64];
    std::snprintf(name, sizeof(name), "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return (std::filesystem::path(folder) / name).string();
}

bool NavMeshCache::Load(const std::string& path, uint64_t key, NavBuildResult& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char magic[8];
    uint32_t version = 0, tileCount = 0;
    uint64_t fileKey = 0;
    NavBuildResult r;
    int32_t polygons = 0;
    // The tests run in file order, since each Read moves the stream on.
    if (!in.read(magic, 8) || std::memcmp(magic, MAGIC, 8) != 0 || !Read(in, version) ||
        version != NavMesh::FORMAT_VERSION || !Read(in, fileKey) || fileKey != key || !Read(in, r.params) ||
        !Read(in, polygons) || !Read(in, tileCount))
        return false;
    if (tileCount > static_cast<uint32_t>(r.params.maxTiles)) return false;
    r.polygons = polygons;
    for (uint32_t i = 0; i < tileCount; ++i) {
        NavTile t;
        uint32_t bytes = 0;
        // Zero bytes means damage, as the builder leaves empty tiles out.
        if (!Read(in, t.x) || !Read(in, t.y) || !Read(in, bytes) || bytes == 0 || bytes > MAX_TILE_BYTES)
            return false;
        t.data.resize(bytes);
        if (!in.read(reinterpret_cast<char*>(t.data.data()), bytes)) return false;
        r.tiles.push_back(std::move(t));
    }
    out = std::move(r);
    return true;
}

bool NavMeshCache::Save(const std::string& path, uint64_t key, const NavBuildResult& result,
                        std::string& error) {
    std::error_code ec;
    // The result is not checked here: a missing folder shows when the file is opened.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
        out.write(MAGIC, 8);
        // Must stay as wide as the uint32_t that Load reads.
        Write(out, NavMesh::FORMAT_VERSION);
        Write(out, key);
        Write(out, result.params);
        Write(out, static_cast<int32_t>(result.polygons));
        Write(out, static_cast<uint32_t>(result.tiles.size()));
        for (const NavTile& t : result.tiles) {
            Write(out, t.x);
            Write(out, t.y);
            Write(out, static_cast<uint32_t>(t.data.size()));
            out.write(reinterpret_cast<const char*>(t.data.data()),
                      static_cast<std::streamsize>(t.data.size()));
        }
        // Buffered write errors may only show after the flush.
        out.flush();
        if (!out) {
            error = "cannot write " + temp;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename " + temp + ": " + ec.message();
        // Overwrites ec, so the message is composed first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
