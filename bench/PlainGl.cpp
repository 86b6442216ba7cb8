// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "PlainGl.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdio>

namespace PlainGl
{
    namespace
    {
        // The engine's default shaders, byte for byte where it matters to the compiler.
        constexpr const char* ColoredVertex = R"(#version 330 core
layout (location = 0) in vec2 vertexPosition;
uniform mat4 u_projectionMatrix;
uniform mat4 u_modelMatrix;
void main(){ gl_Position = u_projectionMatrix * u_modelMatrix * vec4(vertexPosition.x, vertexPosition.y, 0.0, 1.0); }
)";
        constexpr const char* ColoredFragment = R"(#version 330 core
out vec4 FragColor;
uniform vec4 u_color;
void main() { FragColor = u_color; }
)";
        // The unit texture coordinate is scaled by the zw of u_textureSource and shifted by its
        // xy, so the uniform picks a rectangle of the texture. With (0, 0, 1, 1) it passes through
        // unchanged; with (0.5, 0, 0.5, 1) a coordinate of 0 to 1 across would read the right
        // half.
        constexpr const char* TexturedVertex = R"(#version 330 core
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
)";
        constexpr const char* TexturedFragment = R"(#version 330 core
out vec4 FragColor;
in vec2 TexCoord;
uniform sampler2D u_texture0;
uniform vec4 u_color;
void main() { FragColor = texture(u_texture0, TexCoord) * u_color; }
)";

        // The projection and model matrices of a draw, each set with the program made current
        // first, as the engine does.
        void SetMatrices(GLuint program, GLint projectionLocation, const glm::mat4& projection, GLint modelLocation,
                         const glm::mat4& model)
        {
            glUseProgram(program);
            // glUniform* writes to whichever program is current, so the program must be bound
            // before the location means anything. GL_FALSE leaves the matrix untransposed, since
            // glm already stores it by columns as GL expects.
            glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, glm::value_ptr(projection));
            glUseProgram(program);
            glUniformMatrix4fv(modelLocation, 1, GL_FALSE, glm::value_ptr(model));
        }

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
            // A shader attached to a program is only marked for deletion here and goes away with
            // the program, so deleting the program later is enough to release all three objects.
            glDeleteShader(vertex);
            glDeleteShader(fragment);
            return program;
        }
    }

    bool InitGlfw()
    {
#ifdef GLFW_PLATFORM
        // Init hints are read by glfwInit, so this has to come before it. The guard lets the code
        // build with GLFW headers that do not define the platform hint.
        glfwInitHint(GLFW_PLATFORM, GLFW_PLATFORM_X11);
#endif
        return glfwInit() == GLFW_TRUE;
    }

    namespace
    {
        // An icon in the three sizes the emulator's window takes (their pixels do not matter). Not
        // only for likeness: on Debian 12's libX11 and libxcb every event poll of a window that has
        // had one set costs some 900 instructions less (one socket read and one reply check fewer),
        // so a floor without it would lie above the emulator.
        void SetIcon(GLFWwindow* window)
        {
            // One zeroed array serves all three images: it is sized for the largest, 48 x 48 x 4 =
            // 9216 bytes, and the smaller ones read only its first 1024 and 4096 bytes.
            static unsigned char pixels[48 * 48 * 4];
            GLFWimage icons[] = {{16, 16, pixels}, {32, 32, pixels}, {48, 48, pixels}};
            glfwSetWindowIcon(window, 3, icons);
        }
    }

    GLFWwindow* OpenWindow(const char* title, int swapInterval)
    {
        if (!InitGlfw())
        {
            std::fprintf(stderr, "glfwInit failed: is there an X display?\n");
            return nullptr;
        }
        // Window hints affect only windows created afterwards, so they must be set between
        // glfwInit and glfwCreateWindow.
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        GLFWwindow* window = glfwCreateWindow(Width, Height, title, nullptr, nullptr);
        if (window == nullptr)
        {
            std::fprintf(stderr, "glfwCreateWindow failed\n");
            glfwTerminate();
            return nullptr;
        }
        // The loader, the blend state and the swap interval all act on the current context, so
        // this must precede them.
        glfwMakeContextCurrent(window);
        if (gladLoadGL(glfwGetProcAddress) == 0)
        {
            std::fprintf(stderr, "gladLoadGL failed\n");
            // Terminating GLFW also destroys the window just created, so the failure path needs no
            // separate destroy call.
            glfwTerminate();
            return nullptr;
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glfwSwapInterval(swapInterval);
        // Last, as the emulator sets its own once its window is up.
        SetIcon(window);
        return window;
    }

    // Needs a current context with its GL entry points loaded. The result holds plain GL names, so
    // copies of a Scene refer to the same objects and only one of them should be passed to
    // Destroy.
    Scene Build()
    {
        Scene scene;
        scene.colored = BuildProgram(ColoredVertex, ColoredFragment);
        scene.textured = BuildProgram(TexturedVertex, TexturedFragment);

        // The four corners of the unit square serve both as positions and as texture coordinates.
        // The indices make two counter-clockwise triangles, (0,0) (1,0) (0,1) and (0,1) (1,0)
        // (1,1), sharing the diagonal.
        const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
        const int indices[] = {0, 1, 2, 2, 1, 3};
        glGenVertexArrays(1, &scene.quad);
        glGenBuffers(3, scene.buffers);
        // Bound first because the vertex array records the attribute pointers and the element
        // buffer set below; a draw then needs only this one bind.
        glBindVertexArray(scene.quad);
        glBindBuffer(GL_ARRAY_BUFFER, scene.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glEnableVertexAttribArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, scene.buffers[2]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        // The pointer call captures the buffer bound at that moment, so attribute 1 reads
        // buffers[2] while attribute 0 keeps buffers[0]. The stride of 8 is two 4-byte floats.
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glEnableVertexAttribArray(1);

        glGenFramebuffers(1, &scene.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
        glGenTextures(1, &scene.texture);
        glBindTexture(GL_TEXTURE_2D, scene.texture);
        // Null data allocates the storage without filling it; Redraw clears it before drawing
        // cells.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width, Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The default minifying filter uses mipmaps, and with only level 0 present the texture
        // would be incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // A location is -1 when the linked program has no such active uniform, and GL silently
        // ignores sets to -1.
        scene.projection = glGetUniformLocation(scene.colored, "u_projectionMatrix");
        scene.model = glGetUniformLocation(scene.colored, "u_modelMatrix");
        scene.color = glGetUniformLocation(scene.colored, "u_color");
        scene.screenProjection = glGetUniformLocation(scene.textured, "u_projectionMatrix");
        scene.screenModel = glGetUniformLocation(scene.textured, "u_modelMatrix");
        scene.screenSource = glGetUniformLocation(scene.textured, "u_textureSource");
        scene.screenSampler = glGetUniformLocation(scene.textured, "u_texture0");
        scene.screenColor = glGetUniformLocation(scene.textured, "u_color");
        return scene;
    }

    // The context must still be current, so call this before the window is deleted. Resetting the
    // scene zeroes its names, which GL's delete calls ignore, so a second call deletes nothing.
    void Destroy(Scene& scene)
    {
        glDeleteFramebuffers(1, &scene.framebuffer);
        glDeleteTextures(1, &scene.texture);
        glDeleteBuffers(3, scene.buffers);
        glDeleteVertexArrays(1, &scene.quad);
        glDeleteProgram(scene.colored);
        glDeleteProgram(scene.textured);
        scene = Scene();
    }

    void DrawCell(const Scene& scene, const glm::mat4& view, int x, int y)
    {
        glm::mat4 place(1.0f);
        // glm indexes by column, so the fourth column is the translation: cell (3, 5) moves the
        // unit quad to cover 3 to 4 across and 5 to 6 up.
        place[3] = glm::vec4(static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f);
        // A program is made current before every uniform call and the draw, as the engine does.
        SetMatrices(scene.colored, scene.projection, view, scene.model, place);
        glUseProgram(scene.colored);
        glUniform4f(scene.color, 1.0f, 1.0f, 1.0f, 1.0f);
        glUseProgram(scene.colored);
        glBindVertexArray(scene.quad);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    }

    void Redraw(const Scene& scene, GLFWwindow* window, int quads)
    {
        // The display buffer: bound, its viewport, cleared to opaque black.
        glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
        glViewport(0, 0, Width, Height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        // Cells in the front end's order: rows from the top, each from the left.
        const glm::mat4 view =
            glm::ortho(0.0f, static_cast<float>(Columns), 0.0f, static_cast<float>(Rows), -1.0f, 1.0f);
        // The projection has y pointing up, so rows are flipped: i = 0 lands at (0, 31), i = 64 at
        // (0, 30) and i = 2047 at (63, 0). Beyond that the row wraps, and i = 2048 is at (0, 31)
        // again.
        for (int i = 0; i < quads; ++i)
            DrawCell(scene, view, i % Columns, Rows - 1 - i / Columns % Rows);

        // Presentation: the buffer's texture as one quad over the window (same aspect, no bars).
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The viewport belongs to the context, not to the framebuffer, so it is set again after
        // the switch.
        glViewport(0, 0, Width, Height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const glm::mat4 screen =
            glm::ortho(0.0f, static_cast<float>(Width), 0.0f, static_cast<float>(Height), -1.0f, 1.0f);
        // Stretches the unit quad to 512 x 256 units, which the projection above maps onto the
        // whole window.
        const glm::mat4 area =
            glm::scale(glm::mat4(1.0f), glm::vec3(static_cast<float>(Width), static_cast<float>(Height), 1.0f));
        SetMatrices(scene.textured, scene.screenProjection, screen, scene.screenModel, area);
        glUseProgram(scene.textured);
        // The whole texture, unflipped: both the texture's rows and the quad's y run upwards from
        // the bottom.
        glUniform4f(scene.screenSource, 0.0f, 0.0f, 1.0f, 1.0f);
        glUseProgram(scene.textured);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene.texture);
        glUseProgram(scene.textured);
        // The sampler takes a texture unit's index, not a texture name; 0 matches GL_TEXTURE0,
        // where the buffer's texture is bound.
        glUniform1i(scene.screenSampler, 0);
        glUseProgram(scene.textured);
        // White leaves the texels as they are, and since the buffer was cleared to alpha 1 and
        // cells are drawn with alpha 1, blending replaces what the window held.
        glUniform4f(scene.screenColor, 1.0f, 1.0f, 1.0f, 1.0f);
        glUseProgram(scene.textured);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene.texture);
        glBindVertexArray(scene.quad);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        glfwSwapBuffers(window);
    }
}
