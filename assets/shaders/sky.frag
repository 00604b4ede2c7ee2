// The sky: gradient, sun disc and glow, a cloud layer, stars at night, and the
// fog colour hazing the horizon so distant ground meets the sky.
in vec3 vRay;
uniform sampler2D uNoise;
out vec4 fragColor;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    vec3 d = normalize(vRay);
    float y = d.y;
    vec3 zenith = uSkyZenith.rgb, horizon = uSkyHorizon.rgb, ground = uSkyGround.rgb;
    vec3 c = y >= 0.0 ? mix(horizon, zenith, pow(clamp(y, 0.0, 1.0), 0.55))
                      : mix(horizon, ground, smoothstep(0.0, 0.2, -y));

    // Sun: disc plus a wide soft glow.
    vec3 l = uSunDir.xyz;
    float cosA = dot(d, l);
    float disc = smoothstep(uSkySun.w - 0.00004, uSkySun.w + 0.00004, cosA) * smoothstep(-0.02, 0.02, y);
    float glow = pow(max(cosA, 0.0), 12.0) * 0.35 + pow(max(cosA, 0.0), 200.0) * 0.8;
    c += uSkySun.rgb * glow * uSkyParams.x;

    // Clouds on a far plane above, thinned towards the horizon.
    if (y > 0.0 && uSkyParams.y > 0.0) {
        vec2 uv = d.xz / (y + 0.12) * 0.6 + vec2(uCameraPos.w * 0.0015, uCameraPos.w * 0.0007);
        float n = texture(uNoise, uv * 0.35).r * 0.6 + texture(uNoise, uv * 1.1).g * 0.3 +
                  texture(uNoise, uv * 3.0).b * 0.1;
        float lo = 0.7 - uSkyParams.y * 0.4;
        float cover = smoothstep(lo, lo + 0.18, n);
        cover *= smoothstep(0.0, 0.25, y);
        vec3 cloud = uCloudColor.rgb * (0.75 + 0.35 * n) + uSkySun.rgb * pow(max(cosA, 0.0), 6.0) * 0.3;
        c = mix(c, cloud, cover * 0.85);
        disc *= 1.0 - cover;
    }
    c += uSkySun.rgb * disc * 4.0;

    // Stars above the horizon (only in the night's program).
#ifdef STARS
    if (uSkyParams.z > 0.0 && y > 0.0) {
        vec3 q = d * 300.0;
        vec3 cell = floor(q);
        float h = Hash(cell);
        // A small round point inside some cells.
        vec3 centre = cell + 0.5 + (vec3(Hash(cell + 1.0), Hash(cell + 2.0), Hash(cell + 3.0)) - 0.5) * 0.5;
        float r = length(q - centre);
        float star = step(0.993, h) * (0.3 + 0.7 * Hash(cell + 7.0)) * smoothstep(0.35, 0.0, r);
        float twinkle = 0.75 + 0.25 * sin(uCameraPos.w * 2.0 + h * 60.0);
        c += vec3(star * twinkle * uSkyParams.z) * smoothstep(0.0, 0.2, y);
    }
#endif

    c *= uSkyParams.w;
    // Haze: the fog's colour near the horizon, stronger in thick fog.
    float haze = clamp(uFogColor.w * 180.0, 0.0, 1.0) * (1.0 - smoothstep(0.0, 0.12, abs(y)));
    if (uFogColor.w > 0.0) c = mix(c, FogColour(d), haze);
    fragColor = vec4(Finish(c), 1.0);
}
