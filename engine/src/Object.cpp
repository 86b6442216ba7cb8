// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Object.h"

#include "Core/Logger.h"
#include "OpenGL/ObjectChain.h"
#include "GoingAway.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace JX
{
    namespace
    {
        // One listener for deletions. The subscriber address serves purely as an identity to
        // compare and is not dereferenced here, so the address of a static variable is enough.
        struct Subscription
        {
            const void* subscriber;
            Detail::GoingAway::Handler handler;
        };

        // Never destroyed: objects may still be deleted during the static clean-up at exit.
        std::vector<Subscription>& Subscriptions()
        {
            static auto* subscriptions = new std::vector<Subscription>();
            return *subscriptions;
        }
    }

    namespace Detail
    {
        // Keeps one entry per subscriber: subscribing again swaps the handler and keeps its place
        // in the calling order.
        void GoingAway::Subscribe(const void* subscriber, Handler handler)
        {
            auto& subscriptions = Subscriptions();
            const auto it = std::find_if(subscriptions.begin(), subscriptions.end(),
                                         [&](const Subscription& s) { return s.subscriber == subscriber; });
            if (it != subscriptions.end())
                it->handler = std::move(handler);
            else
                subscriptions.push_back(Subscription{subscriber, std::move(handler)});
        }

        void GoingAway::Unsubscribe(const void* subscriber)
        {
            auto& subscriptions = Subscriptions();
            // An unknown subscriber matches no entry, and the list stays as it is.
            subscriptions.erase(std::remove_if(subscriptions.begin(), subscriptions.end(),
                                               [&](const Subscription& s) { return s.subscriber == subscriber; }),
                                subscriptions.end());
        }

        void GoingAway::Announce(Object& object)
        {
            // Handlers run in subscription order over the live list, so a handler must not
            // subscribe or unsubscribe: that would invalidate this loop's iterators.
            for (const Subscription& subscription : Subscriptions())
                subscription.handler(object);
        }
    }

    Object::Object() = default;

    Object::~Object()
    {
        // The derived part is already destroyed here, so a handler that calls unlink() reaches
        // Object::release, which merely logs. A class with resources to free must unlink in its
        // own destructor.
        Detail::GoingAway::Announce(*this);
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
        // Allocation comes first, so an object linked during allocate() stands before this one in
        // the chain. The flag is set even when the chain is not initialized and refuses the link.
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
        // Starts at this object, not at the head: called on a middle member it takes that member
        // and the later ones.
        for (Object* object = this; object != nullptr; object = object->m_Next)
            objects.push_back(object);
        // A member that an earlier release has already unlinked is passed over by the flag check
        // in unlink().
        for (Object* object : objects)
            object->unlink();
    }
}
