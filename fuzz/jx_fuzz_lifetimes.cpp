// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Drives the engine's object model with sequences of public calls on a small pool of objects,
// with a real window (run it under an X server), and checks after each call what the headers
// promise: the chain holds exactly the live, linked objects in link order; names and default
// pointers follow the factory and delete rules; a cleared render texture reads back as its
// colour; no GL call is made while no engine is up (glad's entry points are null then, so one
// would crash here).
//
// Input layout: a sequence of operations, each an opcode byte followed by the argument bytes it
// reads (a missing byte reads as 0). Every input starts with a window up and fresh defaults. At
// its end everything it made is deleted and the engine set back to that start, unless
// JX_FUZZ_LEAVE_AT_EXIT is set: then the input runs as a whole program and what it leaves
// meets the process's exit (one input per process).
//
// Left out as the caller's error, each stated in a header:
// - constructing an object, link(), drawing, clearing or Initialize() without a window and
//   context, or while the chain is torn down ("Construct and use only while the context is
//   current and the chain is up", "needs a current context");
// - using a pointer after its object was deleted (drawing a deleted canvas, a polygon over a
//   deleted vertex array) and deleting an object twice;
// - deleting an object a polygon owns by another way (ObjectLibrary.h: only the polygon may),
//   or a render texture's colour texture ("Owned by this render texture");
// - writing the library's default pointers or RenderTexture's copies ("read-only for callers").

#include "Core/Color.h"
#include "Core/Window.h"
#include "OpenGL/Canvas.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectChain.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"

#include "DefaultEntries.h"
#include "ScratchFiles.h"

