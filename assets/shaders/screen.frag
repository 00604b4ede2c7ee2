// Over a finished picture: a flat tint (underwater, flashes) or film grain.
in vec2 vUv;
uniform vec4 uTint;    // straight alpha
uniform float uGrain;  // 0..1
uniform float uTime;
out vec4 fragColor;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
    if (uGrain > 0.0) {
        float n = Hash(floor(gl_FragCoord.xy) + fract(uTime * 7.13) * 311.0);
        fragColor = vec4(vec3(n), uGrain * 0.35);
    } else {
        fragColor = uTint;
    }
}
