// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

namespace JX
{
    class Object;

    namespace Detail
    {
        // The one notice that an object is going away, sent by ~Object to every part of the
        // engine that keeps objects (the chain, the library, the window): each drops what it
        // keeps of the object there and nowhere else.
        //
        // The notice comes after the derived destructors ran: only the Object part is left. A
        // subscriber compares it with an Object* it took while the object was whole, and never
        // converts it to a derived type or a derived pointer to Object (both undefined by then).
        class GoingAway
        {
        public:
            using Handler = std::function<void(Object& object)>;

            GoingAway() = delete;

            // Adds `handler` under `subscriber`, or replaces the one it has; notices go out in
            // the order of first subscription. Not to be called from inside a notice.
            static void Subscribe(const void* subscriber, Handler handler);
            // Removes the subscriber's handler, if any. Not to be called from inside a notice.
            static void Unsubscribe(const void* subscriber);
            // Tells every subscriber that `object` is going away.
            static void Announce(Object& object);
        };
    }
}
