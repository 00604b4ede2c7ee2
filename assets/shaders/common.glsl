// Shared by every scene shader: the per-camera frame block, colour handling,
// ambient light, sun and point lights, shadows and fog. Colours inside the
// shaders are linear; Finish() tone-maps and encodes for the screen.
layout(std140) uniform Frame {
    mat4 uView;
    mat4 uProj;
    mat4 uViewProj;
    mat4 uShadowMatrix;     // world -> shadow map texture space (0..1)
    vec4 uCameraPos;        // xyz, w = time in s
    vec4 uSunDir;           // xyz towards the sun, w = 1 with shadows
    vec4 uSunColor;         // rgb x intensity, w = shadow strength
    vec4 uAmbientSky;
    vec4 uAmbientEquator;
    vec4 uAmbientGround;
    vec4 uFogColor;         // rgb, w = density per m (0 = no fog)
    vec4 uShadowParams;     // x = 1 / map size, y = filter taps, z = depth bias, w = shadow distance
    vec4 uPointPos[8];      // xyz, w = range
    vec4 uPointColor[8];    // rgb x intensity, w = cos of the spot half angle (-2 for point lights)
    vec4 uPointDir[8];      // spot direction
    ivec4 uCounts;          // x = point lights
    vec4 uSkyZenith;
    vec4 uSkyHorizon;
    vec4 uSkyGround;
    vec4 uSkySun;           // rgb, w = cos of the sun disc radius
    vec4 uSkyParams;        // x = glow, y = cloud cover, z = stars, w = exposure
    vec4 uCloudColor;
    vec4 uScreen;           // xy = viewport size in pixels, z = exposure, w = film grain
    vec4 uShadowTexel;      // x = m of world per shadow-map texel
};

uniform sampler2DShadow uShadowMap;

// Colours are encoded with a gamma of 2 (squares and square roots: cheap on a
// software rasteriser, and close enough to the display's 2.2).
vec3 ToLinear(vec3 c) { return c * c; }

// Filmic curve (fitted ACES), then display gamma.
vec3 Finish(vec3 c) {
    c *= uScreen.z;
    c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
    return sqrt(c);
}

vec3 Ambient(vec3 n) {
    float y = n.y;
    vec3 up = mix(uAmbientEquator.rgb, uAmbientSky.rgb, smoothstep(0.0, 1.0, max(y, 0.0)));
    vec3 down = mix(uAmbientEquator.rgb, uAmbientGround.rgb, smoothstep(0.0, 1.0, max(-y, 0.0)));
    return y >= 0.0 ? up : down;
}

// A software renderer runs both sides of a branch, so a lookup it must skip is
// compiled out: NO_SHADOWS builds a program for what lies beyond the shadows' reach,
// HARD_SHADOWS / SOFT_SHADOWS one for a single tap / four (else the taps decide).
float ShadowAt(vec3 worldPos, vec3 n) {
#ifdef NO_SHADOWS
    return 1.0;
#endif
    if (uSunDir.w < 0.5) return 1.0;
    float dist = length(worldPos - uCameraPos.xyz);
    if (dist > uShadowParams.w) return 1.0;
    // Push the lookup off the surface along its normal by a texel or two (more at
    // grazing sun), so curved surfaces do not shadow themselves in stripes.
    float ndl = clamp(dot(n, uSunDir.xyz), 0.0, 1.0);
    vec3 p = worldPos + n * uShadowTexel.x * (1.0 + 2.0 * (1.0 - ndl));
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float z = s.z - uShadowParams.z;
    float lit;
#if defined(HARD_SHADOWS)
    lit = texture(uShadowMap, vec3(s.xy, z));
#else
#ifndef SOFT_SHADOWS
    if (uShadowParams.y < 2.0) {
        lit = texture(uShadowMap, vec3(s.xy, z));
    } else
#endif
    {
        float t = uShadowParams.x * 1.2;
        lit = texture(uShadowMap, vec3(s.xy + vec2(-t, -t), z));
        lit += texture(uShadowMap, vec3(s.xy + vec2(t, -t), z));
        lit += texture(uShadowMap, vec3(s.xy + vec2(-t, t), z));
        lit += texture(uShadowMap, vec3(s.xy + vec2(t, t), z));
        lit *= 0.25;
    }
#endif
    // Fade out towards the end of the shadow distance instead of a hard edge.
    float fade = smoothstep(uShadowParams.w * 0.8, uShadowParams.w, dist);
    return mix(lit, 1.0, fade);
}

