// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct GLFWwindow;

namespace JX
{
    class Object;
}

// Shared helpers for tests that need a real OpenGL context (run them under
// xvfb-run -a -s "-noreset -screen 0 1280x1024x24"): fixtures that bring the context and the
// object chain up, a recorder of the GL calls the engine makes, and pixel readback.
namespace JXTest
{
    // True when an X display is named in DISPLAY.
    bool HasDisplay();
    // What a test that needs a display says when HasDisplay() is false.
    extern const char* const NoDisplayMessage;

    // Keeps every shared object loaded right now (the GL driver, once a context exists) loaded
    // until the process ends. GLFW unloads the driver at glfwTerminate; leaks it reports at exit
    // would then have no module name, and tests/lsan.supp, which names the system's GL libraries,
    // could not match them. The fixtures call it after creating their context; call it after
    // JX::Context::Create (or Window::CreateWindow) in tests that make their own.
    void KeepGlLibrariesLoaded();

    // In a build with AddressSanitizer: runs LeakSanitizer's check now (its report goes to
    // standard error) and tells whether it found a leak. Elsewhere false. For a forked child that
    // ends with _exit, which skips the check LeakSanitizer makes at exit.
    bool FindsLeaks();

    // ---------------------------------------------------------------------------------------
    // Fixtures. A test without a display fails with a message saying how to run it; it is
    // never skipped silently.

    // A window with its OpenGL 3.3 core context, made by JX::Context::Create, current for the
    // whole test. TearDown destroys the context if the test left it up.
    class GlContextTest : public ::testing::Test
    {
    protected:
        static constexpr unsigned WindowWidth = 128; //!< Window and default framebuffer size
        static constexpr unsigned WindowHeight = 128;

        void SetUp() override;
        void TearDown() override;

        // @pointer_lifetime Owned by GLFW; destroyed with the context.
        GLFWwindow* m_Window = nullptr;
    };

    // The same, plus the object chain brought up with JX::ObjectChain::Initialize(), which creates
    // the library's default entries. TearDown runs ObjectChain::TearDown() (if the chain is still
    // up) and then destroys the context, the order the window uses.
    class GlTest : public GlContextTest
    {
    protected:
        void SetUp() override;
        void TearDown() override;
    };

    // ---------------------------------------------------------------------------------------
    // The object chain's trace.

    // The objects behind the chain's head, in link order.
    std::vector<JX::Object*> ChainMembers();
    // An object's address as the chain prints it.
    std::string ObjectAddress(const JX::Object* object);
    // The line the chain writes when `object` links in / unlinks.
    std::string LinkingLine(const JX::Object* object);
    std::string UnlinkingLine(const JX::Object* object);
    // The lines the library writes when a factory registers `object` under the free name `name`.
    std::string LibraryAddedLines(const std::string& name, const JX::Object* object);

    // ---------------------------------------------------------------------------------------
    // GL call recording.

    // One GL call as a spy saw it.
    struct GlCall
    {
        GlCall() = default;
        // An expected call: the name and its integer arguments, e.g. {"glBindTexture", GL_TEXTURE_2D, 7}.
        template <typename... Integers>
        GlCall(std::string name, Integers... integers)
            : name(std::move(name)), args{static_cast<long long>(integers)...}
        {
        }

        // Name and integer arguments only; the other fields are not compared.
        bool operator==(const GlCall& other) const { return name == other.name && args == other.args; }
        bool operator!=(const GlCall& other) const { return !(*this == other); }

        std::string name;                  //!< e.g. "glBindTexture"
        std::vector<long long> args;       //!< Integer and enum arguments in order; a pointer to integers
                                           //!< adds the first value it points to after the call (0 if null)
        std::vector<double> floats;        //!< Floating-point arguments in order
        std::vector<std::string> strings;  //!< Character-string arguments, read after the call
        std::vector<const void*> pointers; //!< Any other pointer arguments
        bool hasResult = false;            //!< The function returns an integer
        long long result = 0;              //!< That integer (e.g. the name from glCreateShader)
    };

    void PrintTo(const GlCall& call, std::ostream* os);

