// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "ChildProcess.h"
#include "GlSupport.h"
#include "ImageFiles.h"
#include "ScratchDirectory.h"
#include "StdoutCapture.h"
#include "Surroundings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using JXTest::ChildProcess;

namespace
{
    // What a sanitizer prints when it finds something; the sanitized build also fails the
    // exit status, the normal one may only show it here.
    void ExpectNoSanitizerReport(const std::string& errors)
    {
        for (const char* marker : {"Sanitizer", "runtime error"})
            EXPECT_EQ(errors.find(marker), std::string::npos) << errors;
    }

    // Runs the engine program in `mode` to its end and checks that it ended cleanly: status 0,
    // its "finished" line, no error line, no sanitizer report. Returns its standard output.
    std::string RunToItsEnd(const std::string& mode)
    {
        ChildProcess program(JX_ENGINE_PROGRAM, {mode});
        EXPECT_TRUE(program.wait(120)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), 0) << program.errors();
        const std::string output = program.output();
        EXPECT_NE(output.find(mode + " finished\n"), std::string::npos) << output;
        EXPECT_EQ(output.find("ERROR::"), std::string::npos) << output;
        ExpectNoSanitizerReport(program.errors());
        return output;
    }
}

// The static clean-up runs after main returns: after the window deleted a library shader
// (the least that leaves a name behind a deleted object), and after library objects deleted
// by the window, by a polygon and by a plain delete, with names renewed by a second engine.
TEST(EngineProcess, RunsToItsEndAfterNamedObjectsWereDeleted)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    for (const std::string mode : {"screen-shader", "shutdown"})
    {
        SCOPED_TRACE(mode);
        const std::string output = RunToItsEnd(mode);
        EXPECT_EQ(output.find("already in library"), std::string::npos) << output;
    }
}

// The object model's exit cases, each a whole program run to its end: defaults that lost their
// names (to another kind, to a replacement of a released one, to a chain started again),
// objects the library no longer names deleted by hand, and objects still in use at exit.
TEST(EngineProcess, RunsToItsEndWhateverBecameOfTheLibrarysObjects)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    for (const std::string mode : {"default-name-taken", "default-unlinked-replaced",
                                   "default-name-taken-chain-restart", "unnamed-deleted", "live-at-exit"})
    {
        SCOPED_TRACE(mode);
        const std::string output = RunToItsEnd(mode);
        EXPECT_EQ(output.find("GL call at exit"), std::string::npos) << output;
    }
}

// The executable's directory is found whole, also beyond the lengths of fixed buffers.
TEST(EngineProcess, FindsItsDirectoryUnderAPathOfAnyLength)
{
    JXTest::ScratchDirectory root("jx-process");
    ASSERT_FALSE(root.path().empty());
    for (std::size_t length : {0u, 600u, 1500u})
    {
        SCOPED_TRACE(length);
        std::filesystem::path directory = root.path();
        directory /= "l" + std::to_string(length);
        while (directory.string().size() < length)
            directory /= std::string(100, 'd');
        std::filesystem::create_directories(directory);
        const std::filesystem::path copy = directory / "jx_engine_program";
        std::filesystem::copy_file(JX_ENGINE_PROGRAM, copy);

        ChildProcess program(copy.string(), {"working-directory"});
        ASSERT_TRUE(program.wait(60));
        EXPECT_EQ(program.exitStatus(), 0) << program.errors();
        EXPECT_EQ(program.output(), directory.string() + "/\n");
        ExpectNoSanitizerReport(program.errors());
    }
}

// A program hands the engine's readers absolute paths to files outside its own directory, and
// relative ones to files beside it, with its current directory elsewhere: both load, with no
// error line. Before, the executable's directory was put in front of the absolute ones too.
TEST(EngineProcess, LoadsFilesByAbsolutePathAndRelativeToItsDirectory)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    JXTest::ScratchDirectory programDirectory("jx-process-program");
    JXTest::ScratchDirectory filesDirectory("jx-process-files");
    ASSERT_FALSE(programDirectory.path().empty());
    ASSERT_FALSE(filesDirectory.path().empty());
    const std::string program = programDirectory.path("jx_engine_program");
    std::filesystem::copy_file(JX_ENGINE_PROGRAM, program);

    const char* vertex =
        "#version 330 core\nlayout (location = 0) in vec2 p;\nvoid main() { gl_Position = "
        "vec4(p, 0.0, 1.0); }\n";
    const char* fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    for (const JXTest::ScratchDirectory* directory : {&programDirectory, &filesDirectory})
    {
        ASSERT_TRUE(JXTest::WritePng(directory->path("picture.png"), 3, 2, 4, std::vector<unsigned char>(24, 200)));
        directory->write("a.vert", vertex);
        directory->write("a.frag", fragment);
    }

    struct Case
    {
        const char* what;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"absolute, outside the program's directory",
         {filesDirectory.path("picture.png"), filesDirectory.path("a.vert"), filesDirectory.path("a.frag")}},
        {"relative to the program's directory", {"picture.png", "a.vert", "a.frag"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"load-files"};
        arguments.insert(arguments.end(), c.paths.begin(), c.paths.end());
        ChildProcess child(program, arguments);
        ASSERT_TRUE(child.wait(60)) << child.describe();
        EXPECT_EQ(child.exitStatus(), 0) << child.describe();
        const std::string output = child.output();
        EXPECT_NE(output.find("image 3x2, texture 3x2, shader valid\n"), std::string::npos) << output;
        EXPECT_EQ(output.find("ERROR::"), std::string::npos) << output;
        ExpectNoSanitizerReport(child.errors());
    }
}

