// Water: moving wave normals from the noise, sky reflection by Fresnel, sun glints.
in vec3 vWorld;
uniform sampler2D uNoise;
uniform vec3 uDeep;
uniform vec3 uShallow;
uniform float uOpacity;
uniform float uWaveScale;
out vec4 fragColor;

vec3 SkyColour(vec3 d) {
    float y = max(d.y, 0.0);
    return mix(uSkyHorizon.rgb, uSkyZenith.rgb, pow(y, 0.55)) * uSkyParams.w;
}

void main() {
    float t = uCameraPos.w;
    vec2 p = vWorld.xz;
    vec2 a = texture(uNoise, p * 0.05 + vec2(t * 0.010, t * 0.006)).rg;
    vec2 b = texture(uNoise, p * 0.13 - vec2(t * 0.014, -t * 0.011)).gb;
    vec2 slope = ((a - 0.5) * 0.6 + (b - 0.5) * 0.4) * uWaveScale;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));

    vec3 toEye = uCameraPos.xyz - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    float fresnel = 0.02 + 0.98 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 body = mix(uShallow, uDeep, clamp(dist * 0.01, 0.0, 1.0));
    vec3 lit = body * (Ambient(vec3(0, 1, 0)) + uSunColor.rgb * max(uSunDir.y, 0.0) * 0.6);
    vec3 r = reflect(-v, n);
    vec3 c = mix(lit, SkyColour(r), fresnel);
    float glint = pow(max(dot(r, uSunDir.xyz), 0.0), 300.0) * 6.0;
    c += uSunColor.rgb * glint;
    float alpha = mix(uOpacity, 1.0, fresnel);
    fragColor = vec4(Finish(ApplyFog(c, vWorld)), alpha);
}
