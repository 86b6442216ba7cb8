// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Logger.h"
#include "Core/Vector.h"
#include "OpenGL/Object.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace JX
{
    class Image;
    class RenderTexture;
    class Shader;
    class Texture;
    class VertexArray;

    /// The process-wide registry of named GPU objects. Static members only.
    ///
    /// Ownership (the rule of Object.h, as the library sees it):
    /// - The library owns every object its factories construct, from construction until
    ///   someone deletes it: DeleteObject, a plain delete, the window (a screen shader handed
    ///   to it) or a polygon (a vertex array handed to it with shouldDeleteVA). Whoever deletes
    ///   it, the library learns of it: the name goes with the object. A polygon does not learn
    ///   when its vertex array is deleted elsewhere, so an object handed to a polygon must then be
    ///   deleted by the polygon only.
    /// - A name is given by a factory to the object it constructs, and to no other. An object
    ///   loses its name when it is deleted, or when a factory of another kind (or one replacing a
    ///   released object) gives the name to a new object; the old object stays the library's,
    ///   unnamed, until someone deletes it.
    /// - The three default pointers are not owners: each is the object that its built-in name
    ///   ("DefaultVertexArray", "DefaultTexturedShader", "DefaultColoredShader") holds when that
    ///   object is of the default's kind, and null otherwise. They change only with the names
    ///   (so never point to a deleted object), and RenderTexture's copies follow them.
    /// - Nothing is deleted at exit: objects still alive then are left as they are (inert once
    ///   the window has shut down), and the library's tables are never destroyed, so deleting an
    ///   object during the static clean-up at exit is safe.
    class ObjectLibrary
    {
    public:
        ObjectLibrary() = delete; ///< Static members only.

        /// Looks `name` up as a T (any non-null object for T = Object). On success stores it in
        /// `object` and returns true; otherwise logs a warning, leaves `object` alone and returns false.
        /// @pointer_lifetime The object stays its owner's (see the class comment).
        template <typename T>
        static bool FindObject(std::string name, T*& object)
        {
            return find(name, object);
        }

        /// Deletes the object registered as `name` (the name goes with it) and returns true. The
        /// three default entries are refused with a warning, as is a missing name; both return
        /// false. Deleting a live object makes GL calls: the context must still be current.
        static bool DeleteObject(std::string name);

        /// @name Factories
        /// Each returns the object registered as `name` afterwards, never null. When a
        /// live object of the same type already has the name, it is returned and nothing is
        /// constructed; otherwise a new object takes the name (see the class comment for the
        /// object that held it).
        /// NOTE: These need a current context and the chain up.
        /// @pointer_lifetime Owned by the library until someone deletes it.
        ///@{

        /// Reads both GLSL files; the paths must be std::string, as two C strings select the
        /// source overload.
        static Shader* CreateShader(std::string name, std::string vertexPath, std::string fragmentPath);
        /// From two GLSL texts.
        static Shader* CreateShader(std::string name, const char* vertexSource, const char* fragmentSource);
        /// A source and a path, or a path and a source: refused at compile time, as by Shader's
        /// constructors. Both std::string for files, or both C strings for sources.
        /// @{
        static Shader* CreateShader(std::string name, const char* vertexSource, std::string fragmentPath) = delete;
        static Shader* CreateShader(std::string name, std::string vertexPath, const char* fragmentSource) = delete;
        /// @}
        static Texture* CreateTexture(std::string name, std::string path);            ///< From an image file.
        static Texture* CreateTexture(std::string name, const Image& image);          ///< From an image's pixels.
        static Texture* CreateTexture(std::string name, Vector2u size, int channels); ///< Storage without contents.
        static VertexArray* CreateVertexArray(std::string name);                      ///< Empty geometry.
        static RenderTexture* CreateRenderTexture(std::string name, Vector2u size);   ///< Scale = size in pixels.
        /// With the given coordinate scale.
        static RenderTexture* CreateRenderTexture(std::string name, Vector2u size, Vector2f coordinateScale);
        ///@}

        /// Creates the default quad and the default textured and coloured shaders where missing,
        /// or where the previous ones were released (an engine shut down, or unlink()); released
        /// ones lose their names first and stay the library's.
        /// Called by ObjectChain::Initialize only. Needs a current context.
        static void InitializeDefaultEntries();

        /// "DefaultVertexArray", the unit quad, or null. Read-only for callers.
        static VertexArray* DefaultVertexArray;
        /// "DefaultTexturedShader", or null. Read-only for callers.
        static Shader* DefaultTexturedShader;
        /// "DefaultColoredShader", or null. Read-only for callers.
        static Shader* DefaultColoredShader;

    private:
        /// Takes an object that is going away out of the library: its name, its ownership, its
        /// default slot. Only its Object part is left: it is compared as an Object*, never cast.
        static void Forget(const Object* object);

        /// FindObject without copying the name, for the library's own lookups.
        template <typename T>
        static bool find(const std::string& name, T*& object)
        {
            const auto& library = Library();
            const auto it = library.find(name);
            if (it == library.end())
            {
                Logger.Log("Object " + name + " could not be found in the library!", JX::Logger::LOG_WARNING);
                return false;
            }
            T* found = dynamic_cast<T*>(it->second);
            if (found == nullptr)
            {
                Logger.Log("Object " + name + " is not of the requested type!", JX::Logger::LOG_WARNING);
                return false;
            }
            object = found;
            return true;
        }

        /// The shared factory algorithm: reuse a live object of type T under `name`, or construct one.
        template <typename T, typename... Args>
        static T* create(std::string name, Args&&... args);

        /// Recomputes the three default pointers, and RenderTexture's copies, from the names.
        static void refreshDefaults();

        /// Name to object, one object per name. Never destroyed, like the owned objects that lost their name.
        static std::unordered_map<std::string, Object*>& Library();
        static JX::Logger Logger; //!< Named "ObjectLibrary"
    };
}
