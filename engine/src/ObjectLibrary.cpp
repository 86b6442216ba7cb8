// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/ObjectLibrary.h"

#include "Core/Image.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"
#include "DefaultEntries.h"
#include "GoingAway.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Definition order is construction order: the logger, then the default geometry.
JX::Logger JX::ObjectLibrary::Logger("ObjectLibrary");

namespace
{
    // The objects the library owns that lost their name; each object it owns is either here or
    // under its one name in Library(), never both. Never destroyed: an object deleted during the
    // static clean-up at exit still finds it, and what the library owns at exit stays reachable
    // (a leak checker does not count it lost).
    std::unordered_set<const JX::Object*>& Unnamed()
    {
        static auto* unnamed = new std::unordered_set<const JX::Object*>();
        return *unnamed;
    }
}

namespace JX
{
    // The unit quad from (0, 0) to (1, 1), drawn as the triangles 0-1-2 and 2-1-3.
    const std::vector<Vector2f> defaultVertices = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    const std::vector<Vector2f> defaultTextureCoordinates = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    const std::vector<int> defaultIndices = {0, 1, 2, 2, 1, 3};

    // Built-in GLSL. Attribute 0 is the position and attribute 1 the texture coordinate; the draws
    // set "u_projectionMatrix", "u_modelMatrix", "u_color", "u_textureSource" and "u_texture0".
    // NOTE: the texts are part of the engine's interface, spaces included: keep them byte for byte.
    const char* const defaultTexturedVertexShaderSource =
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

    const char* const defaultTexturedFragmentShaderSource =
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

    const char* const defaultColoredVertexShaderSource =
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

    const char* const defaultColoredFragmentShaderSource =
        "\n"
        "#version 330 core\n"
        "out vec4 FragColor;\n"
        "uniform vec4 u_color;\n"
        "\n"
        "void main() {\n"
        "    FragColor = u_color;\n"
        "}\n";

    VertexArray* ObjectLibrary::DefaultVertexArray = nullptr;
    Shader* ObjectLibrary::DefaultTexturedShader = nullptr;
    Shader* ObjectLibrary::DefaultColoredShader = nullptr;

    namespace
    {
        // The object under `name` if it is a T, else null; no lookup warning.
        template <typename T>
        T* NamedAs(const std::unordered_map<std::string, Object*>& library, const std::string& name)
        {
            const auto it = library.find(name);
            return it != library.end() ? dynamic_cast<T*>(it->second) : nullptr;
        }

        // Subscribes `forget` to the notice of deletions, once for all kinds of object.
        void HearDeletions(void (*forget)(const Object*))
        {
            static const bool subscribed = [forget] {
                static const char subscriber = 0;
                Detail::GoingAway::Subscribe(&subscriber, [forget](Object& object) { forget(&object); });
                return true;
            }();
            static_cast<void>(subscribed);
        }

        // The object under `name` keeps its owner (the library) and loses the name.
        void Unname(std::unordered_map<std::string, Object*>& library, const std::string& name)
        {
            const auto it = library.find(name);
            if (it == library.end())
                return;
            Unnamed().insert(it->second);
            library.erase(it);
        }
    }

    std::unordered_map<std::string, Object*>& ObjectLibrary::Library()
    {
        static auto* library = new std::unordered_map<std::string, Object*>();
        return *library;
    }

    template <typename T, typename... Args>
    T* ObjectLibrary::create(std::string name, Args&&... args)
    {
        // The lookup logs its own warning when the name is new.
        T* existing = nullptr;
        if (find<T>(name, existing) && existing->isLinked())
        {
            Logger.Log("Object " + name + " is already in library!", JX::Logger::LOG_WARNING);
            return existing;
        }

        // From the first object it owns on, the library hears of every deletion, whoever makes it.
        HearDeletions(&ObjectLibrary::Forget);

        // What held the name (another kind, or released) stays the library's, unnamed: others
        // may still point to it.
        Unname(Library(), name);

        T* object = new T(std::forward<Args>(args)...);
        Library()[name] = object;
        refreshDefaults();
        Logger.Log("Object " + name + " has been added to the library!", JX::Logger::LOG_DEBUG);
        return object;
    }

