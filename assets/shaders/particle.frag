in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform int uAdditive;
out vec4 fragColor;

void main() {
    float a = texture(uTexture, vUv).r * vColor.a;
    if (a < 0.003) discard;
    float vis = FogVisibility(length(vWorld - uCameraPos.xyz));
    if (uAdditive != 0) {
        fragColor = vec4(Finish(vColor.rgb * a * vis), 1.0);
    } else {
        vec3 c = mix(FogColour(normalize(vWorld - uCameraPos.xyz)), vColor.rgb, vis);
        fragColor = vec4(Finish(c), a);
    }
}
