// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/ObjectChain.h"

#include "OpenGL/Object.h"
#include "OpenGL/ObjectLibrary.h"
#include "GoingAway.h"

#include <sstream>
#include <string>

namespace JX
{
    namespace
    {
        // A trace message: the prefix followed by the address as a stream prints a pointer.
        std::string WithAddress(const char* prefix, const Object* object)
        {
            std::ostringstream text;
            text << prefix << static_cast<const void*>(object);
            return text.str();
        }

        // An object of a class that did not unlink in its own destructor is still linked when
        // it goes away: it must not leave its neighbours pointing at freed memory. Heard from
        // the first link on, before which no object can be in a chain.
        void HearDeletions()
        {
            static const bool subscribed = [] {
                static const char subscriber = 0;
                Detail::GoingAway::Subscribe(&subscriber, [](Object& object) { object.unlink(); });
                return true;
            }();
            static_cast<void>(subscribed);
        }
    }

    Object* ObjectChain::ChainHead = nullptr;
    Object* ObjectChain::ChainTail = nullptr;
    bool ObjectChain::Initialized = false;
    JX::Logger ObjectChain::Logger("ObjectChain");

    void ObjectChain::Initialize()
    {
        if (Initialized)
        {
            Logger.Log("Already Initialized!", JX::Logger::LOG_WARNING);
            return;
        }

        ChainHead = new Object();
        ChainTail = ChainHead;
        Logger.Log(WithAddress("Head is: ", ChainHead), JX::Logger::LOG_DEBUG);
        Initialized = true;

        // The default entries become the first objects behind the head.
        ObjectLibrary::InitializeDefaultEntries();
    }

    void ObjectChain::TearDown()
    {
        if (!Initialized)
        {
            Logger.Log("Chain is not Initialized! (TearDown)", JX::Logger::LOG_WARNING);
            return;
        }

        // The head is never linked, so the walk passes over it and releases the rest, oldest first.
        ChainHead->destroy();
        delete ChainHead;
        ChainHead = nullptr;
        ChainTail = nullptr;
        Initialized = false;
    }

    void ObjectChain::Link(Object* object)
    {
        HearDeletions();
        // An object linked again after an unlink or an earlier chain still holds its old
        // neighbours, which may be gone; a later UnLink or walk must not follow them.
        object->m_Previous = nullptr;
        object->m_Next = nullptr;

        if (!Initialized)
        {
            Logger.Log("Chain is not Initialized! (Link)", JX::Logger::LOG_WARNING);
            return;
        }

        Logger.Log(WithAddress("Linking in: ", object), JX::Logger::LOG_DEBUG);
        object->m_Previous = ChainTail;
        ChainTail->m_Next = object;
        ChainTail = object;
    }

    void ObjectChain::UnLink(Object* object)
    {
        if (!Initialized)
        {
            Logger.Log("Chain is not Initialized! (UnLink)", JX::Logger::LOG_WARNING);
            return;
        }

        Logger.Log(WithAddress("Unlinking: ", object), JX::Logger::LOG_DEBUG);
        if (object->m_Previous != nullptr)
            object->m_Previous->m_Next = object->m_Next;
        if (object->m_Next != nullptr)
            object->m_Next->m_Previous = object->m_Previous;
        if (object == ChainTail)
            ChainTail = object->m_Previous;
        // Out of the chain, an object keeps no neighbours: they may be deleted before it is.
        object->m_Previous = nullptr;
        object->m_Next = nullptr;
    }

    Object* ObjectChain::GetNext(const Object* object)
    {
        return object != nullptr ? object->m_Next : nullptr;
    }

    Object* ObjectChain::GetPrevious(const Object* object)
    {
        return object != nullptr ? object->m_Previous : nullptr;
    }
}
