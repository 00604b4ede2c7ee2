// Ground colour from slope, height and noise: grass on the flat (patches of
// dry grass), worn dirt, rock on steep slopes, sand just above the water.
in vec3 vWorld;
in vec3 vNormal;

uniform sampler2D uNoise;  // tiling noise: r broad, g medium, b fine, a grain
uniform vec3 uGrass;
uniform vec3 uDryGrass;
uniform vec3 uDirt;
uniform vec3 uRock;
uniform vec3 uSand;
uniform float uWaterHeight;

out vec4 fragColor;

void main() {
    vec3 n = normalize(vNormal);
    vec2 p = vWorld.xz;
    float broad = texture(uNoise, p * 0.004).r;
    float medium = texture(uNoise, p * 0.03).g;
    float fine = texture(uNoise, p * 0.25).b;
    float grain = texture(uNoise, p * 1.7).a;

    vec3 grass = mix(uGrass, uDryGrass, smoothstep(0.42, 0.68, broad * 0.7 + medium * 0.3));
    grass *= 0.82 + 0.3 * fine;
    // Worn dirt in medium patches and on gentle slopes.
    float slope = 1.0 - n.y;
    float dirtAmount = smoothstep(0.66, 0.82, medium + slope * 0.6 + (fine - 0.5) * 0.25) * 0.85;
    vec3 ground = mix(grass, uDirt * (0.85 + 0.3 * fine), dirtAmount);
    // Rock where it is steep, the edge broken up by noise.
    float rockAmount = smoothstep(0.28, 0.4, slope + (medium - 0.5) * 0.15);
    vec3 rock = uRock * (0.75 + 0.4 * fine) * (0.9 + 0.2 * medium);
    ground = mix(ground, rock, rockAmount);
    // Sand from the waterline up to about 1.5 m.
    float sandAmount = 1.0 - smoothstep(0.8, 1.6, vWorld.y - uWaterHeight + (medium - 0.5) * 0.8);
    ground = mix(ground, uSand * (0.9 + 0.15 * fine), sandAmount * (1.0 - rockAmount));
    ground *= 0.92 + 0.16 * grain;

    float shadow = ShadowAt(vWorld, n);
    vec3 c = ShadeMatte(ground, n, vWorld, shadow);
    fragColor = vec4(Finish(ApplyFog(c, vWorld)), 1.0);
}