#include <glad/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr const char* TARGET = "jx_fuzz_lifetimes";
    constexpr int POOL = 6;
    // Windows are slow to make; more per input finds nothing new.
    constexpr int MAX_WINDOWS = 1;

    [[noreturn]] void Fail(const std::string& what)
    {
        ScratchFiles::Fail(TARGET, what.c_str());
    }

    void Check(bool condition, const std::string& what)
    {
        if (!condition)
            Fail(what);
    }

    const char* const VertexSource =
        "#version 330 core\n"
        "layout (location = 0) in vec2 vertexPosition;\n"
        "uniform mat4 u_projectionMatrix;\n"
        "uniform mat4 u_modelMatrix;\n"
        "void main() { gl_Position = u_projectionMatrix * u_modelMatrix * "
        "vec4(vertexPosition, 0.0, 1.0); }\n";
    const char* const FragmentSource =
        "#version 330 core\n"
        "out vec4 FragColor;\n"
        "uniform vec4 u_color;\n"
        "void main() { FragColor = u_color; }\n";

    // Names include the built-in ones, so that factories of every kind compete for them.
    const char* const NAMES[] = {"A", "B", "DefaultVertexArray", "DefaultTexturedShader", "DefaultColoredShader"};
    const char* const BUILT_IN[] = {"DefaultVertexArray", "DefaultTexturedShader", "DefaultColoredShader"};

    enum class Kind
    {
        Shader,
        Texture,
        VertexArray,
        RenderTexture,
        Canvas,
        Other
    };

    Kind KindOf(JX::Object* object)
    {
        if (dynamic_cast<JX::Canvas*>(object) != nullptr)
            return Kind::Canvas;
        if (dynamic_cast<JX::RenderTexture*>(object) != nullptr)
            return Kind::RenderTexture;
        if (dynamic_cast<JX::Shader*>(object) != nullptr)
            return Kind::Shader;
        if (dynamic_cast<JX::Texture*>(object) != nullptr)
            return Kind::Texture;
        if (dynamic_cast<JX::VertexArray*>(object) != nullptr)
            return Kind::VertexArray;
        return Kind::Other;
    }

    // Who deletes a tracked object, as the headers tell it.
    enum class Owner
    {
        Caller,  // made with new here: this target deletes it
        Library, // a factory made it
        Window,  // the display buffer, or a screen shader handed over
        Internal // a render texture's colour texture
    };

    struct Tracked
    {
        JX::Object* object = nullptr;
        Kind kind = Kind::Other;
        Owner owner = Owner::Caller;
        bool alive = true;
        bool touched = false;  // a call of the input reached it (set back between inputs only if not)
        int colorTexture = -1; // id of a render texture's colour texture
    };

    // The model. Held through pointers that are never freed: in a whole-program run the objects
    // left at exit stay reachable through it, as the engine's own tables keep theirs.
    struct Model
    {
        std::vector<Tracked> objects;               // by id
        std::unordered_map<JX::Object*, int> idOf;  // live objects only
        std::vector<int> chain;                     // linked ids, in link order
        std::unordered_map<std::string, int> names; // library names
        int slots[POOL] = {-1, -1, -1, -1, -1, -1};
        JX::Window* window = nullptr;
        int screenShader = -1; // handed to the window and owned by it
        int displayBuffer = -1;
        int windowsMade = 0;
    };
    Model& M = *new Model();

    bool LeaveAtExit = false;
    std::string VertexPath;
    std::string FragmentPath;
    std::string ImagePath;

    // ---------------------------------------------------------------------------------------
    // No GL while no engine is up: every glad entry point is null until the next window loads them.

    void ForgetGlEntryPoints()
    {
#define JXTEST_GL_FUNCTION(name) glad_##name = nullptr;
#include "../tests/support/gl/GlFunctions.inc"
#undef JXTEST_GL_FUNCTION
    }

    // ---------------------------------------------------------------------------------------
    // Model bookkeeping.

    Tracked& At(int id)
    {
        return M.objects[static_cast<std::size_t>(id)];
    }

    bool Alive(int id)
    {
        return id >= 0 && At(id).alive;
    }

    int Slot(int index)
    {
        const int id = M.slots[index];
        if (!Alive(id))
            return -1;
        At(id).touched = true;
        return id;
    }

    int Track(JX::Object* object, Owner owner)
    {
        Check(M.idOf.count(object) == 0, "a new object has the address of a live one");
        Tracked tracked;
        tracked.object = object;
        tracked.kind = KindOf(object);
        tracked.owner = owner;
        M.objects.push_back(tracked);
        const int id = static_cast<int>(M.objects.size()) - 1;
        M.idOf[object] = id;
        return id;
    }

    bool InChain(int id)
    {
        return std::find(M.chain.begin(), M.chain.end(), id) != M.chain.end();
    }

    void LeaveChain(int id)
    {
        M.chain.erase(std::remove(M.chain.begin(), M.chain.end(), id), M.chain.end());
    }

    // What the model does when an object ends, whoever deleted it.
    void Died(int id)
    {
        if (!Alive(id))
            return;
        Tracked& tracked = At(id);
        tracked.alive = false;
        M.idOf.erase(tracked.object);
        LeaveChain(id);
        for (auto it = M.names.begin(); it != M.names.end();)
            it = it->second == id ? M.names.erase(it) : std::next(it);
        if (M.screenShader == id)
            M.screenShader = -1;
        if (tracked.colorTexture >= 0)
            Died(tracked.colorTexture);
    }

    // Released, not deleted: out of the chain (a render texture takes its colour texture along).
    void Released(int id)
    {
        LeaveChain(id);
        if (At(id).colorTexture >= 0)
            LeaveChain(At(id).colorTexture);
    }

    // The engine's chain as a list.
    std::vector<JX::Object*> RealChain()
    {
        std::vector<JX::Object*> members;
        if (!JX::ObjectChain::GetIsInitialized())
            return members;
        for (JX::Object* object = JX::ObjectChain::GetNext(JX::ObjectChain::GetHead()); object != nullptr;
             object = JX::ObjectChain::GetNext(object))
        {
            members.push_back(object);
            Check(members.size() < 10000, "the chain does not end");
        }
        return members;
    }

    // Objects the call under test made appear at the chain's tail: tracked here, with their
    // owner. Render textures get their colour textures.
    void AdoptNewMembers(Owner owner)
    {
        const std::vector<JX::Object*> real = RealChain();
        for (std::size_t i = M.chain.size(); i < real.size(); ++i)
        {
            // A known object here was linked again.
            const auto known = M.idOf.find(real[i]);
            const int id = known != M.idOf.end() ? known->second : Track(real[i], owner);
            Check(!InChain(id), "an object is in the chain twice");
            M.chain.push_back(id);
        }
        // Each render texture's colour texture: the one it reports, tracked as internal.
        for (std::size_t id = 0; id < M.objects.size(); ++id)
        {
            Tracked& tracked = M.objects[id];
            if (!tracked.alive || (tracked.kind != Kind::RenderTexture && tracked.kind != Kind::Canvas))
                continue;
            JX::Texture* color = static_cast<JX::RenderTexture*>(tracked.object)->getColorTexture();
            const auto it = M.idOf.find(color);
            if (it != M.idOf.end())
            {
                At(it->second).owner = Owner::Internal;
                tracked.colorTexture = it->second;
            }
        }
    }

    // The library's default for a built-in name, as the model has it.
    JX::Object* ExpectedDefault(const char* name, Kind kind)
    {
        const auto it = M.names.find(name);
        if (it == M.names.end() || !Alive(it->second) || At(it->second).kind != kind)
            return nullptr;
        return At(it->second).object;
    }

    void CheckModel(const char* after)
    {
        const std::string where = std::string(" after ") + after;
        // The chain: exactly the linked objects, in link order.
        const std::vector<JX::Object*> real = RealChain();
        Check(real.size() == M.chain.size(), "the chain holds " + std::to_string(real.size()) + " objects, not " +
                                                 std::to_string(M.chain.size()) + where);
        for (std::size_t i = 0; i < real.size(); ++i)
            Check(real[i] == At(M.chain[i]).object, "chain member " + std::to_string(i) + " differs" + where);
        if (JX::ObjectChain::GetIsInitialized())
            Check(JX::ObjectChain::GetTail() == (real.empty() ? JX::ObjectChain::GetHead() : real.back()),
                  "the tail is not the last member" + where);
        for (std::size_t id = 0; id < M.objects.size(); ++id)
        {
            const Tracked& tracked = M.objects[id];
            if (tracked.alive)
                Check(tracked.object->isLinked() == InChain(static_cast<int>(id)),
                      "an object is linked outside the chain, or released inside it" + where);
        }

        // Names and defaults.
        for (const char* name : NAMES)
        {
            JX::Object* found = nullptr;
            const bool known = M.names.count(name) != 0;
            Check(JX::ObjectLibrary::FindObject<JX::Object>(name, found) == known, std::string("name ") + name + where);
            if (known)
                Check(found == At(M.names[name]).object, std::string("name ") + name + " names another object" + where);
        }
        Check(JX::ObjectLibrary::DefaultVertexArray == ExpectedDefault(BUILT_IN[0], Kind::VertexArray),
              "default vertex array" + where);
        Check(JX::ObjectLibrary::DefaultTexturedShader == ExpectedDefault(BUILT_IN[1], Kind::Shader),
              "default textured shader" + where);
        Check(JX::ObjectLibrary::DefaultColoredShader == ExpectedDefault(BUILT_IN[2], Kind::Shader),
              "default coloured shader" + where);
        Check(JX::RenderTexture::DefaultVertexArray == JX::ObjectLibrary::DefaultVertexArray &&
                  JX::RenderTexture::DefaultTexturedShader == JX::ObjectLibrary::DefaultTexturedShader &&
                  JX::RenderTexture::DefaultColoredShader == JX::ObjectLibrary::DefaultColoredShader,
              "render textures draw with other defaults than the library's" + where);
        if (M.window != nullptr)
        {
            JX::Shader* expected = M.screenShader >= 0 ? static_cast<JX::Shader*>(At(M.screenShader).object)
                                                       : JX::ObjectLibrary::DefaultTexturedShader;
            Check(M.window->getScreenShader() == expected, "screen shader" + where);
        }
    }

    bool EngineUp()
    {
        return M.window != nullptr;
    }
    bool ChainUp()
    {
        return EngineUp() && JX::ObjectChain::GetIsInitialized();
    }

    // ---------------------------------------------------------------------------------------
    // The calls.

    class Reader
    {
    public:
        Reader(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
        bool done() const { return m_Position >= m_Size; }
        std::uint8_t byte() { return m_Position < m_Size ? m_Data[m_Position++] : 0; }

    private:
        const std::uint8_t* m_Data;
        std::size_t m_Size;
        std::size_t m_Position = 0;
    };

    void CreateWindow()
    {
        if (EngineUp() || M.windowsMade >= MAX_WINDOWS)
            return;
        ++M.windowsMade;
        M.window = JX::Window::CreateWindow("jx_fuzz_lifetimes", JX::Vector2u(64, 32), false);
        if (M.window == nullptr)
            Fail("no window: run under an X server (xvfb-run -a)");
        // Released defaults lose their names (they stay the library's); fresh ones take them.
        for (const char* name : BUILT_IN)
        {
            const auto it = M.names.find(name);
            if (it != M.names.end() && !At(it->second).object->isLinked())
                M.names.erase(it);
        }
        const std::size_t before = M.chain.size();
        AdoptNewMembers(Owner::Library);
        for (std::size_t i = before; i < M.chain.size(); ++i)
        {
            Tracked& tracked = At(M.chain[i]);
            if (tracked.kind == Kind::Canvas)
            {
                tracked.owner = Owner::Window;
                M.displayBuffer = M.chain[i];
            }
        }
        // Each default the library now has took its name.
        for (JX::Object* object : std::initializer_list<JX::Object*>{JX::ObjectLibrary::DefaultVertexArray,
                                                                     JX::ObjectLibrary::DefaultTexturedShader,
                                                                     JX::ObjectLibrary::DefaultColoredShader})
        {
            Check(object != nullptr && object->isLinked(), "a default is missing after the engine came up");
            for (const char* name : BUILT_IN)
            {
                JX::Object* found = nullptr;
                if (JX::ObjectLibrary::FindObject<JX::Object>(name, found) && found == object)
                    M.names[name] = M.idOf.at(object);
            }
        }
    }

    void DeleteWindow()
    {
        if (!EngineUp())
            return;
        delete M.window;
        M.window = nullptr;
        Check(JX::Window::GetInstance() == nullptr, "the window instance outlived its window");
        Died(M.displayBuffer);
        M.displayBuffer = -1;
        Died(M.screenShader);
        M.chain.clear();
        ForgetGlEntryPoints();
    }

    JX::Object* NewObject(Kind kind, std::uint8_t arg)
    {
        const JX::Vector2u size(1u + arg % 8u, 1u + (arg / 8u) % 8u);
        switch (kind)
        {
        case Kind::Shader:
            return arg % 3 == 0 ? new JX::Shader(VertexPath, FragmentPath)
                                : new JX::Shader(VertexSource, FragmentSource);
        case Kind::Texture: return arg % 3 == 0 ? new JX::Texture(ImagePath) : new JX::Texture(size, 4);
        case Kind::VertexArray: return new JX::VertexArray();
        case Kind::RenderTexture: return new JX::RenderTexture(size);
        default: return new JX::Canvas(size, JX::Vector2f(4.0f, 4.0f));
        }
    }

    JX::Object* Factory(Kind kind, const std::string& name, std::uint8_t arg)
    {
        const JX::Vector2u size(1u + arg % 8u, 1u + (arg / 8u) % 8u);
        switch (kind)
        {
        case Kind::Shader:
            return arg % 3 == 0 ? JX::ObjectLibrary::CreateShader(name, VertexPath, FragmentPath)
                                : JX::ObjectLibrary::CreateShader(name, VertexSource, FragmentSource);
        case Kind::Texture:
            return arg % 3 == 0 ? JX::ObjectLibrary::CreateTexture(name, ImagePath)
                                : JX::ObjectLibrary::CreateTexture(name, size, 4);
        case Kind::VertexArray: return JX::ObjectLibrary::CreateVertexArray(name);
        default: return JX::ObjectLibrary::CreateRenderTexture(name, size);
        }
    }

    void RunFactory(int slot, Kind kind, const std::string& name, std::uint8_t arg)
    {
        const auto existing = M.names.find(name);
        const bool reuse =
            existing != M.names.end() && At(existing->second).kind == kind && At(existing->second).object->isLinked();
        JX::Object* made = Factory(kind, name, arg);
        Check(made != nullptr, "a factory returned null");
        if (reuse)
        {
            Check(made == At(existing->second).object, "a factory did not return the live object under the name");
            AdoptNewMembers(Owner::Library);
        }
        else
        {
            // What held the name loses it; the new object takes it.
            if (existing != M.names.end())
                M.names.erase(existing);
            Check(M.idOf.count(made) == 0, "a factory returned an object it did not construct");
            AdoptNewMembers(Owner::Library);
            Check(M.idOf.count(made) != 0, "a factory's new object is not in the chain");
            M.names[name] = M.idOf[made];
        }
        M.slots[slot] = M.idOf[made];
        At(M.slots[slot]).touched = true;
    }

    // A plain delete of a tracked object; its owner was this target or the library.
    void DeleteTracked(int id)
    {
        JX::Object* object = At(id).object;
        delete object;
        Died(id);
    }

    void ReadBackClear(JX::RenderTexture* target, std::uint8_t a, std::uint8_t b)
    {
        const JX::Color color(a, b, static_cast<std::uint8_t>(a ^ b), 255);
        target->clear(color);
        std::uint8_t pixel[4] = {0, 0, 0, 0};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        Check(pixel[0] == color.r && pixel[1] == color.g && pixel[2] == color.b && pixel[3] == color.a,
              "a cleared render texture reads back another colour");
    }

    void Frame(Reader& in)
    {
        JX::Window& window = *M.window;
        window.beginFrame();
        const int first = Slot(in.byte() % POOL);
        const int second = Slot(in.byte() % POOL);
        for (int id : {first, second})
        {
            if (id < 0)
                continue;
            JX::Object* object = At(id).object;
            switch (At(id).kind)
            {
            case Kind::Canvas:
            {
                JX::Canvas* canvas = static_cast<JX::Canvas*>(object);
                window.draw(canvas);
                break;
            }
            case Kind::VertexArray:
            {
                JX::Polygon polygon(static_cast<JX::VertexArray*>(object), false);
                window.draw(polygon);
                break;
            }
            case Kind::Texture:
            {
                JX::Sprite sprite(static_cast<JX::Texture*>(object));
                window.draw(sprite);
                break;
            }
            case Kind::RenderTexture:
            {
                JX::Sprite sprite(static_cast<JX::RenderTexture*>(object)->getColorTexture());
                window.draw(sprite);
                break;
            }
            case Kind::Shader:
            {
                JX::Polygon polygon(JX::ObjectLibrary::DefaultVertexArray, false);
                polygon.shader = static_cast<JX::Shader*>(object);
                window.draw(polygon);
                break;
            }
            default: break;
            }
        }
        window.drawLine(JX::Vector2f(0.0f, 0.0f), JX::Vector2f(10.0f, 20.0f), 2.0f, JX::Color(255));
        window.endFrame();
    }

    void Step(Reader& in)
    {
        const std::uint8_t op = in.byte() % 20;
        const int slot = in.byte() % POOL;
        const int id = Slot(slot);
        switch (op)
        {
        case 0: CreateWindow(); break;
        case 1: DeleteWindow(); break;
        case 2: // new, into an empty slot
        {
            const Kind kind = static_cast<Kind>(in.byte() % 5);
            const std::uint8_t arg = in.byte();
            if (id >= 0 || !ChainUp())
                break;
            JX::Object* object = NewObject(kind, arg);
            AdoptNewMembers(Owner::Caller);
            Check(M.idOf.count(object) != 0, "a new object is not in the chain");
            M.slots[slot] = M.idOf[object];
            break;
        }
        case 3: // a factory
        {
            const Kind kind = static_cast<Kind>(in.byte() % 4);
            const std::string name = NAMES[in.byte() % 5];
            const std::uint8_t arg = in.byte();
            if (ChainUp())
                RunFactory(slot, kind, name, arg);
            break;
        }
        case 4: // a plain delete
            if (id >= 0 && At(id).owner != Owner::Internal && At(id).owner != Owner::Window)
                DeleteTracked(id);
            else if (id >= 0 && id == M.screenShader)
                DeleteTracked(id); // the window learns of it and falls back to the default
            break;
        case 5: // DeleteObject
        {
            const std::string name = NAMES[in.byte() % 5];
            const auto it = M.names.find(name);
            const bool refused =
                it != M.names.end() && (At(it->second).object == JX::ObjectLibrary::DefaultVertexArray ||
                                        At(it->second).object == JX::ObjectLibrary::DefaultTexturedShader ||
                                        At(it->second).object == JX::ObjectLibrary::DefaultColoredShader);
            const int named = it != M.names.end() ? it->second : -1;
            const bool deleted = JX::ObjectLibrary::DeleteObject(name);
            Check(deleted == (named >= 0 && !refused), "DeleteObject of " + name);
            if (deleted)
                Died(named);
            break;
        }
        case 6: // unlink
            if (id >= 0)
            {
                At(id).object->unlink();
                Released(id);
            }
            break;
        case 7: // link again
            if (id >= 0 && ChainUp() && !At(id).object->isLinked())
            {
                const int oldColor = At(id).colorTexture;
                At(id).object->link();
                // A render texture replaces its released colour texture.
                if (oldColor >= 0)
                {
                    At(id).colorTexture = -1;
                    Died(oldColor);
                }
                AdoptNewMembers(Owner::Internal);
            }
            break;
        case 8: // destroy: this object and every linked one after it
            if (id >= 0)
            {
                const auto it = std::find(M.chain.begin(), M.chain.end(), id);
                At(id).object->destroy();
                if (it != M.chain.end())
                {
                    std::vector<int> released(it, M.chain.end());
                    for (int member : released)
                        Released(member);
                }
            }
            break;
        case 9: // vertex array contents and upload, with or without an engine
            if (id >= 0 && At(id).kind == Kind::VertexArray)
            {
                JX::VertexArray* va = static_cast<JX::VertexArray*>(At(id).object);
                const std::uint8_t what = in.byte();
                const float v = static_cast<float>(what % 7);
                va->addVertice(JX::Vector2f(v, 1.0f));
                if (what & 1)
                    va->addTextureCoordinate(JX::Vector2f(0.5f, v));
                if (what & 2)
                    va->addIndex(what % 5);
                if (what & 4)
                    va->clear();
                va->uploadVertexArrayData();
            }
            break;
        case 10: // screen shader
            if (EngineUp() && id >= 0 && At(id).kind == Kind::Shader)
            {
                JX::Shader* shader = static_cast<JX::Shader*>(At(id).object);
                const int before = M.screenShader;
                const bool same = shader == M.window->getScreenShader();
                M.window->setScreenShader(shader);
                if (!same)
                {
                    Died(before);
                    if (shader != JX::ObjectLibrary::DefaultTexturedShader)
                    {
                        M.screenShader = id;
                        At(id).owner = Owner::Window;
                    }
                }
            }
            break;
        case 11: // back to the library's default screen shader
            if (EngineUp() && JX::ObjectLibrary::DefaultTexturedShader != nullptr)
            {
                const int before = M.screenShader;
                M.window->setScreenShader(JX::ObjectLibrary::DefaultTexturedShader);
                Died(before);
            }
            break;
        case 12: // a frame
            if (EngineUp())
                Frame(in);
            break;
        case 13: // clear a render texture and read it back
        {
            const std::uint8_t a = in.byte();
            const std::uint8_t b = in.byte();
            if (EngineUp() && id >= 0 && (At(id).kind == Kind::RenderTexture || At(id).kind == Kind::Canvas) &&
                At(id).object->isLinked())
                ReadBackClear(static_cast<JX::RenderTexture*>(At(id).object), a, b);
            break;
        }
        case 14: // a plain delete of a default
        {
            JX::Object* defaults[] = {JX::ObjectLibrary::DefaultVertexArray, JX::ObjectLibrary::DefaultTexturedShader,
                                      JX::ObjectLibrary::DefaultColoredShader};
            JX::Object* object = defaults[slot % 3];
            if (object != nullptr)
                DeleteTracked(M.idOf.at(object));
            break;
        }
        case 15: // unlink a default
        {
            JX::Object* defaults[] = {JX::ObjectLibrary::DefaultVertexArray, JX::ObjectLibrary::DefaultTexturedShader,
                                      JX::ObjectLibrary::DefaultColoredShader};
            JX::Object* object = defaults[slot % 3];
            if (object != nullptr)
            {
                At(M.idOf.at(object)).touched = true;
                object->unlink();
                Released(M.idOf.at(object));
            }
            break;
        }
        case 16: // the chain torn down under a live window
            if (ChainUp())
            {
                JX::ObjectChain::TearDown();
                M.chain.clear();
            }
            break;
        case 17: // and brought up again
            if (EngineUp() && !JX::ObjectChain::GetIsInitialized())
            {
                for (const char* name : BUILT_IN)
                {
                    const auto it = M.names.find(name);
                    if (it != M.names.end() && !At(it->second).object->isLinked())
                        M.names.erase(it);
                }
                JX::ObjectChain::Initialize();
                const std::size_t before = M.chain.size();
                AdoptNewMembers(Owner::Library);
                for (std::size_t i = before; i < M.chain.size(); ++i)
                {
                    for (const char* name : BUILT_IN)
                    {
                        JX::Object* found = nullptr;
                        if (JX::ObjectLibrary::FindObject<JX::Object>(name, found) && found == At(M.chain[i]).object)
                            M.names[name] = M.chain[i];
                    }
                }
            }
            break;
        case 18: // a polygon that owns a vertex array, destroyed at once
            if (id >= 0 && At(id).kind == Kind::VertexArray && At(id).owner != Owner::Window)
            {
                {
                    JX::Polygon owner(static_cast<JX::VertexArray*>(At(id).object), true);
                }
                Died(id);
            }
            break;
        default: // another slot holds the same object
            M.slots[in.byte() % POOL] = id;
            break;
        }
    }

    // clang-format off
    const char* const OP_NAMES[] = {"CreateWindow", "delete window", "new", "factory", "delete", "DeleteObject",
                                    "unlink", "link", "destroy", "vertex array upload", "setScreenShader",
                                    "default screen shader", "frame", "clear", "delete default", "unlink default",
                                    "TearDown", "Initialize", "owning polygon", "slot copy"};
    // clang-format on

    // The model rebuilt from the engine as it stands: the window's display buffer and colour
    // texture, and the library's defaults under their names.
    void ReadEngineIntoModel()
    {
        M = Model();
        M.window = JX::Window::GetInstance();
        AdoptNewMembers(Owner::Library);
        for (std::size_t i = 0; i < M.chain.size(); ++i)
        {
            Tracked& tracked = At(M.chain[i]);
            if (tracked.kind == Kind::Canvas)
            {
                tracked.owner = Owner::Window;
                M.displayBuffer = M.chain[i];
            }
            for (const char* name : BUILT_IN)
            {
                JX::Object* found = nullptr;
                if (JX::ObjectLibrary::FindObject<JX::Object>(name, found) && found == tracked.object)
                    M.names[name] = M.chain[i];
            }
        }
    }

    // Everything an input made, deleted by its owner's rule, and the engine back where every
    // input starts: a window up with fresh defaults. A window that lived through the input
    // whole is kept (making one costs most of a run); after a teardown of its chain, whose
    // display buffer stays released, it is made again.
    void ResetEngine()
    {
        const bool keepWindow = EngineUp() && JX::ObjectChain::GetIsInitialized() && M.displayBuffer >= 0 &&
                                At(M.displayBuffer).object->isLinked();
        if (!keepWindow)
            DeleteWindow();
        // Defaults the input never reached are kept: a shader takes long to build.
        const auto untouchedDefault = [](int id) {
            const Tracked& tracked = At(id);
            return !tracked.touched && tracked.object->isLinked() &&
                   (tracked.object == JX::ObjectLibrary::DefaultVertexArray ||
                    tracked.object == JX::ObjectLibrary::DefaultTexturedShader ||
                    tracked.object == JX::ObjectLibrary::DefaultColoredShader);
        };
        for (std::size_t id = 0; id < M.objects.size(); ++id)
        {
            Tracked& tracked = M.objects[id];
            const bool ownedHere = tracked.owner == Owner::Caller || tracked.owner == Owner::Library ||
                                   static_cast<int>(id) == M.screenShader;
            if (tracked.alive && ownedHere && !(keepWindow && untouchedDefault(static_cast<int>(id))))
                DeleteTracked(static_cast<int>(id));
        }
        for (const Tracked& tracked : M.objects)
            Check(!tracked.alive || tracked.owner != Owner::Caller, "an object outlived everything that owns it");
        for (const char* name : {"A", "B"})
        {
            JX::Object* found = nullptr;
            Check(!JX::ObjectLibrary::FindObject<JX::Object>(name, found), "a name outlived its object");
        }
        if (!keepWindow)
            Check(JX::ObjectLibrary::DefaultVertexArray == nullptr &&
                      JX::ObjectLibrary::DefaultTexturedShader == nullptr &&
                      JX::ObjectLibrary::DefaultColoredShader == nullptr,
                  "a default pointer outlived its object");

        if (keepWindow)
        {
            // The defaults follow their names: missing ones made again by the factories, as the engine makes them.
            if (JX::ObjectLibrary::DefaultVertexArray == nullptr)
            {
                JX::VertexArray* quad = JX::ObjectLibrary::CreateVertexArray("DefaultVertexArray");
                quad->addVertices(JX::defaultVertices);
                quad->addTextureCoordinates(JX::defaultTextureCoordinates);
                quad->addIndices(JX::defaultIndices);
                quad->uploadVertexArrayData();
            }
            if (JX::ObjectLibrary::DefaultTexturedShader == nullptr)
                JX::ObjectLibrary::CreateShader("DefaultTexturedShader", JX::defaultTexturedVertexShaderSource,
                                                JX::defaultTexturedFragmentShaderSource);
            if (JX::ObjectLibrary::DefaultColoredShader == nullptr)
                JX::ObjectLibrary::CreateShader("DefaultColoredShader", JX::defaultColoredVertexShaderSource,
                                                JX::defaultColoredFragmentShaderSource);
        }
        else if (JX::Window::CreateWindow(TARGET, JX::Vector2u(64, 32), false) == nullptr)
        {
            Fail("no window: run under an X server (xvfb-run -a)");
        }
        ReadEngineIntoModel();
        Check(M.chain.size() == 5, "objects other than the window's and the defaults outlived an input");
        Check(M.displayBuffer >= 0 && JX::ObjectLibrary::DefaultVertexArray != nullptr &&
                  JX::ObjectLibrary::DefaultTexturedShader != nullptr &&
                  JX::ObjectLibrary::DefaultColoredShader != nullptr,
              "the engine did not come back to its start");
    }

    void WriteFile(std::string& path, const char* stem, const std::string& contents)
    {
        const int fd = ScratchFiles::Make(stem, path);
        if (fd < 0 || write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size()))
            Fail("cannot write a scratch file");
        close(fd);
    }

    void RemoveFiles()
    {
        unlink(VertexPath.c_str());
        unlink(FragmentPath.c_str());
        unlink(ImagePath.c_str());
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LeaveAtExit = std::getenv("JX_FUZZ_LEAVE_AT_EXIT") != nullptr;
    WriteFile(VertexPath, "fuzz-vertex", VertexSource);
    WriteFile(FragmentPath, "fuzz-fragment", FragmentSource);
    // A 2 x 2 RGBA PNG, the one format the image loader takes.
    static const char Png[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02"
        "\x00\x00\x00\x02\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41"
        "\x54\x78\x9c\x63\x38\xa1\x11\xf5\x1f\x84\x19\x60\x0c\x00\x50\xa8\x09\x25\x70\xb3"
        "\xb6\x92\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    WriteFile(ImagePath, "fuzz-image", std::string(Png, sizeof(Png) - 1));
    std::atexit(RemoveFiles);
    // The engine's log lines would cost most of the run; JX_FUZZ_LOG keeps them.
    if (std::getenv("JX_FUZZ_LOG") == nullptr && std::freopen("/dev/null", "w", stdout) == nullptr)
        Fail("cannot silence standard output");
    ForgetGlEntryPoints();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const bool trace = std::getenv("JX_FUZZ_TRACE") != nullptr;
    // Every input starts with a window up and fresh defaults.
    if (M.window == nullptr)
        ResetEngine();
    while (!in.done())
    {
        Reader peek = in;
        const std::uint8_t op = peek.byte() % 20;
        Step(in);
        if (trace)
            std::fprintf(stderr, "%s: %s\n", TARGET, OP_NAMES[op]);
        CheckModel(OP_NAMES[op]);
    }
    if (!LeaveAtExit)
        ResetEngine();
    return 0;
}