// A driver that offers less than OpenGL 3.3 core gets no context, and GLFW goes down again; one
// that offers 3.3 and no more is enough. Mesa's MESA_GL_VERSION_OVERRIDE plays such a driver.
TEST(EngineProcess, TheContextNeedsOpenGl33CoreAndNoMore)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    const std::string failed = JXTest::LogLine("ERROR", "Context", "Failed to create GLFW window");
    struct Case
    {
        const char* version;
        bool refused;
        std::string line;
    };
    const Case cases[] = {
        {"3.3", false, "created 1, window 1, version 3.3, GLFW up\n"},
        {"3.2", true, "created 0, window 0, version 0.0, GLFW down\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        ChildProcess program(JX_ENGINE_PROGRAM, {"context"}, {std::string("MESA_GL_VERSION_OVERRIDE=") + c.version});
        ASSERT_TRUE(program.wait(60)) << program.describe();
        EXPECT_EQ(program.exitStatus(), 0) << program.describe();
        // The program's line comes last, after whatever the engine logged.
        const std::string output = program.output();
        const std::size_t previous = output.size() > 1 ? output.rfind('\n', output.size() - 2) : std::string::npos;
        EXPECT_EQ(output.substr(previous == std::string::npos ? 0 : previous + 1), c.line);
        // The failure is said, and only then.
        EXPECT_EQ(output.find(failed) != std::string::npos, c.refused) << output;
        ExpectNoSanitizerReport(program.errors());
    }
}

#ifdef JX_SHOWCASE
// What the engine does where a program meets the outside, every engine program gets: the
// showcase, which uses the engine as any program would, shows it.
namespace
{
    // Sanitizer builds start several times slower.
    constexpr double ShowcaseSeconds = 60;

    const std::string ClosingLine = JXTest::LogLine("INFO", "Showcase", "Closing");
}

// Standard descriptors closed at start are /dev/null, never its X connection, and it runs its
// frames and ends as with them open.
TEST(Showcase, RunsAsUsualWithStandardDescriptorsClosed)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    for (const std::vector<int>& closed : {std::vector<int>{1}, std::vector<int>{0, 1, 2}})
    {
        const std::string redirections = JXTest::Closing(closed);
        SCOPED_TRACE(redirections);
        // Enough frames to look at its descriptors while it runs.
        ChildProcess showcase("/bin/sh", JXTest::ThroughShell(redirections, JX_SHOWCASE, {"--frames", "240"}));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(ShowcaseSeconds);
        while (!JXTest::HoldsASocket(showcase.pid()) && showcase.running() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(JXTest::HoldsASocket(showcase.pid())) << "it never connected to the X server";
        for (const int descriptor : closed)
            EXPECT_EQ(JXTest::DescriptorTarget(showcase.pid(), descriptor), "/dev/null") << "descriptor " << descriptor;

        ASSERT_TRUE(showcase.wait(ShowcaseSeconds)) << "it did not end after its frames";
        EXPECT_EQ(showcase.exitStatus(), 0);
    }
}

// SIGINT, SIGTERM and SIGHUP close its window as the close button does; after its own shutdown
// it ends by the signal.
TEST(Showcase, StopSignalsEndItAfterItsShutdown)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    JXTest::UseDefaultStopSignals();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(strsignal(signal));
        ChildProcess showcase(JX_SHOWCASE, {});
        ASSERT_TRUE(showcase.waitForOutput("Escape quits", ShowcaseSeconds)) << showcase.errors();
        ASSERT_TRUE(JXTest::SendSignal(showcase.pid(), signal));
        ASSERT_TRUE(showcase.wait(ShowcaseSeconds)) << "it did not end after the signal";
        EXPECT_EQ(showcase.exitStatus(), 128 + signal) << showcase.errors();
        const std::string output = showcase.output();
        EXPECT_NE(output.find(ClosingLine), std::string::npos) << output;
        EXPECT_EQ(output.find("ERROR::"), std::string::npos) << output;
        EXPECT_EQ(output.back(), '\n');
        EXPECT_EQ(showcase.errors(), "");
    }
}

// Without a window GLFW's reason stands before the engine's line, and nothing is leaked.
TEST(Showcase, SaysWhyItHasNoWindow)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    struct Case
    {
        std::vector<std::string> environment;
        const char* reason;
    };
    const Case cases[] = {
        {{"DISPLAY", "WAYLAND_DISPLAY"}, "X11: The DISPLAY environment variable is missing"},
        {{"MESA_GL_VERSION_OVERRIDE=3.2"}, "GLX: Failed to create context: GLXBadFBConfig"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        ChildProcess showcase(JX_SHOWCASE, {}, c.environment);
        ASSERT_TRUE(showcase.wait(ShowcaseSeconds));
        EXPECT_EQ(showcase.exitStatus(), 1);
        EXPECT_EQ(JXTest::WithoutGlfwErrorCodes(showcase.output()),
                  JXTest::GlfwErrorLine(c.reason) +
                      JXTest::LogLine("ERROR", "Context", "Failed to create GLFW window"));
        EXPECT_EQ(showcase.errors(), "");
    }
}
#endif
