in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vEmission;

uniform sampler2D uTexture;
// 1 textured, 2 lit, 4 receives shadows, 8 additive, 16 double-sided, 32 matte; a
// program built for one combination has them as a constant, so the rest compiles out.
#ifdef FLAGS
const int uFlags = FLAGS;
#else
uniform int uFlags;
#endif

out vec4 fragColor;

void main() {
    vec4 base = vColor;
    if ((uFlags & 1) != 0) {
        vec4 t = texture(uTexture, vUv);
        base *= vec4(ToLinear(t.rgb), t.a);
    }
    vec3 n = normalize(vNormal);
    if ((uFlags & 16) != 0 && !gl_FrontFacing) n = -n;
    vec3 c = base.rgb;
    if ((uFlags & 2) != 0) {
        float shadow = (uFlags & 4) != 0 ? ShadowAt(vWorld, n) : 1.0;
        c = (uFlags & 32) != 0 ? ShadeMatte(base.rgb, n, vWorld, shadow) : Shade(base.rgb, n, vWorld, vEmission.w, shadow);
    }
    c += vEmission.rgb;
    if ((uFlags & 8) != 0) {
        // Additive glows fade into fog rather than towards its colour.
        c *= FogVisibility(length(vWorld - uCameraPos.xyz)) * base.a;
        fragColor = vec4(Finish(c), 1.0);
    } else {
        fragColor = vec4(Finish(ApplyFog(c, vWorld)), base.a);
    }
}
