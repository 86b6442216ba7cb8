// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Logger.h"

namespace JX
{
    class Object;

    /// The intrusive list of every linked GPU object, oldest first, behind a head object that
    /// the chain owns. It owns nothing else: it lists objects, their owners delete them (Object.h).
    /// Its teardown releases all of them while the context still exists. Static members only.
    class ObjectChain
    {
    public:
        ObjectChain() = delete; ///< Static members only.

        /// Brings the chain up and creates the library's default entries where they are missing
        /// or released. Warns and does nothing when already up. Needs a current context.
        static void Initialize();
        /// Releases every linked object, oldest first, deletes the head and takes the chain
        /// down. Objects are not deleted: they stay inert, out of any chain, until their owners
        /// delete them. Needs the context that the objects were made in to be current.
        static void TearDown();
        /// Appends an object at the tail; called by Object::link() only. While the chain is
        /// down it warns and leaves the object out.
        static void Link(Object* object);
        /// Takes an object out of the chain and clears its neighbours; called by Object only.
        static void UnLink(Object* object);

        /// Whether the chain is up.
        static bool GetIsInitialized() { return Initialized; }
        /// The head object (never linked itself), or null while down.
        /// @pointer_lifetime Owned by the chain; valid until TearDown().
        static Object* GetHead() { return ChainHead; }
        /// The newest linked object, the head when none is linked, or null while down.
        static Object* GetTail() { return ChainTail; }
        /// The object after `object` in the chain; null at the tail, outside the chain, or for null.
        static Object* GetNext(const Object* object);
        /// The object before `object` in the chain (the head for the oldest); null for the head,
        /// outside the chain, or for null.
        static Object* GetPrevious(const Object* object);

    private:
        static Object* ChainHead; //!< Anchor object, owned; null while down
        static Object* ChainTail; //!< Last linked object; the head when none is linked
        static bool Initialized;  //!< Whether the chain is up
        static JX::Logger Logger; //!< Named "ObjectChain"
    };
}
