// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/InputManager.h"

#include "Core/Logger.h"

#include <GLFW/glfw3.h>

namespace JX
{
    InputManager::StateBlock InputManager::State;

    void InputManager::SetWindowHandle(GLFWwindow* window)
    {
        State.WindowHandle = window;
        if (!window)
            return;

        // Handing the same window over again returns our own callback: keep what it chains to.
        const CursorPosCallback previous = glfwSetCursorPosCallback(window, OnCursorPos);
        if (previous != OnCursorPos)
            State.PreviousCursorCallbacks[window] = previous;

        // The one query: GLFW reports later positions through the callback.
        glfwGetCursorPos(window, &State.CursorPosition.x, &State.CursorPosition.y);
    }

    GLFWwindow* InputManager::GetWindowHandle()
    {
        if (!State.WindowHandle)
            Logger::Log("InputManager", "Window handle not set!", Logger::LOG_ERROR);
        return State.WindowHandle;
    }

    bool InputManager::GetKey(int key)
    {
        GLFWwindow* window = GetWindowHandle();
        return window && glfwGetKey(window, key) == GLFW_PRESS;
    }

    bool InputManager::GetMouseButton(int button)
    {
        GLFWwindow* window = GetWindowHandle();
        return window && glfwGetMouseButton(window, button) == GLFW_PRESS;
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

    bool InputManager::GetKeyDown(int code)
    {
        return State.WatchedKeysDown[code];
    }

    bool InputManager::GetKeyUp(int code)
    {
        return State.WatchedKeysUp[code];
    }

    void InputManager::AddKeyToWatch(int code)
    {
        State.WatchedKeys.push_back(code);
        State.WatchedKeysElapsedTime[code] = 1.0f;
        State.WatchedKeysDown[code] = false;
        State.WatchedKeysUp[code] = false;
    }

    void InputManager::Update(float delta)
    {
        GLFWwindow* window = GetWindowHandle();
        if (!window)
            return;

        // Indexed, and every code on its own, so that a code watched twice is processed twice.
        for (std::size_t i = 0; i < State.WatchedKeys.size(); ++i)
        {
            const int code = State.WatchedKeys[i];
            const bool pressed =
                code > 7 ? glfwGetKey(window, code) == GLFW_PRESS : glfwGetMouseButton(window, code) == GLFW_PRESS;
            float& elapsed = State.WatchedKeysElapsedTime[code];
            const float upTime = elapsed;
            if (pressed)
            {
                State.WatchedKeysDown[code] = upTime > 0.0f;
                elapsed = 0.0f;
                State.WatchedKeysUp[code] = false;
            }
            else
            {
                State.WatchedKeysUp[code] = upTime == 0.0f;
                elapsed = upTime + delta;
                State.WatchedKeysDown[code] = false;
            }
        }

        State.DeltaMousePosition = State.CursorPosition - State.LastMousePosition;
        State.LastMousePosition = State.CursorPosition;
    }

    void InputManager::Reset()
    {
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
