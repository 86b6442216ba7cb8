// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Window.h"

#include "Core/Image.h"
#include "Core/InputManager.h"
#include "OpenGL/Canvas.h"
#include "OpenGL/Context.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectChain.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/Shader.h"
#include "OpenGL/VertexArray.h"
#include "DrawQuad.h"
#include "EngineUniforms.h"
#include "GlCheck.h"
#include "GoingAway.h"
#include "ProcessHooks.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <utility>
#include <vector>

#include <signal.h>

namespace JX
{
    namespace
    {
        // What asks a program to stop from outside: Ctrl-C, kill's default, a closed terminal.
        constexpr int CloseSignals[] = {SIGINT, SIGTERM, SIGHUP};

        using Detail::CloseSignal;

        // The signal that closed the window deleted last (0: none did), for RaiseCloseSignal.
        int ClosedBySignal = 0;

        // Which of CloseSignals the engine handles while a window is open.
        bool HandlingCloseSignal[std::size(CloseSignals)] = {};

        void OnCloseSignal(int signal)
        {
            int none = 0;
            if (CloseSignal.compare_exchange_strong(none, signal))
                return;
            // A second one: its sender will not wait for the shutdown. The default action ends
            // the process as soon as this handler returns.
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }

        void HandleCloseSignals()
        {
            for (std::size_t i = 0; i < std::size(CloseSignals); ++i)
            {
                // An ignored signal stays ignored (nohup, a shell's background job), and a
                // handler the program installed stays its own.
                struct sigaction current = {};
                if (sigaction(CloseSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
                    continue;
                struct sigaction action = {};
                action.sa_handler = &OnCloseSignal;
                sigemptyset(&action.sa_mask);
                // A write into a full pipe goes on waiting for its reader instead of failing.
                action.sa_flags = SA_RESTART;
                HandlingCloseSignal[i] = sigaction(CloseSignals[i], &action, nullptr) == 0;
            }
        }

        // Whether glfwSetWindowIcon can reach the window system. GLFW 3.4 says so itself where it
        // cannot (GLFW_FEATURE_UNAVAILABLE, left unlogged); a 3.3 library built for Wayland
        // reports a platform error instead, and names Wayland in its version string.
        bool PlatformTakesWindowIcons()
        {
#ifdef GLFW_PLATFORM
            return true;
#else
            return std::strstr(glfwGetVersionString(), "Wayland") == nullptr;
#endif
        }

        void RestoreCloseSignals()
        {
            for (std::size_t i = 0; i < std::size(CloseSignals); ++i)
            {
                if (HandlingCloseSignal[i])
                    std::signal(CloseSignals[i], SIG_DFL);
                HandlingCloseSignal[i] = false;
            }
        }
    }

    std::atomic<int> Detail::CloseSignal{0};
    static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

    Window* Window::Instance = nullptr;
    std::string Window::ApplicationId;

    void Window::SetApplicationId(std::string applicationId)
    {
        ApplicationId = std::move(applicationId);
    }

    const std::string& Window::GetApplicationId()
    {
        return ApplicationId;
    }

    Window*& Window::CreateWindow(std::string title, Vector2u size, bool keepAspectRatio)
    {
        return CreateWindow(std::move(title), size, size,
                            Vector2f(static_cast<float>(size.x), static_cast<float>(size.y)), keepAspectRatio);
    }

    Window*& Window::CreateWindow(std::string title, Vector2u size, Vector2u resolution, bool keepAspectRatio)
    {
        // The coordinate space follows the window size, not the resolution.
        return CreateWindow(std::move(title), size, resolution,
                            Vector2f(static_cast<float>(size.x), static_cast<float>(size.y)), keepAspectRatio);
    }

    Window*& Window::CreateWindow(std::string title, Vector2u size, Vector2u resolution, Vector2f coordinateScale,
                                  bool keepAspectRatio)
    {
        if (Instance != nullptr)
            return Instance;

        Window* window = new Window();
        if (!window->initialize(std::move(title), size, resolution, coordinateScale, keepAspectRatio))
        {
            // The context's error line has been printed; the engine stays down and Instance null.
            delete window;
            return Instance;
        }
        Instance = window;
        return Instance;
    }

    Window*& Window::GetInstance()
    {
        return Instance;
    }

    void Window::RaiseCloseSignal()
    {
        const int signal = ClosedBySignal;
        if (signal == 0)
            return;
        // The default action ends the process without exit's flushing: every line written so
        // far goes out first.
        std::cout.flush();
        std::fflush(nullptr);
        Detail::BeforeEndingBySignal();
        std::signal(signal, SIG_DFL);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, signal);
        pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
        std::raise(signal);
    }

    Window::Window() = default;

