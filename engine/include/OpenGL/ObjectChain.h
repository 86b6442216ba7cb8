#pragma once

#include "Core/Logger.h"

namespace JX
{
    class Object;

    // The intrusive list of every live GPU object, oldest first, behind a head object that
    // the chain owns. Its teardown releases all of them while the context still exists.
    // Static members only.
    class ObjectChain
    {
    public:
        ObjectChain() = delete;

        // Brings the chain up and creates the library's default entries. NOTE: needs a current context.
        static void Initialize();
        // Releases every linked object, oldest first, deletes the head and takes the chain down.
        // Objects are not deleted; they stay inert.
        static void TearDown();
        // Appends an object at the tail; called by Object::link() only.
        static void Link(Object* object);
        // Takes an object out of the chain, leaving its own links; called by Object only.
        static void UnLink(Object* object);

        // State of the chain, for checks and tests.
        static bool GetIsInitialized() { return Initialized; }
        static Object* GetHead() { return ChainHead; }
        static Object* GetTail() { return ChainTail; }
        // The object after `object` in the chain, or null.
        static Object* GetNext(const Object* object);

    private:
        static Object* ChainHead;  //!< Anchor object, owned; null while down
        static Object* ChainTail;  //!< Last linked object; the head when none is linked
        static bool Initialized;   //!< Whether the chain is up
        static JX::Logger Logger;  //!< Named "ObjectChain"
    };
}