    bool ObjectLibrary::DeleteObject(std::string name)
    {
        Object* object = nullptr;
        if (!find<Object>(name, object))
        {
            // Said twice on purpose: the lookup reports itself, this line the failed delete.
            Logger.Log("Object " + name + " could not be found in the library!", JX::Logger::LOG_WARNING);
            return false;
        }

        // The engine draws with the defaults; only a plain delete of them is the caller's to make.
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
        return create<Shader>(std::move(name), std::move(vertexPath), std::move(fragmentPath));
    }

    Shader* ObjectLibrary::CreateShader(std::string name, const char* vertexSource, const char* fragmentSource)
    {
        return create<Shader>(std::move(name), vertexSource, fragmentSource);
    }

    Texture* ObjectLibrary::CreateTexture(std::string name, std::string path)
    {
        return create<Texture>(std::move(name), std::move(path));
    }

    Texture* ObjectLibrary::CreateTexture(std::string name, const Image& image)
    {
        return create<Texture>(std::move(name), image);
    }

    Texture* ObjectLibrary::CreateTexture(std::string name, Vector2u size, int channels)
    {
        return create<Texture>(std::move(name), size, channels);
    }

    VertexArray* ObjectLibrary::CreateVertexArray(std::string name)
    {
        return create<VertexArray>(std::move(name));
    }

    RenderTexture* ObjectLibrary::CreateRenderTexture(std::string name, Vector2u size)
    {
        return create<RenderTexture>(std::move(name), size);
    }

    RenderTexture* ObjectLibrary::CreateRenderTexture(std::string name, Vector2u size, Vector2f coordinateScale)
    {
        return create<RenderTexture>(std::move(name), size, coordinateScale);
    }

    void ObjectLibrary::refreshDefaults()
    {
        const auto& library = Library();
        DefaultVertexArray = NamedAs<VertexArray>(library, "DefaultVertexArray");
        DefaultTexturedShader = NamedAs<Shader>(library, "DefaultTexturedShader");
        DefaultColoredShader = NamedAs<Shader>(library, "DefaultColoredShader");
        RenderTexture::DefaultVertexArray = DefaultVertexArray;
        RenderTexture::DefaultTexturedShader = DefaultTexturedShader;
        RenderTexture::DefaultColoredShader = DefaultColoredShader;
    }

    void ObjectLibrary::Forget(const Object* object)
    {
        // Matched by the object, not by a record of it: what the library holds can never outlive
        // the object, or come to name another one at the same address. An object has one name at
        // most (a factory names only what it constructs), and the library holds few.
        auto& library = Library();
        for (auto it = library.begin(); it != library.end(); ++it)
        {
            if (it->second == object)
            {
                library.erase(it);
                refreshDefaults();
                return;
            }
        }
        Unnamed().erase(object);
    }

    void ObjectLibrary::InitializeDefaultEntries()
    {
        // An engine brought up again after a shutdown gets fresh defaults: the old ones were
        // released with the old context. They stay the library's, unnamed, for whoever points to them.
        const std::pair<const char*, Object*> defaults[] = {{"DefaultVertexArray", DefaultVertexArray},
                                                            {"DefaultTexturedShader", DefaultTexturedShader},
                                                            {"DefaultColoredShader", DefaultColoredShader}};
        for (const auto& [name, entry] : defaults)
        {
            if (entry != nullptr && !entry->isLinked())
                Unname(Library(), name);
        }
        refreshDefaults();

        if (DefaultVertexArray == nullptr)
        {
            VertexArray* quad = CreateVertexArray("DefaultVertexArray");
            quad->addVertices(defaultVertices);
            quad->addTextureCoordinates(defaultTextureCoordinates);
            quad->addIndices(defaultIndices);
            quad->uploadVertexArrayData();
        }
        if (DefaultTexturedShader == nullptr)
            CreateShader("DefaultTexturedShader", defaultTexturedVertexShaderSource,
                         defaultTexturedFragmentShaderSource);
        if (DefaultColoredShader == nullptr)
            CreateShader("DefaultColoredShader", defaultColoredVertexShaderSource, defaultColoredFragmentShaderSource);
    }
}
