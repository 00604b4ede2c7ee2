// Camera-facing particle quads: per instance the centre and size, colour,
// and rotation or (for stretched sparks) the velocity.
layout(location = 0) in vec2 aCorner;        // -0.5 .. 0.5
layout(location = 4) in vec4 iCentreSize;    // xyz, w = size
layout(location = 5) in vec4 iColor;         // linear rgb, alpha
layout(location = 6) in vec4 iMotion;        // xyz velocity (stretched), w = rotation in radians

uniform int uStretch;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;

void main() {
    vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
    vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
    vec3 centre = iCentreSize.xyz;
    float size = iCentreSize.w;
    vec3 world;
    if (uStretch != 0) {
        // Long along the velocity, thin across it, facing the camera.
        vec3 vel = iMotion.xyz;
        float speed = length(vel);
        vec3 along = speed > 1e-4 ? vel / speed : up;
        vec3 toCam = normalize(uCameraPos.xyz - centre);
        vec3 across = normalize(cross(along, toCam) + vec3(1e-5));
        world = centre + along * aCorner.y * (size + speed * 0.04) + across * aCorner.x * size;
    } else {
        float c = cos(iMotion.w), s = sin(iMotion.w);
        vec2 q = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
        world = centre + (right * q.x + up * q.y) * size;
    }
    vUv = aCorner + 0.5;
    vColor = iColor;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
