/*
 * Turns a pair of shader files into one linked GL program and looks up its uniforms by name. Build
 * reads the texts, compiles both stages behind a shared head and links them. Only a successful
 * link replaces the program already held. It then sets the fixed block and texture bindings, which
 * the renderer's buffers and texture units have to match.
 */
#include "platform/render/GlProgram.h"

#include <vector>

#include "platform/content/AssetPaths.h"

namespace {
bool ReadShader(const std::string& file, std::string& text, std::string& error) {
    auto content = AssetPaths::ReadFile(AssetPaths::Resolve("shaders/" + file), error);
    if (!content) {
        error = "shader " + file + ": " + error;
        return false;
    }
    text = *content;
    return true;
}

GLuint Compile(GLenum stage, const std::string& source, const std::string& file, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The vector starts zeroed and holds at least one char, so an empty log still reads as a
        // terminated string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = "shader " + file + " does not compile: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const std::string& vertexFile, const std::string& fragmentFile, std::string& error,
                      const std::string& defines) {
    std::string common, vs, fs;
    if (!ReadShader("common.glsl", common, error) || !ReadShader(vertexFile, vs, error) ||
        !ReadShader(fragmentFile, fs, error))
        return false;
    const std::string head = "#version 330 core\n" + defines + "\n#line 1 1\n" + common + "\n#line 1 2\n";
    GLuint v = Compile(GL_VERTEX_SHADER, head + vs, vertexFile, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, head + fs, fragmentFile, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(p, length, nullptr, log.data());
        error = "shaders " + vertexFile + " + " + fragmentFile + " do not link: " + log.data();
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Locations belong to one linked program, so those cached from the old one must go.
    uniforms_.clear();
    // Every program shares the frame block at binding 0 and the shadow map on unit 1.
    GLuint block = glGetUniformBlockIndex(p, "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, 0);
    // glUniform1i writes to the program in use, so Build leaves this one current.
    glUseProgram(p);
    if (GLint s = glGetUniformLocation(p, "uShadowMap"); s >= 0) glUniform1i(s, 1);
    if (GLint t = glGetUniformLocation(p, "uTexture"); t >= 0) glUniform1i(t, 0);
    if (GLint n = glGetUniformLocation(p, "uNoise"); n >= 0) glUniform1i(n, 2);
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    // A missing name is cached as -1 too, which glUniform calls ignore.
    uniforms_.emplace(name, loc);
    return loc;
}
