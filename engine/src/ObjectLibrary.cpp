#include "OpenGL/ObjectLibrary.h"

#include "Core/Image.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"
#include "DefaultEntries.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Definition order is construction order: the map, the logger, then the default geometry.
std::unordered_map<std::string, JX::Object*> JX::ObjectLibrary::Library;
JX::Logger JX::ObjectLibrary::Logger("ObjectLibrary");

namespace
{
    // Objects the library no longer names but still owns: released objects of an engine that
    // was shut down (render targets, canvases and callers may still point to them) and objects
    // whose name a factory of another type took over. Deleted at exit, or earlier by anyone.
    std::vector<JX::Object*> RetiredObjects;

    // Set by the exit clean-up: from then on the map and the list above are not touched again.
    bool ExitCleanupStarted = false;

    // Drops a pointer to an object that a shutdown released.
    template <typename T>
    void ForgetIfReleased(T*& pointer)
    {
        if (pointer != nullptr && !pointer->isLinked())
            pointer = nullptr;
    }

    // Drops a pointer to the object at `address`, whose derived part may already be destroyed.
    template <typename T>
    void ClearIfAt(T*& pointer, const void* address)
    {
        if (static_cast<const void*>(pointer) == address)
            pointer = nullptr;
    }

    // At exit, after the window has torn the chain down, the library's objects are inert:
    // deleting them makes no GL call. Objects still live (the engine never shut down) are left.
    // Defined after the map, so it runs before the map is destroyed.
    struct ExitCleanup
    {
        ~ExitCleanup()
        {
            std::vector<JX::Object*> objects = JX::ObjectLibrary::TakeEntriesForExit();
            objects.insert(objects.end(), RetiredObjects.begin(), RetiredObjects.end());
            RetiredObjects.clear();
            // The deletions below must not reach back into the map or the list.
            ExitCleanupStarted = true;
            for (JX::Object* object : objects)
            {
                if (object != nullptr && !object->isLinked())
                    delete object;
            }
        }
    } ExitCleanupAtExit;
}

// The unit quad from (0, 0) to (1, 1), drawn as the triangles 0-1-2 and 2-1-3.
std::vector<JX::Vector2f> defaultVertices = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
std::vector<JX::Vector2f> defaultTextureCoordinates = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
std::vector<int> defaultIndices = {0, 1, 2, 2, 1, 3};

// Built-in GLSL. Attribute 0 is the position and attribute 1 the texture coordinate; the draws
// set "u_projectionMatrix", "u_modelMatrix", "u_color", "u_textureSource" and "u_texture0".
// NOTE: the texts are part of the engine's interface, spaces included: keep them byte for byte.
const char* defaultTexturedVertexShaderSource =
    "\n"
    "#version 330 core\n"
    "layout (location = 0) in vec2 vertexPosition;\n"
    "layout (location = 1) in vec2 textureCoordinate;\n"
    "\n"
    "uniform mat4 u_projectionMatrix;\n"
    "uniform mat4 u_modelMatrix;\n"
    "uniform vec4 u_textureSource;\n"
    "\n"
    "out vec2 TexCoord;\n"
    "\n"
    "void main(){\n"
    "    gl_Position = u_projectionMatrix * u_modelMatrix * vec4(vertexPosition.x, vertexPosition.y, 0.0, 1.0);\n"
    "    TexCoord = vec2(\n"
    "        textureCoordinate.x * u_textureSource.z + u_textureSource.x, \n"
    "        textureCoordinate.y * u_textureSource.w + u_textureSource.y\n"
    "    );\n"
    "}\n";

const char* defaultTexturedFragmentShaderSource =
    "\n"
    "#version 330 core\n"
    "out vec4 FragColor;\n"
    "in vec2 TexCoord;\n"
    "uniform sampler2D u_texture0;\n"
    "uniform vec4 u_color;\n"
    "\n"
    "void main() {\n"
    "    FragColor =  texture(u_texture0, TexCoord) * u_color;\n"
    "}\n";

const char* defaultColoredVertexShaderSource =
    "\n"
    "#version 330 core\n"
    "layout (location = 0) in vec2 vertexPosition;\n"
    "\n"
    "uniform mat4 u_projectionMatrix;\n"
    "uniform mat4 u_modelMatrix;\n"
    "\n"
    "void main(){\n"
    "    gl_Position = u_projectionMatrix * u_modelMatrix * vec4(vertexPosition.x, vertexPosition.y, 0.0, 1.0);\n"
    "}\n";

const char* defaultColoredFragmentShaderSource =
    "\n"
    "#version 330 core\n"
    "out vec4 FragColor;\n"
    "uniform vec4 u_color;\n"
    "\n"
    "void main() {\n"
    "    FragColor = u_color;\n"
    "}\n";

namespace JX
{
    VertexArray* ObjectLibrary::DefaultVertexArray = nullptr;
    Shader* ObjectLibrary::DefaultTexturedShader = nullptr;
    Shader* ObjectLibrary::DefaultColoredShader = nullptr;

    template <typename T, typename... Args>
    T* ObjectLibrary::create(const std::string& name, Args&&... args)
    {
        // The lookup logs its own warning when the name is new.
        T* existing = nullptr;
        if (FindObject<T>(name, existing) && existing->isLinked())
        {
            Logger.Log("Object " + name + " is already in library!", JX::Logger::LOG_WARNING);
            return existing;
        }

        // What the name held (released by a shutdown, or of another type and still live) is
        // not deleted: others may point to it. It is retired, and deleted at exit once inert.
        const auto it = Library.find(name);
        if (it != Library.end())
        {
            RetiredObjects.push_back(it->second);
            Library.erase(it);
        }

        T* object = new T(std::forward<Args>(args)...);
        Library[name] = object;
        Logger.Log("Object " + name + " has been added to the library!", JX::Logger::LOG_DEBUG);
        return object;
    }

