#pragma once
// Geometry as the game builds it in code: one vertex per index into parallel
// arrays, triangles as index triples. Winding: a triangle (a, b, c) faces the
// side cross(b - a, c - a) points to, which in this left-handed world means
// clockwise when seen from its front (the renderer culls the back).
//
// Optional arrays are empty or have one entry per vertex. Skinned meshes add
// four bone indices and weights per vertex (weights summing to 1); the rigid
// renderer ignores them, a skinned renderer reads them with its bone palette.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct MeshData {
    std::vector<Vec3> positions;  // m, in the mesh's own space
    std::vector<Vec3> normals;    // unit; RecalculateNormals() fills them
    std::vector<Rgba> colors;     // multiplied with the material colour; white when empty
    std::vector<Vec2> uvs;        // texture coordinates, (0, 0) bottom-left
    std::vector<uint32_t> indices;
    std::vector<std::array<uint8_t, 4>> boneIndices;  // skinning: bones per vertex
    std::vector<Vec4> boneWeights;                    // skinning: weight of each of those bones
    math::Bounds bounds;   // RecalculateBounds() fits it; may be set larger on purpose (never culled)
    bool dynamic = false;  // rewritten often (decals): the renderer streams it instead of keeping it
    // Flat quads laid on surfaces, four vertices each (decals): drawn by the decal
    // pass, which shrinks and drops far and back-facing quads whole.
    bool decalQuads = false;
    long drawnIndices = -1;  // only this many leading indices are drawn (-1: all)

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    bool IsSkinned() const { return !boneWeights.empty(); }

    // Area-weighted vertex normals from the triangles (shared vertices smooth, split ones stay hard).
    void RecalculateNormals();
    void RecalculateBounds();
    // Appends `other` moved by `transform`, with its vertex colours multiplied by `tint`
    // (other's missing colours count as white). Builds composite models from parts.
    void Append(const MeshData& other, const Mat4& transform = Mat4(1.0f), Rgba tint = {});
    // Fills every vertex colour with `color`.
    void SetColor(Rgba color);
    // False with `error` when array sizes disagree or an index points past the vertices.
    bool Validate(std::string& error) const;
};
