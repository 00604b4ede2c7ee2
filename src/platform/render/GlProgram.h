#pragma once
// Internal (GL): one linked shader program built from assets/shaders. Every
// stage gets "#version 330 core", the given defines and common.glsl first.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with `error` naming the file and the compiler's message.
    bool Build(const std::string& vertexFile, const std::string& fragmentFile, std::string& error,
               const std::string& defines = "");
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name);
    GLuint Id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};
