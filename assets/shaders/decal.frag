flat in vec4 vColor;  // one value a quad: nothing to interpolate
flat in vec4 vFog;
in vec2 vUv;

uniform sampler2D uTexture;

out vec4 fragColor;

void main() {
    vec4 t = texture(uTexture, vUv);
    float alpha = vColor.a * t.a;
    if (alpha < 0.02) discard;
    vec3 c = mix(vFog.rgb, vColor.rgb * ToLinear(t.rgb), vFog.a);
    fragColor = vec4(Finish(c), alpha);
}
