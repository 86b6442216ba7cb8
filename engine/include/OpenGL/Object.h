// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

namespace JX
{
    class ObjectChain;

    /// Base of every engine object that owns GL names (shaders, textures, vertex arrays, render
    /// textures and canvases).
    ///
    /// Ownership, the one rule of the engine:
    /// - Every object has exactly one owner, who deletes it: whoever constructed it with `new`;
    ///   the library for the objects its factories construct (ObjectLibrary.h); the window for
    ///   its display buffer and for a screen shader handed to setScreenShader; a polygon for a
    ///   vertex array handed to it with shouldDeleteVA; a render texture for its colour texture;
    ///   the chain for its head. The object's own GL names belong to the object.
    /// - Deleting an object, by anyone and in any way, ends it everywhere the engine keeps it:
    ///   it leaves the chain, its library name and default slot go with it, and a window
    ///   presenting with it falls back to the library's default textured shader.
    /// - Everything else the engine keeps follows the library instead of holding an object: a
    ///   canvas drawn onto another target, the window's screen shader while none was handed to
    ///   it, and RenderTexture's default pointers all use the library's current defaults when
    ///   they draw, and draw nothing while one is missing.
    /// - The chain only lists live objects; it never owns or deletes them. An object is in the
    ///   chain from link() until unlink(), the chain's teardown or its deletion, and keeps no
    ///   neighbour outside that time.
    /// - Drawables (Sprite, Polygon) are the caller's records: the objects they point to must
    ///   outlive every draw of them, except a vertex array the polygon owns.
    ///
    /// A derived class calls link() from its own constructor and unlink() first thing in its
    /// destructor. The chain's teardown (the window's shutdown) releases every linked object while
    /// the context still exists; a released object is inert: deleting it later makes no GL call.
    class Object
    {
    public:
        /// Neither allocates nor links: a derived constructor links once its members are set.
        Object();
        /// Takes the object out of every place the engine keeps it (see the class comment). It
        /// leaves the chain through unlink() only if the derived destructor has not already done so.
        virtual ~Object();

        /// Not copyable: a copied GL name would be released twice.
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        /// Makes the object current in the GL state; the base only logs that it is not implemented.
        virtual void bind();
        /// Binds name 0 for the object's kind.
        virtual void unbind();
        /// Creates the object's GL names (no upload). Needs a current context.
        virtual void allocate();
        /// Deletes the object's GL names. Needs a current context.
        virtual void release();

        /// allocate() and join the chain at its tail; does nothing on a live object.
        /// Needs a current context (and the chain up to be released by its teardown).
        void link();
        /// release() and leave the chain; does nothing on a released object, so it makes no GL
        /// call once the engine is down.
        void unlink();
        /// Releases and unlinks this object and every linked object after it in the chain,
        /// oldest first; deletes none. Does nothing on a released object.
        void destroy();

        /// True while the object holds its GL names (from link() until unlink() or teardown).
        bool isLinked() const { return m_IsLinked; }

    private:
        friend class ObjectChain;

        bool m_IsLinked = false;      //!< GL names exist and the object was handed to the chain
        Object* m_Previous = nullptr; //!< Neighbour towards the head; null outside the chain
        Object* m_Next = nullptr;     //!< Neighbour towards the tail; null at the tail and outside the chain
    };
}
