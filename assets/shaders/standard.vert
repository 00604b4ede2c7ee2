// Meshes, instanced: one instance per renderer with its model matrix, colour,
// emission (w = smoothness) and texture transform (xy scale, zw offset).
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
layout(location = 10) in vec4 iUvST;

uniform vec4 uVegetation;  // x = draw distance (0: not vegetation), y = wind strength; flag 64 in FLAGS

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vEmission;

void main() {
    vec3 local = aPos;
    vec3 root = iModel[3].xyz;
#if !defined(FLAGS) || (FLAGS & 64) != 0
    if (uVegetation.x > 0.0) {
        // Grass and leaves: sway with the wind by height, shrink away near the draw distance.
        float dist = length(root - uCameraPos.xyz);
        float keep = 1.0 - smoothstep(uVegetation.x * 0.75, uVegetation.x, dist);
        local *= keep;
        float t = uCameraPos.w;
        float phase = root.x * 0.35 + root.z * 0.27;
        float bend = max(local.y, 0.0) * uVegetation.y;
        local.x += sin(t * 1.7 + phase) * 0.08 * bend;
        local.z += sin(t * 1.3 + phase * 1.3) * 0.05 * bend;
    }
#endif
    vec4 world = iModel * vec4(local, 1.0);
    vWorld = world.xyz;
    // Inverse-transpose of a rotation-and-scale matrix without forming the inverse.
    vec3 s2 = vec3(dot(iModel[0].xyz, iModel[0].xyz), dot(iModel[1].xyz, iModel[1].xyz),
                   dot(iModel[2].xyz, iModel[2].xyz));
    vNormal = mat3(iModel) * (aNormal / max(s2, vec3(1e-8)));
    vColor = aColor * iColor;
    vUv = aUv * iUvST.xy + iUvST.zw;
    vEmission = iEmission;
    gl_Position = uViewProj * world;
}
