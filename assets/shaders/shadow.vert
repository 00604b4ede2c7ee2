// Depth from the sun, instanced like the standard shader.
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 iModel;

uniform mat4 uLightViewProj;
uniform vec4 uVegetation;

void main() {
    vec3 local = aPos;
    if (uVegetation.x > 0.0) {
        float dist = length(iModel[3].xyz - uCameraPos.xyz);
        local *= 1.0 - smoothstep(uVegetation.x * 0.75, uVegetation.x, dist);
    }
    gl_Position = uLightViewProj * (iModel * vec4(local, 1.0));
}
