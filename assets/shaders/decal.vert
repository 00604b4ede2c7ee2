// Decals: flat quads laid on surfaces, all of one kind in one draw. A quad
// shrinks into its centre as it gets small on screen and is dropped whole
// (every corner moved outside the view, so the clipper rejects it before any
// triangle setup) once it would cover less than a couple of pixels, or when it
// faces away from the camera (the renderer leaves most such quads out before
// they reach the GPU; this settles the rest). A decal is small and flat, so its light, shadow
// and fog are reckoned once at its centre, here, and the pixels only blend
// the picture.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aCentre;  // the quad's centre, the same on its four corners
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;

uniform vec2 uDecalPixels;  // x = screen pixels per radian, y = pixels under which a quad is dropped

flat out vec4 vColor;  // the kind's colour times the light, alpha faded (the same on all four corners)
flat out vec4 vFog;    // rgb = fog colour, a = how much of the decal shows through the fog
out vec2 vUv;

void main() {
    vec3 centre = (iModel * vec4(aCentre.xyz, 1.0)).xyz;
    vec3 corner = (iModel * vec4(aPos, 1.0)).xyz;
    vec3 normal = normalize(mat3(iModel) * aNormal);
    vec3 toEye = uCameraPos.xyz - centre;
    float dist = max(length(toEye), 1e-3);
    float pixels = length(corner - centre) * uDecalPixels.x / dist;
    float keep = smoothstep(uDecalPixels.y, 2.0 * uDecalPixels.y, pixels);
    vUv = aUv;
    if (keep <= 0.0 || dot(normal, toEye) <= 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        vColor = vec4(0.0);
        vFog = vec4(0.0);
        return;
    }
    vec3 light = ShadeMatte(vec3(1.0), normal, centre, ShadowAt(centre, normal));
    vColor = vec4(iColor.rgb * light, iColor.a * keep);
    vFog = vec4(FogColour(-toEye / dist), FogVisibilityAt(centre));
    gl_Position = uViewProj * vec4(centre + (corner - centre) * keep, 1.0);
}
