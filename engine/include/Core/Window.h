// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Color.h"
#include "Core/InputManager.h"
#include "Core/Logger.h"
#include "Core/Shapes.h"
#include "Core/Timer.h"
#include "Core/Vector.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

struct GLFWwindow;
// GLFW's own declarations, repeated so that getShouldClose and update can be inline without this
// header pulling in GLFW's, which would decide for every includer which GL header comes with it.
extern "C" int glfwWindowShouldClose(GLFWwindow* window);
extern "C" void glfwPollEvents();

namespace JX
{
    namespace Detail
    {
        /// The first of SIGINT, SIGTERM and SIGHUP that came while a window is being made or open,
        /// 0 before. Set by the engine's handler on whichever thread the signal lands on (the GL
        /// driver runs threads of its own), so atomic and lock-free; read by getShouldClose.
        extern std::atomic<int> CloseSignal;
    }

    class Canvas;
    class Image;
    class Object;
    class Shader;
    struct Polygon;
    struct Sprite;

    /// The application's one window and its frame cycle. Creating it brings the engine up
    /// (context, input, object chain with the default entries, display buffer); deleting it
    /// takes the engine down. All drawing goes into the display buffer, presented letterboxed.
    /// Every member other than the static ones is used on the thread that created the window.
    class Window
    {
    public:
        /// Each returns a reference to Instance: the existing window if there is one (arguments
        /// ignored), the new window, or null when no window and context could be created (after
        /// the log line; the engine is then left down).
        ///
        /// `size` is the window's size in screen coordinates; `resolution` the display buffer's
        /// size in pixels (the window's size when not given); `coordinateScale` the world units
        /// the display buffer spans (the window's size when not given). With `keepAspectRatio`
        /// the display buffer keeps the ratio of `size` when the window is resized, with black bars.
        /// @pointer_lifetime The caller deletes the window when the application ends.
        /// @{
        static Window*& CreateWindow(std::string title, Vector2u size, bool keepAspectRatio);
        static Window*& CreateWindow(std::string title, Vector2u size, Vector2u resolution, bool keepAspectRatio);
        static Window*& CreateWindow(std::string title, Vector2u size, Vector2u resolution, Vector2f coordinateScale,
                                     bool keepAspectRatio);
        /// @}
        /// The window, or null when there is none.
        /// @pointer_lifetime Owned by whoever created it; null again once it is deleted.
        static Window*& GetInstance();
        /// The application id of every window created after the call: the ID of the program's
        /// desktop entry, its file name without ".desktop" (for example "org.example.Game"), so
        /// that task bars and docks show the window under the entry's name and icon. On X11 and
        /// XWayland it is the window's class, both parts of WM_CLASS (give the entry the same
        /// StartupWMClass, or none); on native Wayland (GLFW 3.4 and later) the app id of its
        /// toplevel; GLFW 3.3 has no Wayland app id. Empty, the default, leaves GLFW's own: on X11
        /// the window's title as its class. A window that exists already keeps its id.
        static void SetApplicationId(std::string applicationId);
        /// The id SetApplicationId gave last; empty at first.
        static const std::string& GetApplicationId();
        /// When SIGINT, SIGTERM or SIGHUP asked the window to close (see getShouldClose), flushes
        /// standard output and ends the process by that signal, so that its parent (a shell) sees
        /// it was stopped by it; returns at once otherwise. Call it after deleting the window: it
        /// answers for the window deleted last.
        static void RaiseCloseSignal();

        /// Display buffer, owned screen shader, object chain, context, in that order.
        ~Window();

        Window(const Window&) = delete;            ///< The one window is never copied.
        Window& operator=(const Window&) = delete; ///< The one window is never copied.

        /// Polls events, measures the frame and refreshes the input edges; returns the frame time in seconds.
        float update();
        /// Clears the display buffer to the clear colour and binds it.
        void beginFrame();
        /// Draws into the display buffer, in its world coordinates, as RenderTexture's draws of the
        /// same names do. Call between beginFrame() and endFrame().
        /// @{
        void draw(const Sprite& sprite);
        void draw(const Polygon& polygon);
        void draw(Canvas* canvas);
        void drawLine(Vector2f from, Vector2f to, float thickness, Color color);
        /// @}
        /// Presents the display buffer and swaps the buffers, waiting for the display's refresh.
        void endFrame();

        /// Camera of the display buffer: its coordinate scale, offset, zoom and zoom pivot, as
        /// RenderTexture's accessors of the same names.
        /// @{
        Vector2f getOffset() const;
        void setOffset(Vector2f offset);
        void addOffset(Vector2f delta);
        Vector2f getCoordinateScale() const;
        void setCoordinateScale(Vector2f coordinateScale);
        float getScale() const;
        void setScale(float scale);
        Vector2f getScaleCenter() const;
        void setScaleCenter(Vector2f scaleCenter);
        /// @}
        /// The cursor in the display buffer's world coordinates.
        Vector2f getMouseWorldPosition() const;
        /// The cursor in framebuffer pixels from the bottom-left corner: the units of
        /// getViewportRect. GLFW gives it in screen coordinates from the top-left, which differ
        /// from pixels on a scaled display (a Wayland output at scale 2 has two pixels to a unit).
        Vector2<double> getMousePixelPosition() const;

