// One full-screen redraw of the emulator's display (run under xvfb-run -a -s "-screen 0 1280x1024x24"):
// beginFrame, 2048 unit quads through Window::draw(Polygon&) with the default coloured shader,
// endFrame; against a plain GL loop that makes the same GL calls in the same context, with
// the uniform locations looked up once and the matrices built inline.
#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/RenderTexture.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdio>

namespace
{
    constexpr int Quads = 2048; // every pixel of the 64 x 32 display lit

    JX::Window* Window = nullptr;

    void BM_EngineRedraw(benchmark::State& state)
    {
        JX::Polygon pixel(JX::RenderTexture::DefaultVertexArray, false);
        for (auto _ : state)
        {
            Window->beginFrame();
            for (int i = 0; i < Quads; ++i)
            {
                pixel.position = JX::Vector2f(static_cast<float>(i % 64), static_cast<float>(i / 64));
                Window->draw(pixel);
            }
            Window->endFrame();
        }
        glFinish();
        state.SetItemsProcessed(state.iterations() * Quads);
    }
    BENCHMARK(BM_EngineRedraw)->Unit(benchmark::kMillisecond);

    // The same GL objects the engine builds, made by hand.
    struct PlainScene
    {
        GLuint colored = 0;
        GLuint textured = 0;
        GLuint quad = 0;
        GLuint buffers[3] = {};
        GLuint framebuffer = 0;
        GLuint texture = 0;
    };

    GLuint BuildProgram(const char* vertexSource, const char* fragmentSource)
    {
        const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
        glShaderSource(vertex, 1, &vertexSource, nullptr);
        glCompileShader(vertex);
        const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(fragment, 1, &fragmentSource, nullptr);
        glCompileShader(fragment);
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        return program;
    }

    PlainScene BuildPlainScene()
    {
        PlainScene scene;
        scene.colored = BuildProgram(R"(#version 330 core
layout (location = 0) in vec2 vertexPosition;
uniform mat4 u_projectionMatrix;
uniform mat4 u_modelMatrix;
void main(){ gl_Position = u_projectionMatrix * u_modelMatrix * vec4(vertexPosition.x, vertexPosition.y, 0.0, 1.0); }
)",
                                     R"(#version 330 core
out vec4 FragColor;
uniform vec4 u_color;
void main() { FragColor = u_color; }
)");
        scene.textured = BuildProgram(R"(#version 330 core
layout (location = 0) in vec2 vertexPosition;
layout (location = 1) in vec2 textureCoordinate;
uniform mat4 u_projectionMatrix;
uniform mat4 u_modelMatrix;
uniform vec4 u_textureSource;
out vec2 TexCoord;
void main(){
    gl_Position = u_projectionMatrix * u_modelMatrix * vec4(vertexPosition.x, vertexPosition.y, 0.0, 1.0);
    TexCoord = vec2(textureCoordinate.x * u_textureSource.z + u_textureSource.x,
                    textureCoordinate.y * u_textureSource.w + u_textureSource.y);
}
)",
                                      R"(#version 330 core
out vec4 FragColor;
in vec2 TexCoord;
uniform sampler2D u_texture0;
uniform vec4 u_color;
void main() { FragColor = texture(u_texture0, TexCoord) * u_color; }
)");

        const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
        const int indices[] = {0, 1, 2, 2, 1, 3};
        glGenVertexArrays(1, &scene.quad);
        glGenBuffers(3, scene.buffers);
        glBindVertexArray(scene.quad);
        glBindBuffer(GL_ARRAY_BUFFER, scene.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glEnableVertexAttribArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, scene.buffers[2]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glEnableVertexAttribArray(1);

        glGenFramebuffers(1, &scene.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
        glGenTextures(1, &scene.texture);
        glBindTexture(GL_TEXTURE_2D, scene.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 512, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return scene;
    }

    void BM_PlainGlRedraw(benchmark::State& state)
    {
        PlainScene scene = BuildPlainScene();
        GLFWwindow* handle = glfwGetCurrentContext();
        const GLint projection = glGetUniformLocation(scene.colored, "u_projectionMatrix");
        const GLint model = glGetUniformLocation(scene.colored, "u_modelMatrix");
        const GLint color = glGetUniformLocation(scene.colored, "u_color");
        const GLint screenProjection = glGetUniformLocation(scene.textured, "u_projectionMatrix");
        const GLint screenModel = glGetUniformLocation(scene.textured, "u_modelMatrix");
        const GLint screenSource = glGetUniformLocation(scene.textured, "u_textureSource");
        const GLint screenSampler = glGetUniformLocation(scene.textured, "u_texture0");
        const GLint screenColor = glGetUniformLocation(scene.textured, "u_color");

        for (auto _ : state)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
            glViewport(0, 0, 512, 256);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            for (int i = 0; i < Quads; ++i)
            {
                const glm::mat4 view = glm::ortho(0.0f, 64.0f, 0.0f, 32.0f, -1.0f, 1.0f);
                glm::mat4 place(1.0f);
                place[3] = glm::vec4(static_cast<float>(i % 64), static_cast<float>(i / 64), 0.0f, 1.0f);
                glUseProgram(scene.colored);
                glUniformMatrix4fv(projection, 1, GL_FALSE, glm::value_ptr(view));
                glUseProgram(scene.colored);
                glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(place));
                glUseProgram(scene.colored);
                glUniform4f(color, 1.0f, 1.0f, 1.0f, 1.0f);
                glUseProgram(scene.colored);
                glBindVertexArray(scene.quad);
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
            }

            // Presentation, as the window does it.
            int width = 0;
            int height = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glfwGetWindowSize(handle, &width, &height);
            glViewport(0, 0, width, height);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            const glm::mat4 screen =
                glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
            const glm::mat4 area = glm::scale(glm::mat4(1.0f), glm::vec3(512.0f, 256.0f, 1.0f));
            glUseProgram(scene.textured);
            glUniformMatrix4fv(screenProjection, 1, GL_FALSE, glm::value_ptr(screen));
            glUseProgram(scene.textured);
            glUniformMatrix4fv(screenModel, 1, GL_FALSE, glm::value_ptr(area));
            glUseProgram(scene.textured);
            glUniform4f(screenSource, 0.0f, 0.0f, 1.0f, 1.0f);
            glUseProgram(scene.textured);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, scene.texture);
            glUseProgram(scene.textured);
            glUniform1i(screenSampler, 0);
            glUseProgram(scene.textured);
            glUniform4f(screenColor, 1.0f, 1.0f, 1.0f, 1.0f);
            glUseProgram(scene.textured);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, scene.texture);
            glBindVertexArray(scene.quad);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
            glfwSwapBuffers(handle);
        }
        glFinish();
        state.SetItemsProcessed(state.iterations() * Quads);

        glDeleteFramebuffers(1, &scene.framebuffer);
        glDeleteTextures(1, &scene.texture);
        glDeleteBuffers(3, scene.buffers);
        glDeleteVertexArrays(1, &scene.quad);
        glDeleteProgram(scene.colored);
        glDeleteProgram(scene.textured);
    }
    BENCHMARK(BM_PlainGlRedraw)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Window = JX::Window::CreateWindow("Redraw", JX::Vector2u(512, 256), JX::Vector2u(512, 256),
                                      JX::Vector2f(64.0f, 32.0f), true);
    if (Window == nullptr)
    {
        std::fprintf(stderr, "No window: run under xvfb-run -a -s \"-screen 0 1280x1024x24\"\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Window;
    return 0;
}
