// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/InputManager.h"

#include "Core/Logger.h"

#include <GLFW/glfw3.h>

namespace JX
{
    InputManager::StateBlock InputManager::State;

    // Out of line: the line's strings would otherwise be built inside every query.
    void InputManager::ReportMissingHandle()
    {
        Logger::Log("InputManager", "Window handle not set!", Logger::LOG_ERROR);
    }

    // map[code] for Recall, which answers through it from then on: the map's elements stay where
    // they are when it grows, and only Reset erases them, with `recent`.
    void InputManager::LookUp(RecentLookUp& recent, std::unordered_map<int, bool>& map, int code)
    {
        recent = RecentLookUp{code, &map[code]};
    }

    void InputManager::SetWindowHandle(GLFWwindow* window)
    {
        // Null detaches the manager. The former window keeps our callback, which then ignores its
        // positions but still passes its events on.
        State.WindowHandle = window;
        if (!window)
            return;

        // Handing the same window over again returns our own callback: keep what it chains to.
        const CursorPosCallback previous = glfwSetCursorPosCallback(window, OnCursorPos);
        // Stored as its own predecessor, OnCursorPos would call itself without end.
        if (previous != OnCursorPos)
            State.PreviousCursorCallbacks[window] = previous;

        // The one query: GLFW reports later positions through the callback.
        glfwGetCursorPos(window, &State.CursorPosition.x, &State.CursorPosition.y);
    }

    GLFWwindow* InputManager::GetWindowHandle()
    {
        if (!State.WindowHandle)
            ReportMissingHandle();
        return State.WindowHandle;
    }

    bool InputManager::GetMouseButton(int button)
    {
        // The handle read here, not through GetWindowHandle: after the cold call it would be
        // read again, and kept in a saved register on the hot path.
        GLFWwindow* window = State.WindowHandle;
        if (window == nullptr)
        {
            ReportMissingHandle();
            return false;
        }
        return glfwGetMouseButton(window, button) == GLFW_PRESS;
    }

    Vector2<double> InputManager::GetMousePosition()
    {
        Vector2<double> position;
        GetMousePosition(position);
        return position;
    }

    void InputManager::GetMousePosition(Vector2<double>& position)
    {
        position = GetWindowHandle() ? State.CursorPosition : Vector2<double>();
    }

    Vector2<double> InputManager::GetMouseDelta()
    {
        // Changes only in Update, so repeated calls between two updates return the same movement.
        return State.DeltaMousePosition;
    }

    void InputManager::GetMouseDelta(Vector2<double>& delta)
    {
        delta = State.DeltaMousePosition;
    }

    void InputManager::SetCursorMode(CursorMode mode)
    {
        GLFWwindow* window = GetWindowHandle();
        if (!window)
            return;

        int value = 0;
        switch (mode)
        {
        case CURSOR_NORMAL: value = GLFW_CURSOR_NORMAL; break;
        case CURSOR_HIDDEN: value = GLFW_CURSOR_HIDDEN; break;
        case CURSOR_DISABLED: value = GLFW_CURSOR_DISABLED; break;
        default: return;
        }
        glfwSetInputMode(window, GLFW_CURSOR, value);

        // NOTE: a mode switch can move the cursor without a cursor event (leaving the disabled
        // mode puts the pointer back where it was), so the record is taken anew.
        glfwGetCursorPos(window, &State.CursorPosition.x, &State.CursorPosition.y);
    }

    void InputManager::AddKeyToWatch(int code)
    {
        State.WatchedKeys.push_back(code);
        float& elapsed = State.WatchedKeysElapsedTime[code];
        bool& down = State.WatchedKeysDown[code];
        bool& up = State.WatchedKeysUp[code];
        elapsed = 1.0f;
        down = false;
        up = false;
        State.WatchedEntries.push_back(WatchedEntry{code, &down, &up, &elapsed});
    }

    void InputManager::Update(float delta)
    {
        GLFWwindow* window = State.WindowHandle;
        if (window == nullptr)
        {
            ReportMissingHandle();
            return;
        }

        // In the order watched, every entry on its own, so that a code watched twice is
        // processed twice; the entries point into the three maps, which hold the values.
        for (const WatchedEntry& entry : State.WatchedEntries)
        {
            const int code = entry.code;
            const bool pressed =
                code > 7 ? glfwGetKey(window, code) == GLFW_PRESS : glfwGetMouseButton(window, code) == GLFW_PRESS;
            const float upTime = *entry.elapsed;
            if (pressed)
            {
                *entry.down = upTime > 0.0f;
                *entry.elapsed = 0.0f;
                *entry.up = false;
            }
            else
            {
                *entry.up = upTime == 0.0f;
                *entry.elapsed = upTime + delta;
                *entry.down = false;
            }
        }

        State.DeltaMousePosition = State.CursorPosition - State.LastMousePosition;
        State.LastMousePosition = State.CursorPosition;
    }

    void InputManager::Reset()
    {
        // Replacing the whole block clears the watched codes and the chained callbacks together.
        // GLFW is not told, so an installed callback stays installed.
        State = StateBlock();
    }

    void InputManager::OnCursorPos(GLFWwindow* window, double x, double y)
    {
        if (window == State.WindowHandle)
            State.CursorPosition = Vector2<double>(x, y);

        // Copied out first: the chained callback may hand over a window and grow the map.
        const auto entry = State.PreviousCursorCallbacks.find(window);
        const CursorPosCallback previous = entry != State.PreviousCursorCallbacks.end() ? entry->second : nullptr;
        if (previous)
            previous(window, x, y);
    }
}
