// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The JX engine's showcase: a small world seen through a split screen of two canvases, each
// with a camera of its own. It shows the parts of the engine a game would use, without the
// emulator: sprites from image files, a shader of your own loaded from files, polygons, lines,
// camera offset and zoom, canvases composed into the window, the mouse cursor mapped into a
// canvas's world, and full screen.
//
// Keys: arrows pan, Q / E (or - / +) zoom out and in, Tab picks the camera the keys drive
// (left, right, both), F or F11 toggles full screen, Escape quits. A marker follows the mouse
// in the world of the half it is over; the title shows its world position.
//
// `jx_showcase --frames N` runs N frames and exits (the smoke test uses it).

#include "Core/InputManager.h"
#include "Core/Logger.h"
#include "Core/Window.h"
#include "OpenGL/Canvas.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"

// Only for the key names: the engine itself loads GL.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace
{
    // The window shows two square halves of 480 x 480 pixels. The display buffer's coordinates
    // are its pixels, so the frame around the focused half is drawn in pixels.
    const JX::Vector2u WINDOW_SIZE(960, 480);
    // Each half looks at 16 x 16 world units when its zoom is 1.
    const JX::Vector2u HALF_RESOLUTION(480, 480);
    const JX::Vector2f VIEW_SIZE(16.0f, 16.0f);

    constexpr float PAN_SPEED = 8.0f;  // world units per second at zoom 1
    constexpr float ZOOM_SPEED = 1.0f; // the zoom doubles (or halves) per second held
    constexpr float MIN_ZOOM = 0.25f;
    constexpr float MAX_ZOOM = 8.0f;

    // One half of the split screen.
    struct View
    {
        const char* name;
        JX::Canvas* canvas; // owned by main
        JX::Color background;
    };

    // Which cameras the keys move.
    enum class Focus
    {
        LEFT,
        RIGHT,
        BOTH
    };

    // "--frames N" gives N; no argument gives 0 (run until closed); anything else gives -1.
    long ParseFrameLimit(int argc, char** argv)
    {
        if (argc == 1)
            return 0;
        if (argc != 3 || std::strcmp(argv[1], "--frames") != 0)
            return -1;
        char* end = nullptr;
        const long frames = std::strtol(argv[2], &end, 10);
        return (*end == '\0' && frames > 0) ? frames : -1;
    }

    // Arrows pan and Q/E zoom the canvas's camera. Speeds are divided by the zoom, so the
    // world moves across the screen equally fast whether the view is zoomed in or out.
    void DriveCamera(JX::Canvas& canvas, float seconds)
    {
        float zoom = canvas.getScale();
        const float step = PAN_SPEED * seconds / zoom;
        JX::Vector2f move(0.0f, 0.0f);
        if (JX::InputManager::GetKey(GLFW_KEY_LEFT))
            move.x -= step;
        if (JX::InputManager::GetKey(GLFW_KEY_RIGHT))
            move.x += step;
        if (JX::InputManager::GetKey(GLFW_KEY_DOWN))
            move.y -= step;
        if (JX::InputManager::GetKey(GLFW_KEY_UP))
            move.y += step;
        canvas.addOffset(move);

        // Exponential, so that holding a key feels the same at every zoom level.
        const bool zoomIn = JX::InputManager::GetKey(GLFW_KEY_E) || JX::InputManager::GetKey(GLFW_KEY_EQUAL) ||
                            JX::InputManager::GetKey(GLFW_KEY_KP_ADD);
        const bool zoomOut = JX::InputManager::GetKey(GLFW_KEY_Q) || JX::InputManager::GetKey(GLFW_KEY_MINUS) ||
                             JX::InputManager::GetKey(GLFW_KEY_KP_SUBTRACT);
        if (zoomIn)
            zoom *= std::exp2(ZOOM_SPEED * seconds);
        if (zoomOut)
            zoom /= std::exp2(ZOOM_SPEED * seconds);
        // The zoom turns about the middle of the view (the canvas's default scale centre).
        canvas.setScale(std::fmin(std::fmax(zoom, MIN_ZOOM), MAX_ZOOM));
    }

    // A canvas's display space is given in fractions of the window's viewport (the letterboxed
    // area the display buffer is shown in). The viewport is in framebuffer pixels, so the cursor
    // is taken in those too: on a scaled display they are not the window's screen coordinates.
    bool IsUnderCursor(JX::Canvas& canvas, JX::Window& window)
    {
        const JX::Vector2<double> cursor = window.getMousePixelPosition();
        const JX::Rectanglei viewport = window.getViewportRect();
        const double u = (cursor.x - viewport.x()) / viewport.width();
        const double v = (cursor.y - viewport.y()) / viewport.height();
        const JX::Rectanglef space = canvas.getDisplaySpace();
        return u >= space.x() && u < space.x() + space.width() && v >= space.y() && v < space.y() + space.height();
    }

    // The world both halves look at: a grid with its axes, a few turning squares and the sprite.
    // Everything is drawn into the canvas, which was cleared (and so bound) just before.
    void DrawWorld(JX::Canvas& canvas, JX::Sprite& sprite, JX::Polygon& square, float time)
    {
        // Lines are quads of a given width in world units; dividing by the zoom keeps them
        // about one and a half pixels wide on the screen at any zoom.
        const float thin = 0.05f / canvas.getScale();
        for (int i = -16; i <= 32; i += 2)
        {
            const float at = static_cast<float>(i);
            const JX::Color grey(i == 0 ? 200 : 70, i == 0 ? 200 : 70, i == 0 ? 200 : 80);
            canvas.drawLine(JX::Vector2f(at, -16.0f), JX::Vector2f(at, 32.0f), i == 0 ? 2 * thin : thin, grey);
            canvas.drawLine(JX::Vector2f(-16.0f, at), JX::Vector2f(32.0f, at), i == 0 ? 2 * thin : thin, grey);
        }
        // A diagonal shows that lines need not follow the axes.
        canvas.drawLine(JX::Vector2f(0.0f, 0.0f), JX::Vector2f(16.0f, 16.0f), 3 * thin, JX::Color(255, 120, 40));

        // One polygon drawn four times: change its fields between draws, as with any drawable.
        const JX::Color colours[4] = {{230, 60, 60}, {60, 200, 90}, {70, 120, 255}, {240, 200, 60}};
        for (int i = 0; i < 4; ++i)
        {
            square.position = JX::Vector2f(2.0f + 3.5f * static_cast<float>(i), 2.0f);
            square.size = JX::Vector2f(1.5f, 1.5f);
            square.rotation = time * (i % 2 == 0 ? 1.0f : -1.5f); // radians, about its middle
            square.color = colours[i];
            canvas.draw(square);
        }

        // The sprite goes through our own shader, which reads "u_time" for its wave.
        canvas.draw(sprite);
    }
}

