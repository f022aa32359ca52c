/*
 * Turns a pair of GLSL sources into one linked program and sends uniform values to it by name.
 * Build compiles both stages, links them and only then replaces the old program, so a failed
 * rebuild leaves the previous one in place. The setters reach a location through Uniform, which
 * remembers its lookups. They write to whichever program is in use, so Use has to come before
 * them.
 */
#include "render/GlShader.h"

#include <glm/gtc/type_ptr.hpp>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace render {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports counts the closing zero and is 0 for an empty log; one zero byte is
    // kept even then, so the text reads as an empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(const std::string& name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        eng::Log::Error(eng::Cat("Shader ", name, (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)"),
                                 " did not compile: ", InfoLog(s, false)));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    name_ = name;
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages have been compiled by now, so one failed build logs the errors of both; a stage
    // that did compile is freed here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        eng::Log::Error(eng::Cat("Shader ", name, " did not link: ", InfoLog(p, true)));
        glDeleteProgram(p);
        return false;
    }
    if (program_) glDeleteProgram(program_);
    program_ = p;
    // Locations belong to one linked program; the old ones could name other uniforms in the new
    // one.
    uniforms_.clear();
    return true;
}

GLint GlShader::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint loc = glGetUniformLocation(program_, name);
    // A location of -1 is stored too, and GL ignores writes to it.
    uniforms_.emplace(name, loc);
    return loc;
}

void GlShader::Set(const char* name, const eng::Matrix4& m) {
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

void GlShader::Set(const char* name, const glm::mat3& m) {
    glUniformMatrix3fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace render
