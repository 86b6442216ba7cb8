#pragma once

namespace JX
{
    class ObjectChain;

    // Base of every engine object that owns GL names. A derived class calls link() from its
    // own constructor (allocating its names and joining the object chain) and unlink() first
    // thing in its destructor. The chain's teardown releases every linked object while the
    // context still exists; an object released that way is inert: destroying it later makes
    // no GL call. Not copyable: a copied GL name would be released twice.
    class Object
    {
    public:
        Object();
        // Does not unlink: derived destructors do, while their own release() is still reachable.
        // Takes the object's name out of the library, if it has one.
        virtual ~Object();

        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        // Make the object current in the GL state; the base only logs that it is not implemented.
        virtual void bind();
        // Bind name 0 for the object's kind.
        virtual void unbind();
        // Create the object's GL names (no upload).
        virtual void allocate();
        // Delete the object's GL names.
        virtual void release();

        // allocate() and join the chain; does nothing on a live object.
        void link();
        // release() and leave the chain; does nothing on a released object.
        void unlink();
        // Releases and unlinks this object and every linked object after it; deletes none.
        void destroy();

        // True while the object holds its GL names and has been handed to the chain.
        bool isLinked() const { return m_IsLinked; }

    private:
        friend class ObjectChain;

        bool m_IsLinked = false;      //!< GL names exist and the object was handed to the chain
        Object* m_Previous = nullptr; //!< Neighbour towards the head
        Object* m_Next = nullptr;     //!< Neighbour towards the tail
    };
}
