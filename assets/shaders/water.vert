layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
out vec3 vWorld;

void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    gl_Position = uViewProj * w;
}