    Window::~Window()
    {
        // A window whose context never came up brought nothing of the engine up.
        if (m_Window == nullptr)
        {
            if (Instance == this)
                Instance = nullptr;
            return;
        }

        // From here a signal ends the process at once: there is no loop left to end. The request
        // was this window's: the next one starts without it.
        RestoreCloseSignals();
        ClosedBySignal = CloseSignal.exchange(0);
        // Released while the context is still current.
        delete m_DisplayBuffer;
        m_DisplayBuffer = nullptr;
        delete m_DisplayShader;
        m_DisplayShader = nullptr;
        m_ShaderBase = nullptr;
        Detail::GoingAway::Unsubscribe(this);

        ObjectChain::TearDown();
        Context::Destroy();
        // The handle died with GLFW: input queries must not reach it.
        InputManager::SetWindowHandle(nullptr);
        m_Window = nullptr;
        Instance = nullptr;
    }

    bool Window::initialize(std::string title, Vector2u size, Vector2u resolution, Vector2f coordinateScale,
                            bool keepAspectRatio)
    {
        // In place before the window can appear: a signal from then on is a close request.
        HandleCloseSignals();
        // A failed context leaves GLFW down and no window behind.
        if (!Context::Create(&m_Window, std::move(title), size, ApplicationId))
        {
            RestoreCloseSignals();
            // What came meanwhile would have closed the window: it ends the process now.
            const int signal = CloseSignal.exchange(0);
            if (signal != 0)
                std::raise(signal);
            m_Window = nullptr;
            return false;
        }

        // A screen shader deleted elsewhere (a library shader) is dropped, not drawn with.
        Detail::GoingAway::Subscribe(this, [this](Object& object) { forgetScreenShader(object); });
        glfwSetFramebufferSizeCallback(m_Window, OnWindowResized);
        InputManager::SetWindowHandle(m_Window);
        ObjectChain::Initialize();

        m_Timer = Timer();
        m_ShouldKeepAspectRatio = keepAspectRatio;
        m_PrefferedAspectRatio = resolution;
        glfwGetWindowSize(m_Window, &m_lastWindowedSize.x, &m_lastWindowedSize.y);
        glfwGetWindowPos(m_Window, &m_lastWindowedPosition.x, &m_lastWindowedPosition.y);
        // In pixels, as every later rectangle from the framebuffer-size callback: on a scaled
        // display the requested size (screen coordinates) is not the framebuffer's.
        const Vector2i framebuffer = getFramebufferSize();
        if (framebuffer.x > 0 && framebuffer.y > 0)
            calculateViewDestination(framebuffer.x, framebuffer.y);
        else
            calculateViewDestination(static_cast<int>(size.x), static_cast<int>(size.y));

        m_DisplayBuffer = new Canvas(resolution, coordinateScale);
        // The lookup reports a missing default; the window keeps none of its own and presents
        // with whatever the library's default is at the time (m_DisplayShader stays null).
        Shader* defaultShader = nullptr;
        ObjectLibrary::FindObject<Shader>("DefaultTexturedShader", defaultShader);
        m_Timer.start();
        return true;
    }

    void Window::calculateViewDestination(int width, int height)
    {
        if (!m_ShouldKeepAspectRatio)
        {
            m_PrefferedAspectRatio = Vector2u(static_cast<unsigned>(width), static_cast<unsigned>(height));
            m_ViewportRect = Rectanglei(0, 0, width, height);
            return;
        }

        // Compared and divided in whole numbers: a float ratio such as 38 / 59 rounds, and a
        // window of exactly the buffer's ratio would lose a row or column of its picture.
        const unsigned long long ratioX = m_PrefferedAspectRatio.x;
        const unsigned long long ratioY = m_PrefferedAspectRatio.y;
        const unsigned long long wide = static_cast<unsigned long long>(width) * ratioY;
        const unsigned long long tall = static_cast<unsigned long long>(height) * ratioX;
        // Odd spare pixels: the truncated half goes to the left or bottom bar.
        if (wide > tall)
        {
            const int w = static_cast<int>(tall / ratioY);
            m_ViewportRect = Rectanglei((width - w) / 2, 0, w, height);
        }
        else
        {
            const int h = ratioX > 0 ? static_cast<int>(wide / ratioX) : 0;
            m_ViewportRect = Rectanglei(0, (height - h) / 2, width, h);
        }
    }

    void Window::OnWindowResized(GLFWwindow* /*window*/, int width, int height)
    {
        if (Instance != nullptr)
            Instance->calculateViewDestination(width, height);
    }

    void Window::beginFrame()
    {
        m_DisplayBuffer->clear(m_ClearColor);
    }

    void Window::draw(const Sprite& sprite)
    {
        m_DisplayBuffer->draw(sprite);
    }

    void Window::draw(const Polygon& polygon)
    {
        m_DisplayBuffer->draw(polygon);
    }

