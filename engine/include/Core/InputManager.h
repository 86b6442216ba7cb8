#pragma once

#include "Core/Vector.h"

#include <unordered_map>
#include <vector>

struct GLFWwindow;

namespace JX
{
    // Keyboard and mouse state of the engine's window. Static members only.
    // Codes 0 to 7 are mouse buttons, greater codes are GLFW key codes.
    class InputManager
    {
    public:
        enum CursorMode
        {
            CURSOR_NORMAL = 0,
            CURSOR_HIDDEN = 1,
            CURSOR_DISABLED = 2
        };

        InputManager() = delete;

        // Stores the handle all queries go to; reads the cursor once and then follows
        // GLFW's cursor events instead of asking the X server on every query.
        static void SetWindowHandle(GLFWwindow* window);
        // The handle; logs "Window handle not set!" and returns null when there is none.
        static GLFWwindow* GetWindowHandle();

        // Live state at the latest event poll; false without a window handle.
        static bool GetKey(int key);
        static bool GetMouseButton(int button);
        // Cursor position in window coordinates (origin top-left); (0, 0) without a handle.
        static Vector2<double> GetMousePosition();
        static void GetMousePosition(Vector2<double>& position);
        // Cursor movement measured by the latest Update.
        static Vector2<double> GetMouseDelta();
        static void GetMouseDelta(Vector2<double>& delta);
        static void SetCursorMode(CursorMode mode);

        // Edges of watched codes at the latest Update; false for codes not watched.
        static bool GetKeyDown(int code);
        static bool GetKeyUp(int code);
        static void AddKeyToWatch(int code);

        // Refreshes watched-code edges and the mouse delta; `delta` is the frame time in seconds.
        static void Update(float delta);

    private:
        static GLFWwindow* WindowHandle;
        static std::vector<int> WatchedKeys;
        static std::unordered_map<int, bool> WatchedKeysDown;
        static std::unordered_map<int, bool> WatchedKeysUp;
        static std::unordered_map<int, float> WatchedKeysElapsedTime;
        static Vector2<double> LastMousePosition;
        static Vector2<double> DeltaMousePosition;
    };
}