vec3 PointLights(vec3 albedo, vec3 n, vec3 worldPos) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uCounts.x; ++i) {
        vec3 d = uPointPos[i].xyz - worldPos;
        float range = uPointPos[i].w;
        float dist = length(d);
        if (dist >= range) continue;
        vec3 l = d / max(dist, 1e-4);
        float x = dist / range;
        float att = clamp(1.0 - x * x, 0.0, 1.0);
        att = att * att / (1.0 + 25.0 * x * x);
        if (uPointColor[i].w > -1.5) {
            float c = dot(-l, uPointDir[i].xyz);
            att *= smoothstep(uPointColor[i].w, mix(uPointColor[i].w, 1.0, 0.3), c);
        }
        sum += uPointColor[i].rgb * albedo * max(dot(n, l), 0.0) * att;
    }
    return sum;
}

// Lit colour of a matte surface (the ground): hemisphere ambient, sun with shadow, nearby lights.
vec3 ShadeMatte(vec3 albedo, vec3 n, vec3 worldPos, float shadow) {
    float ndl = max(dot(n, uSunDir.xyz), 0.0);
    float lit = mix(1.0 - uSunColor.w, 1.0, shadow);
    vec3 ambient = Ambient(n) * mix(0.8, 1.0, shadow);
    return albedo * (ambient + uSunColor.rgb * ndl * lit) + PointLights(albedo, n, worldPos);
}

// Lit colour of a surface: hemisphere ambient, sun with shadow and a highlight, nearby lights.
vec3 Shade(vec3 albedo, vec3 n, vec3 worldPos, float smoothness, float shadow) {
    vec3 v = normalize(uCameraPos.xyz - worldPos);
    vec3 l = uSunDir.xyz;
    float ndl = max(dot(n, l), 0.0);
    float lit = mix(1.0 - uSunColor.w, 1.0, shadow);
    vec3 h = normalize(v + l);
    float power = exp2(10.0 * smoothness + 1.0);
    float highlight = pow(max(dot(n, h), 0.0), power) * smoothness * (power + 8.0) / 50.0;
    vec3 direct = uSunColor.rgb * (albedo * ndl + vec3(highlight * ndl)) * lit;
    // Ambient occlusion of sorts: surfaces in shadow also lose a little sky light.
    vec3 ambient = Ambient(n) * albedo * mix(0.8, 1.0, shadow);
    return ambient + direct + PointLights(albedo, n, worldPos);
}

// Fog towards its colour, warmed where the view looks into the sun.
vec3 FogColour(vec3 viewDir) {
    float s = max(dot(viewDir, uSunDir.xyz), 0.0);
    s *= s;
    s *= s;
    s *= s;
    return mix(uFogColor.rgb, uFogColor.rgb + uSunColor.rgb * 0.25, s);
}

// Exponential-squared fog, as the bots' sight test reckons it: exp(-(density × distance)²).
float FogVisibility(float dist) {
    float x = uFogColor.w * dist;
    return exp(-x * x);
}

// Fog thins out with height (by a third every 100 m): haze lies in the valleys,
// and looking down from a hill the ground stays clear.
float FogVisibilityAt(vec3 worldPos) {
    float height = max(0.5 * (worldPos.y + uCameraPos.y), 0.0);
    return FogVisibility(length(worldPos - uCameraPos.xyz) * exp(-height / 250.0));
}

vec3 ApplyFog(vec3 c, vec3 worldPos) {
    vec3 d = worldPos - uCameraPos.xyz;
    return mix(FogColour(d / max(length(d), 1e-4)), c, FogVisibilityAt(worldPos));
}