    namespace Detail
    {
        // Used by the spies: hands a call to the active recorder. Returns where it was stored,
        // or null when no recorder is active or it is paused.
        GlCall* RecordGlCall(GlCall&& call);
        // For BufferContents: binds `buffer` to `target` and reads its first `bytes` bytes.
        void ReadBuffer(unsigned int target, long long buffer, std::size_t bytes, void* into);
    }

    // Swaps glad's function pointers (glad_glBindTexture and the other 343 functions of GL 3.3
    // core) for spies that record each call and forward it to the real function; the destructor
    // puts the real pointers back. One recorder at a time.
    // NOTE: Create it after the context: JX::Context::Create reloads glad's pointers.
    class GlCallRecorder
    {
    public:
        GlCallRecorder();
        ~GlCallRecorder();

        GlCallRecorder(const GlCallRecorder&) = delete;
        GlCallRecorder& operator=(const GlCallRecorder&) = delete;

        // Every call since construction or the last clear(), in order.
        const std::vector<GlCall>& calls() const { return m_Calls; }
        // Only the calls of the listed functions, in order.
        std::vector<GlCall> calls(std::initializer_list<std::string> names) const;
        // The names of all calls, in order.
        std::vector<std::string> names() const;
        // How often `name` was called.
        std::size_t count(const std::string& name) const;
        void clear() { m_Calls.clear(); }

        // While paused, the spies forward without recording.
        void pause() { m_Recording = false; }
        void resume() { m_Recording = true; }

    private:
        friend GlCall* Detail::RecordGlCall(GlCall&& call);

        std::vector<GlCall> m_Calls; //!< Recorded calls, oldest first
        bool m_Recording = true;     //!< False while paused
        bool m_Installed = false;    //!< This recorder swapped the pointers
    };

    // ---------------------------------------------------------------------------------------
    // Pixels.

    // Four bytes read back from a framebuffer.
    struct Pixel
    {
        Pixel() = default;
        Pixel(int r, int g, int b, int a = 255)
            : r(static_cast<unsigned char>(r)), g(static_cast<unsigned char>(g)), b(static_cast<unsigned char>(b)),
              a(static_cast<unsigned char>(a))
        {
        }

        bool operator==(const Pixel& other) const
        {
            return r == other.r && g == other.g && b == other.b && a == other.a;
        }
        bool operator!=(const Pixel& other) const { return !(*this == other); }

        unsigned char r = 0;
        unsigned char g = 0;
        unsigned char b = 0;
        unsigned char a = 0;
    };

    void PrintTo(const Pixel& pixel, std::ostream* os);

    // A rectangle of the current read framebuffer as RGBA bytes. Reading waits for GL to finish
    // (glFinish), then glReadPixels: rows come back bottom first, as GL numbers them.
    // NOTE: Needs a current context; the calls go through glad (a live recorder sees them).
    class PixelBuffer
    {
    public:
        static PixelBuffer Read(int x, int y, int width, int height);

        int width() const { return m_Width; }
        int height() const { return m_Height; }
        // The pixel at (x, y) of the rectangle, y counted from its bottom row.
        Pixel at(int x, int y) const;

    private:
        int m_Width = 0;
        int m_Height = 0;
        std::vector<unsigned char> m_Bytes; //!< Rows bottom first, four bytes per pixel
    };

    // One pixel of the current read framebuffer, (0, 0) at its bottom-left corner.
    Pixel ReadPixel(int x, int y);

    // Reads `count` values of a GL buffer, binding it to `target`.
    template <typename T>
    std::vector<T> BufferContents(unsigned int target, long long buffer, std::size_t count)
    {
        std::vector<T> values(count);
        Detail::ReadBuffer(target, buffer, count * sizeof(T), values.data());
        return values;
    }

    // "GL_VENDOR: ...", "GL_RENDERER: ..." and "GL_VERSION: ..." lines of the current context.
    std::string GlDriverInfo();
    // Prints GlDriverInfo() to standard error the first time it is called in a process.
    void PrintGlDriverInfoOnce();
}