        /// Sets the title bar's text.
        void setTitle(std::string title);
        /// The window's framebuffer in pixels: getSize() times the display's scale. Presentation
        /// and the viewport rectangle use these.
        Vector2i getFramebufferSize() const;
        /// The window's size and position in screen coordinates (GLFW's), as every window size
        /// and position of this class; on a native Wayland window the position reads as (0, 0)
        /// and setting it does nothing.
        /// @{
        Vector2i getSize() const;
        void setSize(Vector2i size);
        Vector2i getPosition() const;
        void setPosition(Vector2i position);
        /// @}
        /// Whether the window was asked to close (its close button, setShouldClose, or SIGINT,
        /// SIGTERM or SIGHUP from the start of its creation on, which this window cannot take
        /// back; a window created later starts without it); the main loop's condition. From the
        /// start of CreateWindow until the window is deleted the engine handles those three
        /// signals unless they were ignored or handled already at that start; a second one ends
        /// the process at once, as does one after the window was deleted.
        /// @{
        bool getShouldClose() const;
        void setShouldClose(bool shouldClose);
        /// @}
        /// Most pixels setIcon takes, all images together: 1024 x 1024. The X server carries the
        /// icon in one window property, whose size it limits.
        static constexpr std::size_t MaxIconPixels = std::size_t{1} << 20;
        /// The icon that the window system shows for the window (title bar, task bar, window
        /// switcher). Several images are sizes of one picture for it to choose from, such as 16,
        /// 32 and 48 pixels square; the images are copied and stay the caller's. Each is read as
        /// getPixel reads it, y from the top (load files with `flipVertically` true, as textures
        /// do), its channels filled in as getPixel fills them, without transparency unless it
        /// has alpha. An empty list gives the window system's default icon back.
        ///
        /// Refused with a warning, the icon left as it was: an image that is not valid (see
        /// Image::isValid), and images of more than MaxIconPixels pixels in all. Where the
        /// platform shows no window icons, as on Wayland (the compositor shows the desktop
        /// entry's icon: see SetApplicationId), the call does nothing and logs nothing.
        /// @{
        void setIcon(const Image& image);
        void setIcon(const std::vector<Image>& images);
        /// @}
        /// Minimises the window.
        void iconify();
        /// Full screen on the primary monitor; does nothing when already full screen.
        void maximize();
        /// Back to the windowed position and size saved by the last maximize (or at creation).
        void restore();

        /// The shader that presents the display buffer in endFrame(): the one handed to
        /// setScreenShader, or else the library's current default textured shader (null while
        /// there is none).
        /// @pointer_lifetime Owned by the window unless it is the library's default textured shader.
        /// @{
        Shader* getScreenShader();
        const Shader* getScreenShader() const;
        /// @}
        /// Replaces the shader that presents the display buffer; null is refused with a warning.
        /// @pointer_lifetime The window takes ownership of `shader` and deletes the one it replaces
        /// (never the default). Deleted elsewhere meanwhile (a library shader), it is dropped and
        /// the default is used again.
        void setScreenShader(Shader* shader);
        /// Colour the display buffer is cleared to by beginFrame(); opaque black at first.
        /// @{
        Color getClearColor() const;
        void setClearColor(Color color);
        /// @}
        /// Opaque grey.
        void setClearColor(unsigned char grey);
        /// Where the display buffer is shown, in framebuffer pixels, origin bottom-left.
        Rectanglei getViewportRect() const;

    protected:
        /// Only CreateWindow makes windows.
        Window();

        /// Framebuffer-size callback (sizes in pixels): recomputes the viewport rectangle of the instance.
        static void OnWindowResized(GLFWwindow* window, int width, int height);

        /// Draws the display buffer's texture into the viewport rectangle of the default framebuffer.
        void display();
        /// Brings the engine up; false (engine left down) when the context could not be created.
        bool initialize(std::string title, Vector2u size, Vector2u resolution, Vector2f coordinateScale,
                        bool keepAspectRatio);
        /// Recomputes the viewport rectangle for a framebuffer of width x height pixels: all of it,
        /// or the largest centred part of the preferred aspect ratio when keeping it.
        void calculateViewDestination(int width, int height);

    private:
        /// Drops the screen shader if `object`, which is going away, is the one kept.
        void forgetScreenShader(const Object& object);

        JX::Logger m_Logger{"Window"};        //!< Named "Window"
        static Window* Instance;              //!< The one window, or null
        static std::string ApplicationId;     //!< Given to the windows created from now on
        GLFWwindow* m_Window = nullptr;       //!< GLFW handle, written by Context::Create
        Canvas* m_DisplayBuffer = nullptr;    //!< Owned
        Shader* m_DisplayShader = nullptr;    //!< Owned; null: the library's default, not owned
        const Object* m_ShaderBase{};         //!< m_DisplayShader as an Object, taken while whole
        Color m_ClearColor{0, 0, 0, 255};     //!< Display buffer clear colour
        Timer m_Timer;                        //!< Frame timer
        bool m_ShouldKeepAspectRatio = false; //!< Letterbox to the preferred ratio
        Vector2u m_PrefferedAspectRatio{};    //!< Width and height whose ratio is shown, exactly
        Vector2i m_lastWindowedPosition{};    //!< Saved before going full screen
        Vector2i m_lastWindowedSize{};        //!< Saved before going full screen
        Rectanglei m_ViewportRect{};          //!< Display area in pixels, origin bottom-left
    };

    // Inline: the main loop runs it every iteration, and it is three calls.
    inline float Window::update()
    {
        glfwPollEvents();
        const float delta = m_Timer.getDelta();
        InputManager::Update(delta);
        return delta;
    }

    // Inline: the main loop asks it every iteration, and a call would cost more than the answer.
    inline bool Window::getShouldClose() const
    {
        return Detail::CloseSignal.load(std::memory_order_relaxed) != 0 || glfwWindowShouldClose(m_Window) != 0;
    }
}
