#pragma once

#include "Core/Logger.h"
#include "Core/Vector.h"
#include "OpenGL/Object.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace JX
{
    class Image;
    class RenderTexture;
    class Shader;
    class Texture;
    class VertexArray;

    // The process-wide registry of named GPU objects. Static members only.
    // @pointer_lifetime Objects created by the factories belong to the library until someone
    // deletes them (DeleteObject, the window its screen shader, a polygon its vertex array, a
    // plain delete); a name never outlives its object. Whatever is left is deleted at exit,
    // once the window's shutdown has made it inert.
    class ObjectLibrary
    {
    public:
        ObjectLibrary() = delete;

        // Looks `name` up as a T (any non-null object for T = Object). On success stores it in
        // `object` and returns true; otherwise logs a warning, leaves `object` alone and returns false.
        template <typename T>
        static bool FindObject(std::string name, T*& object)
        {
            const auto it = Library.find(name);
            if (it == Library.end())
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

        // Deletes the object registered as `name` and forgets the name. The three default
        // entries are refused (the engine keeps pointers to them). Returns whether it deleted.
        static bool DeleteObject(std::string name);

        // Factories: each returns the object registered as `name` afterwards, never null. When a
        // live object of the same type already has the name, it is returned and nothing is
        // constructed; one released by an engine shutdown is replaced by a fresh object.
        // NOTE: These need a current context and the chain up.
        // File paths must be std::string: two C strings select the source overload.
        static Shader* CreateShader(std::string name, std::string vertexPath, std::string fragmentPath);
        static Shader* CreateShader(std::string name, const char* vertexSource, const char* fragmentSource);
        static Texture* CreateTexture(std::string name, std::string path);
        static Texture* CreateTexture(std::string name, Image& image);
        static Texture* CreateTexture(std::string name, Vector2u size, int channels);
        static VertexArray* CreateVertexArray(std::string name);
        static RenderTexture* CreateRenderTexture(std::string name, Vector2u size);
        static RenderTexture* CreateRenderTexture(std::string name, Vector2u size, Vector2f coordinateScale);

        // Creates the default quad and the default textured and coloured shaders where missing,
        // or where the previous ones were released by an engine shutdown.
        // Called by ObjectChain::Initialize only.
        static void InitializeDefaultEntries();

        // Empties the map and hands its objects to the exit clean-up; called at process exit only.
        static std::vector<Object*> TakeEntriesForExit();

        static VertexArray* DefaultVertexArray;   //!< "DefaultVertexArray": the unit quad
        static Shader* DefaultTexturedShader;     //!< "DefaultTexturedShader"
        static Shader* DefaultColoredShader;      //!< "DefaultColoredShader"

    private:
        friend class Object;

        // Drops every reference the library keeps to an object being destroyed; called by
        // ~Object, so it compares addresses only.
        static void Forget(const Object* object);

        // The shared factory algorithm: reuse an object of type T under `name`, or construct one.
        template <typename T, typename... Args>
        static T* create(const std::string& name, Args&&... args);

        // Forgets a default entry released by a shutdown, keeping the object for whoever still points to it.
        template <typename T>
        static void retireReleasedDefault(T*& entry, const std::string& name);

        static std::unordered_map<std::string, Object*> Library; //!< Name to object, one per name
        static JX::Logger Logger;                                 //!< Named "ObjectLibrary"
    };
}