int main(int argc, char** argv)
{
    const long frameLimit = ParseFrameLimit(argc, argv);
    if (frameLimit < 0)
    {
        std::fprintf(stderr, "usage: %s [--frames N]\n", argv[0]);
        return 2;
    }

    // One call brings the whole engine up: window, GL context, input, default library entries
    // and the display buffer. With only a size given, the display buffer's resolution and its
    // coordinate space are both the window's 960 x 480 pixels.
    JX::Window* window = JX::Window::CreateWindow("JX showcase", WINDOW_SIZE, true);
    if (window == nullptr)
        return 1; // no display; the engine has said why
    JX::Logger logger("Showcase");

    // Files are found next to the executable (relative paths start there). The shader and the
    // texture are ours, not the library's: we create them and delete them before the window.
    // Two std::string are file paths; two C strings would be taken for GLSL source texts.
    JX::Shader* waveShader = new JX::Shader(std::string("assets/wave.vert"), std::string("assets/wave.frag"));
    JX::Texture* smiley = new JX::Texture(std::string("assets/sprite.png"));
    JX::Sprite sprite(smiley);
    sprite.position = JX::Vector2f(6.0f, 7.0f);
    sprite.size = JX::Vector2f(4.0f, 4.0f);
    sprite.shader = waveShader;
    // A failure has been logged already; isValid() lets us carry on in a way that still shows
    // something: the library's plain textured shader instead of the wave.
    if (!waveShader->isValid())
    {
        logger.Log("The wave shader did not build; the sprite is drawn without it", JX::Logger::LOG_WARNING);
        sprite.shader = nullptr;
    }
    if (!smiley->isValid())
        logger.Log("The sprite's picture did not load; the sprite shows as a black square", JX::Logger::LOG_WARNING);

    // The library holds the engine's unit quad; a polygon on it draws coloured rectangles.
    JX::VertexArray* quad = nullptr;
    JX::ObjectLibrary::FindObject<JX::VertexArray>("DefaultVertexArray", quad);
    JX::Polygon square(quad, false);
    JX::Polygon marker(quad, false);

    // Two canvases, each covering half of the window. Their pictures are composed into the
    // display buffer at their display spaces; their cameras are independent. The right one
    // starts zoomed in on the sprite.
    View views[2] = {
        {"left", new JX::Canvas(HALF_RESOLUTION, VIEW_SIZE, JX::Rectanglef(0.0f, 0.0f, 0.5f, 1.0f)),
         JX::Color(18, 22, 40)},
        {"right", new JX::Canvas(HALF_RESOLUTION, VIEW_SIZE, JX::Rectanglef(0.5f, 0.0f, 0.5f, 1.0f)),
         JX::Color(16, 36, 28)},
    };
    views[1].canvas->setOffset(JX::Vector2f(0.0f, 1.0f));
    views[1].canvas->setScale(2.0f);

    // Watched keys report the frame they went down in, for toggles.
    const int toggleKeys[] = {GLFW_KEY_TAB, GLFW_KEY_F, GLFW_KEY_F11, GLFW_KEY_ESCAPE};
    for (int key : toggleKeys)
        JX::InputManager::AddKeyToWatch(key);

    Focus focus = Focus::BOTH;
    bool fullScreen = false;
    float time = 0.0f;
    long frames = 0;
    std::string title;
    logger.Log("Arrows pan, Q/E zoom, Tab picks the camera, F toggles full screen, Escape quits", JX::Logger::LOG_INFO);

    while (!window->getShouldClose())
    {
        // Events, frame time and key edges, once per frame before anything reads the input.
        const float seconds = window->update();
        time += seconds;

        if (JX::InputManager::GetKeyDown(GLFW_KEY_ESCAPE))
            window->setShouldClose(true);
        if (JX::InputManager::GetKeyDown(GLFW_KEY_TAB))
            focus = focus == Focus::LEFT ? Focus::RIGHT : (focus == Focus::RIGHT ? Focus::BOTH : Focus::LEFT);
        if (JX::InputManager::GetKeyDown(GLFW_KEY_F) || JX::InputManager::GetKeyDown(GLFW_KEY_F11))
        {
            // The display buffer keeps its resolution; it is only shown larger, letterboxed.
            if (fullScreen)
                window->restore();
            else
                window->maximize();
            fullScreen = !fullScreen;
        }
        if (focus != Focus::RIGHT)
            DriveCamera(*views[0].canvas, seconds);
        if (focus != Focus::LEFT)
            DriveCamera(*views[1].canvas, seconds);

        // Uniforms of our own are set directly; the engine sets its own at each draw.
        waveShader->setUniformFloat("u_time", time);

        // Each canvas is drawn on its own: clear() binds it, so the draws that follow land in it.
        std::string cursorText = "cursor outside the views";
        for (View& view : views)
        {
            view.canvas->clear(view.background);
            DrawWorld(*view.canvas, sprite, square, time);

            // The cursor, mapped through this canvas's display space and camera into its world.
            if (IsUnderCursor(*view.canvas, *window))
            {
                // A white square on a black one, centred on the point, the same size at any zoom.
                const JX::Vector2f world = view.canvas->getMousePosition();
                const float unit = 1.0f / view.canvas->getScale();
                for (const float size : {0.6f * unit, 0.4f * unit})
                {
                    marker.position = JX::Vector2f(world.x - size * 0.5f, world.y - size * 0.5f);
                    marker.size = JX::Vector2f(size, size);
                    marker.color = size > 0.5f * unit ? JX::Color(0, 0, 0) : JX::Color(255, 255, 255);
                    view.canvas->draw(marker);
                }

                char text[96];
                std::snprintf(text, sizeof text, "%s view (%.1f, %.1f)", view.name, world.x, world.y);
                cursorText = text;
            }
        }

        // The frame proper: the display buffer is cleared, the canvases composed into it, a
        // divider and a frame around the focused half drawn over them, then it is presented.
        window->beginFrame();
        for (View& view : views)
            window->draw(view.canvas);
        const float w = static_cast<float>(WINDOW_SIZE.x);
        const float h = static_cast<float>(WINDOW_SIZE.y);
        window->drawLine(JX::Vector2f(w * 0.5f, 0.0f), JX::Vector2f(w * 0.5f, h), 2.0f, JX::Color(0, 0, 0));
        const JX::Color frameColour(255, 220, 90);
        const float left = focus == Focus::RIGHT ? w * 0.5f : 0.0f;
        const float right = focus == Focus::LEFT ? w * 0.5f : w;
        window->drawLine(JX::Vector2f(left, 2.0f), JX::Vector2f(right, 2.0f), 4.0f, frameColour);
        window->drawLine(JX::Vector2f(left, h - 2.0f), JX::Vector2f(right, h - 2.0f), 4.0f, frameColour);
        window->drawLine(JX::Vector2f(left + 2.0f, 0.0f), JX::Vector2f(left + 2.0f, h), 4.0f, frameColour);
        window->drawLine(JX::Vector2f(right - 2.0f, 0.0f), JX::Vector2f(right - 2.0f, h), 4.0f, frameColour);
        window->endFrame();

        // Titles are slow to change on some desktops: only when the text differs.
        const std::string newTitle = "JX showcase - " + cursorText;
        if (newTitle != title)
        {
            title = newTitle;
            window->setTitle(title);
        }

        if (frameLimit > 0 && ++frames >= frameLimit)
            window->setShouldClose(true);
    }

    logger.Log("Closing", JX::Logger::LOG_INFO);
    // GPU objects go while the context is still up; deleting the window takes the engine down.
    for (View& view : views)
        delete view.canvas;
    delete smiley;
    delete waveShader;
    delete window;
    // Ctrl-C (or SIGTERM, SIGHUP) closed the window as its close button does; now that all is
    // shut down, the process ends by that signal, so a shell or a script knows it was stopped.
    JX::Window::RaiseCloseSignal();
    return 0;
}