    void Window::draw(Canvas* canvas)
    {
        m_DisplayBuffer->draw(canvas);
    }

    void Window::drawLine(Vector2f from, Vector2f to, float thickness, Color color)
    {
        m_DisplayBuffer->drawLine(from, to, thickness, color);
    }

    void Window::endFrame()
    {
        display();
        glfwSwapBuffers(m_Window);
    }

    void Window::display()
    {
        m_DisplayBuffer->unbind();
        // Pixels, like the viewport rectangle: the window size in screen coordinates is smaller
        // on a scaled display, and would show only the bottom-left part of the picture.
        const Vector2i framebuffer = getFramebufferSize();
        glCheck(glViewport(0, 0, framebuffer.x, framebuffer.y));
        // The bars are black whatever the clear colour.
        glCheck(glClearColor(0.0f, 0.0f, 0.0f, 1.0f));
        glCheck(glClear(GL_COLOR_BUFFER_BIT));

        // Without the library's defaults there is nothing to present with: bars only.
        Shader* const shader = getScreenShader();
        if (shader == nullptr || RenderTexture::DefaultVertexArray == nullptr)
            return;

        const glm::mat4 projection =
            glm::ortho(0.0f, static_cast<float>(framebuffer.x), 0.0f, static_cast<float>(framebuffer.y), -1.0f, 1.0f);
        const glm::mat4 model = glm::scale(
            glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(m_ViewportRect.x()),
                                                      static_cast<float>(m_ViewportRect.y()), 0.0f)),
            glm::vec3(static_cast<float>(m_ViewportRect.width()), static_cast<float>(m_ViewportRect.height()), 1.0f));
        Detail::DrawQuad(*shader, *RenderTexture::DefaultVertexArray, projection, model, [this](Shader& s) {
            Detail::EngineUniforms::SetVector4f(s, Detail::UNIFORM_TEXTURE_SOURCE,
                                                Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
            Detail::EngineUniforms::SetRenderTexture(s, Detail::UNIFORM_TEXTURE0, 0, *m_DisplayBuffer);
            Detail::EngineUniforms::SetVector4f(s, Detail::UNIFORM_COLOR, Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
        });
    }

    Vector2f Window::getOffset() const
    {
        return m_DisplayBuffer->getOffset();
    }
    void Window::setOffset(Vector2f offset)
    {
        m_DisplayBuffer->setOffset(offset);
    }
    void Window::addOffset(Vector2f delta)
    {
        m_DisplayBuffer->addOffset(delta);
    }
    Vector2f Window::getCoordinateScale() const
    {
        return m_DisplayBuffer->getCoordinateScale();
    }
    void Window::setCoordinateScale(Vector2f coordinateScale)
    {
        m_DisplayBuffer->setCoordinateScale(coordinateScale);
    }
    float Window::getScale() const
    {
        return m_DisplayBuffer->getScale();
    }
    void Window::setScale(float scale)
    {
        m_DisplayBuffer->setScale(scale);
    }
    Vector2f Window::getScaleCenter() const
    {
        return m_DisplayBuffer->getScaleCenter();
    }
    void Window::setScaleCenter(Vector2f scaleCenter)
    {
        m_DisplayBuffer->setScaleCenter(scaleCenter);
    }

    Vector2f Window::getMouseWorldPosition() const
    {
        return m_DisplayBuffer->getMousePosition();
    }

    Vector2<double> Window::getMousePixelPosition() const
    {
        const Vector2<double> cursor = InputManager::GetMousePosition();
        const Vector2i size = getSize();
        const Vector2i framebuffer = getFramebufferSize();
        // Pixels per screen unit on each axis; 1 where there is nothing to scale by (iconified).
        const double scaleX = size.x > 0 ? static_cast<double>(framebuffer.x) / size.x : 1.0;
        const double scaleY = size.y > 0 ? static_cast<double>(framebuffer.y) / size.y : 1.0;
        // The cursor counts rows from the top, GL from the bottom.
        return Vector2<double>(cursor.x * scaleX, static_cast<double>(framebuffer.y) - cursor.y * scaleY);
    }

    void Window::setTitle(std::string title)
    {
        glfwSetWindowTitle(m_Window, title.c_str());
    }

    Vector2i Window::getSize() const
    {
        Vector2i size;
        glfwGetWindowSize(m_Window, &size.x, &size.y);
        return size;
    }

    Vector2i Window::getFramebufferSize() const
    {
        Vector2i size;
        glfwGetFramebufferSize(m_Window, &size.x, &size.y);
        return size;
    }

    void Window::setSize(Vector2i size)
    {
        glfwSetWindowSize(m_Window, size.x, size.y);
    }

    Vector2i Window::getPosition() const
    {
        Vector2i position;
        glfwGetWindowPos(m_Window, &position.x, &position.y);
        return position;
    }

    void Window::setPosition(Vector2i position)
    {
        glfwSetWindowPos(m_Window, position.x, position.y);
    }

    void Window::setShouldClose(bool shouldClose)
    {
        glfwSetWindowShouldClose(m_Window, shouldClose ? GLFW_TRUE : GLFW_FALSE);
    }

    void Window::setIcon(const Image& image)
    {
        setIcon(std::vector<Image>{image});
    }

    void Window::setIcon(const std::vector<Image>& images)
    {
        std::size_t total = 0;
        for (std::size_t i = 0; i < images.size(); ++i)
        {
            if (!images[i].isValid())
            {
                m_Logger.Log("Icon not set: image " + std::to_string(i) + " is not valid", Logger::LOG_WARNING);
                return;
            }
            total += static_cast<std::size_t>(images[i].getWidth()) * images[i].getHeight();
            if (total > MaxIconPixels)
            {
                m_Logger.Log("Icon not set: more than " + std::to_string(MaxIconPixels) + " pixels in all",
                             Logger::LOG_WARNING);
                return;
            }
        }
        if (!PlatformTakesWindowIcons())
            return;

        // GLFW takes RGBA rows from the top, whatever the image holds.
        std::vector<std::vector<unsigned char>> pixels(images.size());
        std::vector<GLFWimage> icons(images.size());
        for (std::size_t i = 0; i < images.size(); ++i)
        {
            const Image& image = images[i];
            pixels[i].reserve(static_cast<std::size_t>(image.getWidth()) * image.getHeight() * 4);
            for (unsigned int y = 0; y < image.getHeight(); ++y)
            {
                for (unsigned int x = 0; x < image.getWidth(); ++x)
                {
                    const Color color = image.getPixel(Vector2u(x, y));
                    pixels[i].insert(pixels[i].end(), {color.r, color.g, color.b, color.a});
                }
            }
            icons[i].width = static_cast<int>(image.getWidth());
            icons[i].height = static_cast<int>(image.getHeight());
            icons[i].pixels = pixels[i].data();
        }
        glfwSetWindowIcon(m_Window, static_cast<int>(icons.size()), icons.empty() ? nullptr : icons.data());
    }

    void Window::iconify()
    {
        glfwIconifyWindow(m_Window);
    }

    void Window::maximize()
    {
        if (glfwGetWindowMonitor(m_Window) != nullptr)
            return;
        glfwGetWindowSize(m_Window, &m_lastWindowedSize.x, &m_lastWindowedSize.y);
        glfwGetWindowPos(m_Window, &m_lastWindowedPosition.x, &m_lastWindowedPosition.y);
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        // No monitor (or no mode for it) leaves the window as it is.
        if (monitor == nullptr)
            return;
        const GLFWvidmode* mode = glfwGetVideoMode(monitor);
        if (mode == nullptr)
            return;
        glfwSetWindowMonitor(m_Window, monitor, 0, 0, mode->width, mode->height, GLFW_DONT_CARE);
    }

    void Window::restore()
    {
        glfwSetWindowMonitor(m_Window, nullptr, m_lastWindowedPosition.x, m_lastWindowedPosition.y,
                             m_lastWindowedSize.x, m_lastWindowedSize.y, GLFW_DONT_CARE);
        glfwRestoreWindow(m_Window);
    }

    Shader* Window::getScreenShader()
    {
        return m_DisplayShader != nullptr ? m_DisplayShader : ObjectLibrary::DefaultTexturedShader;
    }
    const Shader* Window::getScreenShader() const
    {
        return m_DisplayShader != nullptr ? m_DisplayShader : ObjectLibrary::DefaultTexturedShader;
    }

    void Window::forgetScreenShader(const Object& object)
    {
        // The shader's derived part is gone: only the Object pointer taken earlier may meet it.
        if (&object != m_ShaderBase)
            return;
        m_DisplayShader = nullptr;
        m_ShaderBase = nullptr;
    }

    void Window::setScreenShader(Shader* shader)
    {
        if (shader == nullptr)
        {
            m_Logger.Log("nullptr cannot be set as screenshader", Logger::LOG_WARNING);
            return;
        }
        // Installing the current shader again must not delete the shader being kept.
        if (shader == getScreenShader())
            return;
        delete m_DisplayShader;
        // The library's default is followed, never owned.
        m_DisplayShader = shader != ObjectLibrary::DefaultTexturedShader ? shader : nullptr;
        m_ShaderBase = m_DisplayShader;
    }

    Color Window::getClearColor() const
    {
        return m_ClearColor;
    }
    void Window::setClearColor(Color color)
    {
        m_ClearColor = color;
    }
    void Window::setClearColor(unsigned char grey)
    {
        m_ClearColor = Color(grey, grey, grey, 255);
    }
    Rectanglei Window::getViewportRect() const
    {
        return m_ViewportRect;
    }
}