    bool ObjectLibrary::DeleteObject(std::string name)
    {
        Object* object = nullptr;
        if (!FindObject<Object>(name, object))
        {
            // Said twice on purpose: FindObject reports the lookup, this line the failed delete.
            Logger.Log("Object " + name + " could not be found in the library!", JX::Logger::LOG_WARNING);
            return false;
        }

        // The engine keeps its own pointers to the defaults (render textures, the window).
        if (object == DefaultVertexArray || object == DefaultTexturedShader || object == DefaultColoredShader)
        {
            Logger.Log("Object " + name + " cannot be removed from the library!", JX::Logger::LOG_WARNING);
            return false;
        }

        // The name leaves with the object (~Object).
        delete object;
        Logger.Log("Object " + name + " has been removed from the library!", JX::Logger::LOG_DEBUG);
        return true;
    }

    Shader* ObjectLibrary::CreateShader(std::string name, std::string vertexPath, std::string fragmentPath)
    {
        return create<Shader>(name, std::move(vertexPath), std::move(fragmentPath));
    }

    Shader* ObjectLibrary::CreateShader(std::string name, const char* vertexSource, const char* fragmentSource)
    {
        return create<Shader>(name, vertexSource, fragmentSource);
    }

    Texture* ObjectLibrary::CreateTexture(std::string name, std::string path)
    {
        return create<Texture>(name, std::move(path));
    }

    Texture* ObjectLibrary::CreateTexture(std::string name, Image& image)
    {
        return create<Texture>(name, image);
    }

    Texture* ObjectLibrary::CreateTexture(std::string name, Vector2u size, int channels)
    {
        return create<Texture>(name, size, channels);
    }

    VertexArray* ObjectLibrary::CreateVertexArray(std::string name)
    {
        return create<VertexArray>(name);
    }

    RenderTexture* ObjectLibrary::CreateRenderTexture(std::string name, Vector2u size)
    {
        return create<RenderTexture>(name, size);
    }

    RenderTexture* ObjectLibrary::CreateRenderTexture(std::string name, Vector2u size, Vector2f coordinateScale)
    {
        return create<RenderTexture>(name, size, coordinateScale);
    }

    template <typename T>
    void ObjectLibrary::retireReleasedDefault(T*& entry, const std::string& name)
    {
        if (entry == nullptr || entry->isLinked())
            return;
        const auto it = Library.find(name);
        if (it != Library.end() && it->second == entry)
            Library.erase(it);
        RetiredObjects.push_back(entry);
        entry = nullptr;
    }

    void ObjectLibrary::Forget(const Object* object)
    {
        if (ExitCleanupStarted)
            return;

        // An object has at most one name: every factory call constructs a new object.
        for (auto it = Library.begin(); it != Library.end(); ++it)
        {
            if (it->second == object)
            {
                Library.erase(it);
                break;
            }
        }
        RetiredObjects.erase(std::remove(RetiredObjects.begin(), RetiredObjects.end(), object), RetiredObjects.end());

        // The object's derived part is already gone: the typed pointers are compared as plain
        // addresses (Object is the first and only base of every kind).
        const void* address = object;
        ClearIfAt(DefaultVertexArray, address);
        ClearIfAt(DefaultTexturedShader, address);
        ClearIfAt(DefaultColoredShader, address);
        ClearIfAt(RenderTexture::DefaultVertexArray, address);
        ClearIfAt(RenderTexture::DefaultTexturedShader, address);
        ClearIfAt(RenderTexture::DefaultColoredShader, address);
    }

    std::vector<Object*> ObjectLibrary::TakeEntriesForExit()
    {
        std::vector<Object*> objects;
        for (auto& [name, object] : Library)
            objects.push_back(object);
        Library.clear();
        return objects;
    }

    void ObjectLibrary::InitializeDefaultEntries()
    {
        // An engine brought up again after a shutdown gets fresh defaults: the old ones were
        // released with the old context. Render textures follow the library's pointers.
        retireReleasedDefault(DefaultVertexArray, "DefaultVertexArray");
        retireReleasedDefault(DefaultTexturedShader, "DefaultTexturedShader");
        retireReleasedDefault(DefaultColoredShader, "DefaultColoredShader");
        ForgetIfReleased(RenderTexture::DefaultVertexArray);
        ForgetIfReleased(RenderTexture::DefaultTexturedShader);
        ForgetIfReleased(RenderTexture::DefaultColoredShader);

        if (DefaultVertexArray == nullptr)
        {
            DefaultVertexArray = CreateVertexArray("DefaultVertexArray");
            DefaultVertexArray->addVertices(defaultVertices);
            DefaultVertexArray->addTextureCoordinates(defaultTextureCoordinates);
            DefaultVertexArray->addIndices(defaultIndices);
            DefaultVertexArray->uploadVertexArrayData();
        }
        if (DefaultTexturedShader == nullptr)
        {
            DefaultTexturedShader = CreateShader("DefaultTexturedShader", defaultTexturedVertexShaderSource,
                                                 defaultTexturedFragmentShaderSource);
        }
        if (DefaultColoredShader == nullptr)
        {
            DefaultColoredShader = CreateShader("DefaultColoredShader", defaultColoredVertexShaderSource,
                                                defaultColoredFragmentShaderSource);
        }
    }
}
