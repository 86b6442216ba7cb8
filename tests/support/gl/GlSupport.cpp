// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "GlSupport.h"

#include "StdoutCapture.h"

#include "OpenGL/Context.h"
#include "OpenGL/ObjectChain.h"
#include "KeepLoaded.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <type_traits>
#include <utility>

// AddressSanitizer's leak checker, where the build has it (gcc says so one way, clang another).
#if defined(__SANITIZE_ADDRESS__)
#define JX_TEST_LEAK_CHECK
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JX_TEST_LEAK_CHECK
#endif
#endif
#ifdef JX_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace JXTest
{
    // Supports tests that run against a real OpenGL context: it brings the context and object
    // chain up and down, records GL calls and reads pixels back. Recording works by replacing
    // glad's function pointers with spies, one generated type per function. A spy forwards to the
    // real function first, then packs its arguments into a call record and hands that to the one
    // active recorder. That recorder is shared through a file-level pointer, so the context must
    // exist before a recorder is made, and recorders cannot overlap.
    const char* const NoDisplayMessage =
        "No X display: DISPLAY is not set. These tests need an X server (and the GL ones a real OpenGL "
        "context); run them under xvfb-run -a -s \"-noreset -screen 0 1280x1024x24\" ctest ...";

    namespace
    {
        // The recorder whose spies are installed, if any.
        GlCallRecorder* ActiveRecorder = nullptr;

        // Adds one argument to a recorded call, by its kind.
        template <typename T>
        void RecordArgument(GlCall& call, T value)
        {
            // Sorts by type at compile time. char is tested before the integral types because it
            // is one of them. Pointers to integers are followed, so glGenTextures(1, &id) records
            // 1 and then the generated name; pointers to floats, void or other pointers are stored
            // as addresses only.
            if constexpr (std::is_pointer_v<T>)
            {
                using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
                if constexpr (std::is_same_v<Pointee, char>)
                    call.strings.push_back(value != nullptr ? std::string(value) : std::string());
                else if constexpr (std::is_integral_v<Pointee>)
                    call.args.push_back(value != nullptr ? static_cast<long long>(*value) : 0);
                else
                    call.pointers.push_back(reinterpret_cast<const void*>(value));
            }
            else if constexpr (std::is_floating_point_v<T>)
                call.floats.push_back(static_cast<double>(value));
            else
                call.args.push_back(static_cast<long long>(value));
        }

        // The spy for one glad function pointer: records the call after forwarding it, so that
        // out-parameters (generated names, statuses, info logs) show their results.
        template <typename Function, Function* Slot>
        struct Spy;

        // Splits the function pointer type into result and parameters. Because Slot is part of the
        // type, two GL functions with the same signature still get their own Real and Name.
        template <typename R, typename... A, R (**Slot)(A...)>
        struct Spy<R (*)(A...), Slot>
        {
            static inline R (*Real)(A...) = nullptr;
            static inline const char* Name = nullptr;

            static R Call(A... args)
            {
                if constexpr (std::is_void_v<R>)
                {
                    Real(args...);
                    record(args...);
                }
                else
                {
                    R result = Real(args...);
                    // The pointer leads into the recorder's list and is used at once, before
                    // another call can be added and move it. It is null while recording is paused.
                    GlCall* call = record(args...);
                    // Other results, such as the pointer from glMapBuffer, are passed on but not
                    // recorded.
                    if constexpr (std::is_integral_v<R> || std::is_enum_v<R>)
                    {
                        if (call != nullptr)
                        {
                            call->hasResult = true;
                            call->result = static_cast<long long>(result);
                        }
                    }
                    return result;
                }
            }

            static GlCall* record(A... args)
            {
                if (ActiveRecorder == nullptr)
                    return nullptr;
                GlCall call;
                call.name = Name;
                (RecordArgument(call, args), ...);
                return Detail::RecordGlCall(std::move(call));
            }

            static void Install(const char* name)
            {
                Name = name;
                // The real pointer must be saved before the slot is overwritten. Installing twice
                // would save the spy itself and make it call itself forever, which the
                // constructor's check for an active recorder prevents. A slot that is null stays
                // null.
                Real = *Slot;
                if (Real != nullptr)
                    *Slot = &Call;
            }

            static void Restore()
            {
                // A null Real means that Install left this slot alone, so there is nothing to put
                // back.
                if (Real != nullptr)
                    *Slot = Real;
                Real = nullptr;
            }
        };

        // Each spy is a different type; plain function pointers let one table hold them all.
        struct SpyEntry
        {
            const char* name;
            void (*install)(const char*);
            void (*restore)();
        };

// For glBindTexture this yields the text "glBindTexture" and the spy for glad_glBindTexture. The #
// and ## operators take the argument unexpanded, so glad's own macros of the same names do not
// interfere.
#define JXTEST_GL_FUNCTION(function)                                        \
    {#function, &Spy<decltype(glad_##function), &glad_##function>::Install, \
     &Spy<decltype(glad_##function), &glad_##function>::Restore},

        const SpyEntry SpyEntries[] = {
#include "GlFunctions.inc"
        };

#undef JXTEST_GL_FUNCTION
    }

    GlCall* Detail::RecordGlCall(GlCall&& call)
    {
        if (ActiveRecorder == nullptr || !ActiveRecorder->m_Recording)
            return nullptr;
        ActiveRecorder->m_Calls.push_back(std::move(call));
        // Valid only until the next recorded call or clear(), since the vector may reallocate or
        // be emptied.
        return &ActiveRecorder->m_Calls.back();
    }

    void Detail::ReadBuffer(unsigned int target, long long buffer, std::size_t bytes, void* into)
    {
        // The buffer stays bound to `target` afterwards, replacing whatever was bound there.
        glBindBuffer(target, static_cast<GLuint>(buffer));
        glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), into);
    }

    std::string ObjectAddress(const JX::Object* object)
    {
        std::ostringstream text;
        text << static_cast<const void*>(object);
        return text.str();
    }

    std::string LinkingLine(const JX::Object* object)
    {
        return LogLine("DEBUG", "ObjectChain", "Linking in: " + ObjectAddress(object));
    }

    std::string UnlinkingLine(const JX::Object* object)
    {
        return LogLine("DEBUG", "ObjectChain", "Unlinking: " + ObjectAddress(object));
    }

    std::string LibraryAddedLines(const std::string& name, const JX::Object* object)
    {
        // The order matters, as the lines form one string: the failed lookup, then the link into
        // the chain, then the registration.
        return LogLine("WARNING", "ObjectLibrary", "Object " + name + " could not be found in the library!") +
               LinkingLine(object) +
               LogLine("DEBUG", "ObjectLibrary", "Object " + name + " has been added to the library!");
    }

    void KeepGlLibrariesLoaded()
    {
        JX::Detail::KeepLoadedLibrariesLoaded();
    }

    bool FindsLeaks()
    {
#ifdef JX_TEST_LEAK_CHECK
        // The recoverable check reports leaks without ending the process, and returns nonzero when
        // it found some.
        return __lsan_do_recoverable_leak_check() != 0;
#else
        return false;
#endif
    }

    bool HasDisplay()
    {
        const char* display = std::getenv("DISPLAY");
        // An empty DISPLAY counts as unset.
        return display != nullptr && display[0] != '\0';
    }

    void GlContextTest::SetUp()
    {
        // A failed ASSERT returns from SetUp, so no context is attempted without a display.
        ASSERT_TRUE(HasDisplay()) << NoDisplayMessage;
        ASSERT_TRUE(JX::Context::Create(&m_Window, "JX GL test", JX::Vector2u(WindowWidth, WindowHeight)))
            << "Could not create an OpenGL 3.3 core context on DISPLAY=" << std::getenv("DISPLAY")
            << " (GLFW's reason is the engine's log line above)";
        ASSERT_NE(m_Window, nullptr);
        // Has to follow the creation of the context, as only libraries loaded by then are kept.
        KeepGlLibrariesLoaded();
    }

    void GlContextTest::TearDown()
    {
        // A test may have destroyed the context itself.
        if (JX::Context::GetIsInitialized())
            JX::Context::Destroy();
    }

    void GlTest::SetUp()
    {
        GlContextTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the chain would be initialised with no context.
        if (HasFatalFailure())
            return;
        JX::ObjectChain::Initialize();
    }

    void GlTest::TearDown()
    {
        // The chain goes down first, while the context is still up.
        if (JX::ObjectChain::GetIsInitialized())
            JX::ObjectChain::TearDown();
        // EXPECT rather than ASSERT, so that the context is destroyed even when this check fails.
        EXPECT_EQ(JX::ObjectChain::GetHead(), nullptr);
        GlContextTest::TearDown();
    }

    // Enums appear as decimal numbers: binding texture 7 to GL_TEXTURE_2D prints
    // glBindTexture(3553, 7). Arguments kept in `pointers` are not printed.
    void PrintTo(const GlCall& call, std::ostream* os)
    {
        *os << call.name << "(";
        for (std::size_t i = 0; i < call.args.size(); ++i)
            *os << (i == 0 ? "" : ", ") << call.args[i];
        *os << ")";
        if (!call.floats.empty())
        {
            *os << " floats(";
            for (std::size_t i = 0; i < call.floats.size(); ++i)
                *os << (i == 0 ? "" : ", ") << call.floats[i];
            *os << ")";
        }
        for (const std::string& text : call.strings)
            *os << " \"" << text << "\"";
        if (call.hasResult)
            *os << " -> " << call.result;
    }

    GlCallRecorder::GlCallRecorder()
    {
        // A second recorder leaves m_Installed false, so its destructor does not remove the spies
        // of the first one.
        if (ActiveRecorder != nullptr)
        {
            ADD_FAILURE() << "A GlCallRecorder is already recording; only one can swap glad's pointers";
            return;
        }
        // This one pointer stands for the whole table: while it is null, glad has not loaded the
        // functions.
        if (glad_glBindTexture == nullptr)
            ADD_FAILURE() << "GlCallRecorder created before the GL entry points were loaded: nothing is recorded";
        for (const SpyEntry& entry : SpyEntries)
            entry.install(entry.name);
        ActiveRecorder = this;
        m_Installed = true;
    }

    GlCallRecorder::~GlCallRecorder()
    {
        if (!m_Installed)
            return;
        // Runs only for the recorder that installed the spies, and gives each replaced slot its
        // saved pointer back.
        for (const SpyEntry& entry : SpyEntries)
            entry.restore();
        ActiveRecorder = nullptr;
    }

    // The result follows the order of the calls, not of `names`, and holds copies, so a later
    // clear() does not affect it.
    std::vector<GlCall> GlCallRecorder::calls(std::initializer_list<std::string> names) const
    {
        std::vector<GlCall> selected;
        for (const GlCall& call : m_Calls)
        {
            if (std::find(names.begin(), names.end(), call.name) != names.end())
                selected.push_back(call);
        }
        return selected;
    }

    std::vector<std::string> GlCallRecorder::names() const
    {
        std::vector<std::string> result;
        result.reserve(m_Calls.size());
        for (const GlCall& call : m_Calls)
            result.push_back(call.name);
        return result;
    }

    std::size_t GlCallRecorder::count(const std::string& name) const
    {
        return static_cast<std::size_t>(
            std::count_if(m_Calls.begin(), m_Calls.end(), [&](const GlCall& call) { return call.name == name; }));
    }

    void PrintTo(const Pixel& pixel, std::ostream* os)
    {
        *os << "Pixel(r=" << +pixel.r << ", g=" << +pixel.g << ", b=" << +pixel.b << ", a=" << +pixel.a << ")";
    }

    PixelBuffer PixelBuffer::Read(int x, int y, int width, int height)
    {
        PixelBuffer buffer;
        // Negative sizes become 0, which gives an empty buffer and a read of no pixels.
        buffer.m_Width = std::max(width, 0);
        buffer.m_Height = std::max(height, 0);
        // A 2 x 3 rectangle takes 2 * 3 * 4 = 24 bytes. They start at zero and stay so if GL
        // rejects the read.
        buffer.m_Bytes.assign(static_cast<std::size_t>(buffer.m_Width) * buffer.m_Height * 4, 0);
        glFinish();
        // Four bytes per pixel keep every row aligned whatever the pack alignment.
        glReadPixels(x, y, buffer.m_Width, buffer.m_Height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.m_Bytes.data());
        return buffer;
    }

    Pixel PixelBuffer::at(int x, int y) const
    {
        // Fails the test but lets it go on with an all-zero pixel, instead of indexing past the
        // bytes.
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        {
            ADD_FAILURE() << "Pixel (" << x << ", " << y << ") lies outside the " << m_Width << " x " << m_Height
                          << " buffer";
            return Pixel();
        }
        // In a buffer 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. The cast makes
        // the product std::size_t rather than int.
        const std::size_t offset = (static_cast<std::size_t>(y) * m_Width + x) * 4;
        return Pixel(m_Bytes[offset], m_Bytes[offset + 1], m_Bytes[offset + 2], m_Bytes[offset + 3]);
    }

    Pixel ReadPixel(int x, int y)
    {
        // The rectangle is a single pixel, so its own coordinates are (0, 0) wherever it was read.
        return PixelBuffer::Read(x, y, 1, 1).at(0, 0);
    }

    std::string GlDriverInfo()
    {
        const auto text = [](GLenum name) {
            const GLubyte* value = glGetString(name);
            // glGetString returns null on an error, and a std::string must not be built from null.
            return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string("(unknown)");
        };
        return "GL_VENDOR: " + text(GL_VENDOR) + "\nGL_RENDERER: " + text(GL_RENDERER) +
               "\nGL_VERSION: " + text(GL_VERSION) + "\n";
    }

    void PrintGlDriverInfoOnce()
    {
        // Shared by all callers in the process, so fixtures can call this for each test and still
        // print once.
        static bool printed = false;
        if (printed)
            return;
        printed = true;
        std::cerr << GlDriverInfo() << std::flush;
    }

    std::vector<JX::Object*> ChainMembers()
    {
        std::vector<JX::Object*> members;
        // Starts behind the head, which is therefore not in the result. The list is a snapshot
        // that later linking or unlinking does not update, and it does not own the objects.
        for (JX::Object* object = JX::ObjectChain::GetNext(JX::ObjectChain::GetHead()); object != nullptr;
             object = JX::ObjectChain::GetNext(object))
            members.push_back(object);
        return members;
    }
}
