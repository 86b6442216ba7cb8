#include "OpenGL/Object.h"

#include "Core/Logger.h"
#include "OpenGL/ObjectChain.h"
#include "OpenGL/ObjectLibrary.h"

namespace JX
{
    Object::Object() = default;

    Object::~Object()
    {
        // Whoever deletes a named object, its name goes with it.
        ObjectLibrary::Forget(this);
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
        for (Object* object = this; object != nullptr; object = object->m_Next)
        {
            if (!object->m_IsLinked)
                continue;
            object->release();
            object->m_IsLinked = false;
            // UnLink leaves the object's own links alone, so the walk can go on from it.
            ObjectChain::UnLink(object);
        }
    }
}
