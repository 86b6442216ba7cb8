// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Vector.h"

#include <unordered_map>
#include <vector>

struct GLFWwindow;
// GLFW's own declaration, repeated so that GetKey can be inline without this header pulling in
// GLFW's, which would decide for every includer which GL header comes with it.
extern "C" int glfwGetKey(GLFWwindow* window, int key);

namespace JX
{
    /// Keyboard and mouse state of the engine's window. Static members only.
    /// Codes 0 to 7 are mouse buttons, greater codes are GLFW key codes (GLFW_KEY_A, GLFW_KEY_SPACE:
    /// the engine has no names of its own). For the names, include GLFW's header with
    /// GLFW_INCLUDE_NONE defined before it, so that it brings no GL header of its own:
    ///
    ///     #define GLFW_INCLUDE_NONE
    ///     #include <GLFW/glfw3.h>
    ///
    /// Without it the engine's GL loader, <glad/gl.h>, fails to compile when included afterwards
    /// ("OpenGL header already included"); <glad/gl.h> included first works as well.
    /// All functions run on the thread that polls GLFW's events.
    class InputManager
    {
    public:
        /// How the cursor behaves over the window (GLFW's cursor input modes).
        enum CursorMode
        {
            CURSOR_NORMAL = 0,  //!< Shown and free
            CURSOR_HIDDEN = 1,  //!< Hidden over the window, free to leave it
            CURSOR_DISABLED = 2 //!< Hidden and held: positions keep counting without bounds
        };

        InputManager() = delete; ///< Static members only.

        /// Stores the handle all queries go to; no check. For a window it reads the cursor once and
        /// installs a cursor-position callback that records every later position, so queries need
        /// no round trip to the X server; a cursor-position callback the window already had is
        /// still called, after ours. Null clears the handle and touches no window.
        /// The window must stay alive while it is the handle.
        static void SetWindowHandle(GLFWwindow* window);
        /// The handle; logs "Window handle not set!" and returns null when there is none.
        static GLFWwindow* GetWindowHandle();

        /// Live state at the latest event poll; false (after the log line) without a window handle.
        /// `key` is a GLFW key code (GLFW_KEY_*), `button` a GLFW mouse button (0 to 7).
        /// @{
        static bool GetKey(int key);
        static bool GetMouseButton(int button);
        /// @}
        /// Cursor position in window coordinates (origin top-left) as of the latest cursor event
        /// GLFW reported; (0, 0) after the log line without a window handle. The second form
        /// writes it to `position`.
        /// @{
        static Vector2<double> GetMousePosition();
        static void GetMousePosition(Vector2<double>& position);
        /// @}
        /// Cursor movement, in window coordinates, measured by the latest Update. The second form
        /// writes it to `delta`.
        /// @{
        static Vector2<double> GetMouseDelta();
        static void GetMouseDelta(Vector2<double>& delta);
        /// @}
        /// Makes the GLFW call for the mode; nothing for other values or without a handle.
        static void SetCursorMode(CursorMode mode);

        /// Edges of watched codes at the latest Update: went down, went up. False for codes not
        /// watched (see AddKeyToWatch).
        /// @{
        static bool GetKeyDown(int code);
        static bool GetKeyUp(int code);
        /// @}
        /// Appends the code (duplicates too); it starts as released for 1 second, no edges.
        static void AddKeyToWatch(int code);

        /// Refreshes watched-code edges and the mouse delta; `delta` is the frame time in seconds.
        static void Update(float delta);

        /// Puts every static member back to its value at program start. Makes no GLFW call, so
        /// it is safe after the window is gone; on a window still alive our cursor callback stays
        /// installed, records nothing until the window is handed over again, and no longer calls
        /// the callback it had replaced.
        static void Reset();

    private:
        /// Logs "Window handle not set!"; out of line and cold, so the queries stay small.
        [[gnu::cold]] static void ReportMissingHandle();

        /// Same signature as GLFWcursorposfun.
        using CursorPosCallback = void (*)(GLFWwindow* window, double x, double y);

        /// Installed on the window handed to SetWindowHandle: records the position, then chains.
        static void OnCursorPos(GLFWwindow* window, double x, double y);

        /// Where a watched code's three values live in the maps, so Update reaches them without
        /// a look-up. References to the elements of an unordered_map stay valid when it grows;
        /// nothing erases an entry but Reset, which drops these with the maps.
        struct WatchedEntry
        {
            int code;       //!< The watched code
            bool* down;     //!< Its value in WatchedKeysDown
            bool* up;       //!< Its value in WatchedKeysUp
            float* elapsed; //!< Its value in WatchedKeysElapsedTime
        };

        /// The latest code asked of GetKeyDown or GetKeyUp and its value in the map: a loop asks
        /// the same code every frame, and the hash look-up would cost more than the rest of it.
        struct RecentLookUp
        {
            int code = 0;          //!< The code asked
            bool* value = nullptr; //!< Its value in the map; null before the first question
        };

        struct StateBlock
        {
            GLFWwindow* WindowHandle = nullptr;                    //!< Window all queries go to
            std::vector<int> WatchedKeys;                          //!< Watched codes, in order added
            std::vector<WatchedEntry> WatchedEntries;              //!< WatchedKeys with their values
            RecentLookUp RecentDown;                               //!< Latest GetKeyDown look-up
            RecentLookUp RecentUp;                                 //!< Latest GetKeyUp look-up
            std::unordered_map<int, bool> WatchedKeysDown;         //!< Went down at the latest Update
            std::unordered_map<int, bool> WatchedKeysUp;           //!< Went up at the latest Update
            std::unordered_map<int, float> WatchedKeysElapsedTime; //!< Seconds released; 0 while held
            Vector2<double> LastMousePosition;                     //!< Cursor at the end of the latest Update
            Vector2<double> DeltaMousePosition;                    //!< Movement seen by the latest Update
            Vector2<double> CursorPosition;                        //!< Latest position GLFW reported
            std::unordered_map<GLFWwindow*, CursorPosCallback> PreviousCursorCallbacks; //!< Chained per window
        };

        /// `map[code]`, looked up only when `code` is not the one `recent` holds. The look-up is
        /// out of line, so the hit needs no stack frame.
        static bool Recall(RecentLookUp& recent, std::unordered_map<int, bool>& map, int code);
        /// Looks `code` up in `map` (inserting false) and makes it the one `recent` holds.
        [[gnu::noinline]] static void LookUp(RecentLookUp& recent, std::unordered_map<int, bool>& map, int code);

        static StateBlock State; //!< All static state, in one place so Reset can restore it
    };

    // Inline: the emulator reads sixteen keys per loop iteration, and a call apiece would cost
    // nearly as much as GLFW's own look-up.
    inline bool InputManager::GetKey(int key)
    {
        GLFWwindow* window = State.WindowHandle;
        if (window == nullptr)
        {
            ReportMissingHandle();
            return false;
        }
        return glfwGetKey(window, key) == 1; // GLFW_PRESS
    }

    // Inline as well: the emulator asks for the pause key's edge every loop iteration, and the
    // answer is two loads and a compare when the code is the one asked last.
    inline bool InputManager::Recall(RecentLookUp& recent, std::unordered_map<int, bool>& map, int code)
    {
        if (recent.value == nullptr || recent.code != code)
            LookUp(recent, map, code);
        return *recent.value;
    }

    inline bool InputManager::GetKeyDown(int code)
    {
        return Recall(State.RecentDown, State.WatchedKeysDown, code);
    }

    inline bool InputManager::GetKeyUp(int code)
    {
        return Recall(State.RecentUp, State.WatchedKeysUp, code);
    }
}
