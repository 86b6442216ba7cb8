// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Object.h"

#include "Core/Logger.h"
#include "Core/Window.h"
#include "OpenGL/ObjectChain.h"
#include "OpenGL/ObjectLibrary.h"

#include <vector>

namespace JX
{
    Object::Object() = default;

    Object::~Object()
    {
        // Engine classes have unlinked already; an object of a class that did not still must
        // not leave the chain pointing at freed memory.
        unlink();
        ObjectLibrary::Forget(this);
        Window::ForgetDeleted(this);
    }

    void Object::bind()
    {
        Logger::Log("Object", "bind not implemented!", Logger::LOG_WARNING);
    }

    void Object::unbind()
    {
        Logger::Log("Object", "unbind not implemented!", Logger::LOG_WARNING);
    }

    void Object::allocate()
    {
        Logger::Log("Object", "allocate not implemented!", Logger::LOG_WARNING);
    }

    void Object::release()
    {
        Logger::Log("Object", "release not implemented!", Logger::LOG_WARNING);
    }

    void Object::link()
    {
        if (m_IsLinked)
            return;
        allocate();
        m_IsLinked = true;
        ObjectChain::Link(this);
    }

    void Object::unlink()
    {
        if (!m_IsLinked)
            return;
        release();
        m_IsLinked = false;
        ObjectChain::UnLink(this);
    }

    void Object::destroy()
    {
        // The objects to release are fixed before the first release: a release may unlink
        // another member (a render texture its colour texture), which takes that member's links.
        std::vector<Object*> objects;
        for (Object* object = this; object != nullptr; object = object->m_Next)
            objects.push_back(object);
        for (Object* object : objects)
            object->unlink();
    }
}
