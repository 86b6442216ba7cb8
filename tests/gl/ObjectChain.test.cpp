// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/ObjectChain.h"

#include "OpenGL/Context.h"
#include "OpenGL/Object.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"

#include "DefaultEntries.h"
#include "GlSupport.h"
#include "StdoutCapture.h"

#include <glad/gl.h>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using JXTest::CaptureStdout;
using JXTest::LinkingLine;
using JXTest::LogLine;
using JXTest::UnlinkingLine;

namespace
{
    // What the probes did, in order ("allocate A", "release B").
    std::vector<std::string> Events;

    // A GPU object without GL names: it only reports its life cycle, so the chain's walk can be
    // followed without a driver in the way.
    class Probe : public JX::Object
    {
    public:
        // link() calls the virtual allocate(), which reaches this class's version only because the
        // Probe part is already under construction; from the base constructor it would run the
        // base's. The name is initialized first because allocate() reads it.
        explicit Probe(std::string name) : m_Name(std::move(name)) { link(); }
        // Must happen here and not be left to the base: once the base destructor runs, the
        // override of release() is out of reach and m_Name is gone.
        ~Probe() override { unlink(); }

        void bind() override {}
        void unbind() override {}
        void allocate() override { Events.push_back("allocate " + m_Name); }
        void release() override { Events.push_back("release " + m_Name); }

    private:
        std::string m_Name;
    };

    // A derived class that overrides nothing but follows the contract.
    class Bare : public JX::Object
    {
    public:
        // Both calls end up in the base operations, so allocating and releasing log the base's
        // warnings.
        Bare() { link(); }
        ~Bare() override { unlink(); }
    };

    // A derived class that breaks the contract: it never unlinks itself.
    class Careless : public JX::Object
    {
    public:
        // With no destructor of its own, taking it out of the chain falls to the base destructor.
        Careless() { link(); }
    };

    using JXTest::ChainMembers;

    // The context is up; each test brings the chain up itself.
    class ObjectChain : public JXTest::GlContextTest
    {
    protected:
        void SetUp() override
        {
            // Events is shared by all tests in the process, so entries left by an earlier one must
            // go.
            Events.clear();
            GlContextTest::SetUp();
        }

        void TearDown() override
        {
            // Several tests tear the chain down themselves, and a second teardown would log a
            // warning. The chain goes before the base fixture's own teardown, so objects are
            // released first.
            if (JX::ObjectChain::GetIsInitialized())
                JX::ObjectChain::TearDown();
            GlContextTest::TearDown();
        }
    };

    // These helpers read the library's pointer on each call, because every start-up of the chain
    // makes new default objects. They also convert to the base type that the chain's lists hold.
    JX::Object* DefaultVertexArray()
    {
        return JX::ObjectLibrary::DefaultVertexArray;
    }
    JX::Object* DefaultTexturedShader()
    {
        return JX::ObjectLibrary::DefaultTexturedShader;
    }
    JX::Object* DefaultColoredShader()
    {
        return JX::ObjectLibrary::DefaultColoredShader;
    }
}

static_assert(std::has_virtual_destructor_v<JX::Object>, "objects are deleted through the base");
static_assert(!std::is_copy_constructible_v<JX::Object>, "a copied GL name would be released twice");
static_assert(!std::is_copy_assignable_v<JX::Object>, "a copied GL name would be released twice");

TEST_F(ObjectChain, InitializeLogsTheHeadThenLinksTheDefaultEntries)
{
    const std::string out = CaptureStdout([] { JX::ObjectChain::Initialize(); });

    ASSERT_TRUE(JX::ObjectChain::GetIsInitialized());
    const JX::Object* head = JX::ObjectChain::GetHead();
    ASSERT_NE(head, nullptr);
    // The head only marks the start of the chain: it is never linked, and ChainMembers() does not
    // list it.
    EXPECT_FALSE(head->isLinked());

    std::string expected = LogLine("DEBUG", "ObjectChain", "Head is: " + JXTest::ObjectAddress(head));
    // The order matters, since the lines are joined into one string that must match the whole log.
    for (const auto& [name, object] : {std::pair{"DefaultVertexArray", DefaultVertexArray()},
                                       std::pair{"DefaultTexturedShader", DefaultTexturedShader()},
                                       std::pair{"DefaultColoredShader", DefaultColoredShader()}})
    {
        expected += JXTest::LibraryAddedLines(name, object);
    }
    EXPECT_EQ(out, expected);

    EXPECT_EQ(ChainMembers(),
              (std::vector<JX::Object*>{DefaultVertexArray(), DefaultTexturedShader(), DefaultColoredShader()}));
    EXPECT_EQ(JX::ObjectChain::GetTail(), DefaultColoredShader());
}

TEST_F(ObjectChain, SecondInitializeWarnsAndChangesNothing)
{
    JX::ObjectChain::Initialize();
    const JX::Object* head = JX::ObjectChain::GetHead();
    // Object addresses are compared, so a second start-up that rebuilt the defaults would be
    // noticed even if their number stayed the same.
    const std::vector<JX::Object*> members = ChainMembers();

    const std::string out = CaptureStdout([] { JX::ObjectChain::Initialize(); });

    EXPECT_EQ(out, LogLine("WARNING", "ObjectChain", "Already Initialized!"));
    EXPECT_EQ(JX::ObjectChain::GetHead(), head);
    EXPECT_EQ(ChainMembers(), members);
}

TEST_F(ObjectChain, TearDownReleasesOldestFirstAndDeletesNothing)
{
    JX::ObjectChain::Initialize();
    Probe* a = new Probe("A");
    Probe* b = new Probe("B");
    Probe* c = new Probe("C");
    // Drops the three "allocate" entries, leaving only what the teardown does.
    Events.clear();

    const std::string out = CaptureStdout([] { JX::ObjectChain::TearDown(); });

    // The addresses can still be used after the teardown because it releases the objects without
    // deleting them.
    EXPECT_EQ(out, UnlinkingLine(DefaultVertexArray()) + UnlinkingLine(DefaultTexturedShader()) +
                       UnlinkingLine(DefaultColoredShader()) + UnlinkingLine(a) + UnlinkingLine(b) + UnlinkingLine(c));
    EXPECT_EQ(Events, (std::vector<std::string>{"release A", "release B", "release C"}));
    EXPECT_FALSE(JX::ObjectChain::GetIsInitialized());
    EXPECT_EQ(JX::ObjectChain::GetHead(), nullptr);
    EXPECT_EQ(JX::ObjectChain::GetTail(), nullptr);
    for (const JX::Object* object :
         {static_cast<JX::Object*>(a), static_cast<JX::Object*>(b), static_cast<JX::Object*>(c), DefaultVertexArray()})
        EXPECT_FALSE(object->isLinked());

    // Released objects are inert: deleting them later releases nothing and logs nothing.
    Events.clear();
    // Each destructor calls unlink() again, which does nothing on an object that is no longer
    // linked.
    const std::string later = CaptureStdout([&] {
        delete a;
        delete b;
        delete c;
    });
    EXPECT_EQ(later, "");
    EXPECT_TRUE(Events.empty());
}

TEST_F(ObjectChain, TearDownReleasesGlNamesInLinkOrder)
{
    // Started before the chain so that the names of the default objects are captured too.
    JXTest::GlCallRecorder recorder;
    JX::ObjectChain::Initialize();
    JX::Texture* texture = new JX::Texture();

    // The names each object was given, in creation order.
    std::vector<long long> created;
    for (const JXTest::GlCall& call : recorder.calls())
    {
        // The glGen functions hand the name back through their second argument, the glCreate
        // functions as their return value.
        if (call.name == "glGenVertexArrays" || call.name == "glGenBuffers" || call.name == "glGenTextures")
            created.push_back(call.args.at(1));
        if (call.name == "glCreateShader" || call.name == "glCreateProgram")
            created.push_back(call.result);
    }
    // Four names for the vertex array and its three buffers, three for each of the two shaders,
    // and one for the texture: 4 + 6 + 1 = 11.
    ASSERT_EQ(created.size(), 11u);
    // Creation and deletion order differ for the buffers: the texture coordinate buffer is made
    // before the index buffer but deleted after it. The names keep the expected list below
    // readable.
    const long long vertexArray = created[0], vertexBuffer = created[1];
    const long long textureCoordinateBuffer = created[2], indexBuffer = created[3];
    recorder.clear();

    JX::ObjectChain::TearDown();

    const std::vector<JXTest::GlCall> expected = {
        // "DefaultVertexArray": its array, its vertex buffer, then the lazily made buffers.
        {"glDeleteVertexArrays", 1, vertexArray},
        {"glDeleteBuffers", 1, vertexBuffer},
        {"glDeleteBuffers", 1, indexBuffer},
        {"glDeleteBuffers", 1, textureCoordinateBuffer},
        // "DefaultTexturedShader" and "DefaultColoredShader": vertex, fragment, program.
        {"glDeleteShader", created[4]},
        {"glDeleteShader", created[5]},
        {"glDeleteProgram", created[6]},
        {"glDeleteShader", created[7]},
        {"glDeleteShader", created[8]},
        {"glDeleteProgram", created[9]},
        {"glDeleteTextures", 1, created[10]},
    };
    // Compares the complete list, so an additional call, such as an unbind, would fail as well.
    EXPECT_EQ(recorder.calls(), expected);

    recorder.clear();
    delete texture;
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(ObjectChain, ReleasedObjectsMakeNoGlCallAfterTheContextIsGone)
{
    JX::ObjectChain::Initialize();
    JX::Texture* texture = new JX::Texture(JX::Vector2u(4, 4), 4);
    JX::VertexArray* vertexArray = new JX::VertexArray();
    // One vertex, one index and one texture coordinate make the array use all of its buffers, so
    // each kind has something to release.
    vertexArray->addVertice(JX::Vector2f(0, 0));
    vertexArray->addIndex(0);
    vertexArray->addTextureCoordinate(JX::Vector2f(0, 0));
    vertexArray->uploadVertexArrayData();
    JX::Shader* shader = new JX::Shader(JX::defaultColoredVertexShaderSource, JX::defaultColoredFragmentShaderSource);

    JXTest::GlCallRecorder recorder;
    // The order is the point: the chain releases everything while the context still exists, then
    // the context goes, and only then are the objects deleted. The recorder is cleared in between
    // so that it covers the deletions alone.
    JX::ObjectChain::TearDown();
    JX::Context::Destroy();
    recorder.clear();

    const std::string out = CaptureStdout([&] {
        delete shader;
        delete vertexArray;
        delete texture;
    });
    EXPECT_EQ(out, "");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(recorder.calls().empty())
        << recorder.calls().size() << " GL calls, first " << recorder.calls().front().name;
}

TEST_F(ObjectChain, SecondStartUpRecreatesTheReleasedDefaults)
{
    JX::ObjectChain::Initialize();
    // The teardown does not delete these objects, so their addresses stay taken and their state
    // can still be read. That makes the inequality below meaningful: a new default cannot happen
    // to land on an old address.
    const std::vector<JX::Object*> first = ChainMembers();
    JX::ObjectChain::TearDown();
    // Made while the chain is down, so it counts as linked without being a member; starting the
    // chain later does not adopt it.
    Probe* before = new Probe("before");
    JX::ObjectChain::Initialize();

    // Fresh defaults lead the new chain; the released ones are not reused.
    const std::vector<JX::Object*> second = ChainMembers();
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second,
              (std::vector<JX::Object*>{DefaultVertexArray(), DefaultTexturedShader(), DefaultColoredShader()}));
    for (std::size_t i = 0; i < second.size(); ++i)
    {
        EXPECT_TRUE(second[i]->isLinked());
        EXPECT_NE(second[i], first[i]);
        EXPECT_FALSE(first[i]->isLinked());
    }

    Events.clear();
    const std::string out = CaptureStdout([] { JX::ObjectChain::TearDown(); });
    EXPECT_EQ(out, UnlinkingLine(second[0]) + UnlinkingLine(second[1]) + UnlinkingLine(second[2]));
    EXPECT_TRUE(Events.empty()) << "the probe made before the start-up is not in the chain";
    EXPECT_EQ(JX::ObjectChain::GetHead(), nullptr);
    delete before;
}

TEST_F(ObjectChain, SecondTearDownWarnsAndDoesNothingElse)
{
    JX::ObjectChain::Initialize();
    JX::ObjectChain::TearDown();

    const std::string out = CaptureStdout([] { JX::ObjectChain::TearDown(); });
    EXPECT_EQ(out, LogLine("WARNING", "ObjectChain", "Chain is not Initialized! (TearDown)"));
}

TEST_F(ObjectChain, AnObjectDestroyedWhileUpLeavesItsNeighboursJoined)
{
    JX::ObjectChain::Initialize();
    // The neighbour in front of the first probe, needed to check the join when that probe goes.
    const JX::Object* lastDefault = JX::ObjectChain::GetTail();
    Probe* a = new Probe("A");
    Probe* b = new Probe("B");
    Probe* c = new Probe("C");
    Events.clear();

    std::string out = CaptureStdout([&] { delete b; });
    EXPECT_EQ(out, UnlinkingLine(b));
    EXPECT_EQ(Events, (std::vector<std::string>{"release B"}));
    EXPECT_EQ(JX::ObjectChain::GetNext(a), c);

    // Removing the tail makes its predecessor the tail; the next object is appended there.
    out = CaptureStdout([&] { delete c; });
    EXPECT_EQ(out, UnlinkingLine(c));
    EXPECT_EQ(JX::ObjectChain::GetTail(), a);
    Probe* d = new Probe("D");
    EXPECT_EQ(JX::ObjectChain::GetNext(lastDefault), a);
    EXPECT_EQ(JX::ObjectChain::GetNext(a), d);
    EXPECT_EQ(JX::ObjectChain::GetNext(d), nullptr);
    EXPECT_EQ(JX::ObjectChain::GetTail(), d);

    // Removing the oldest object joins the last default entry to the next one.
    delete a;
    EXPECT_EQ(JX::ObjectChain::GetNext(lastDefault), d);
    delete d;
    EXPECT_EQ(JX::ObjectChain::GetTail(), lastDefault);
}

// The base destructor takes out an object whose class never unlinks it, in the middle of the
// chain or at its tail: the chain never holds a deleted object.
// Read from the tail back to the head, the chain lists what it lists from the head on; an
// object taken out keeps neither neighbour, wherever it stood.
TEST_F(ObjectChain, AnObjectTakenOutKeepsNoNeighbourAndTheChainReadsTheSameBothWays)
{
    // Walks from the tail until it meets the head, which is left out as in ChainMembers().
    // Inserting at the front turns the result back into head-to-tail order. Meeting null before
    // the head means a broken back link; the list of a single null returned then can never equal
    // the expected one.
    const auto backwards = [] {
        std::vector<JX::Object*> members;
        for (JX::Object* object = JX::ObjectChain::GetTail(); object != JX::ObjectChain::GetHead();
             object = JX::ObjectChain::GetPrevious(object))
        {
            if (object == nullptr)
                return std::vector<JX::Object*>{nullptr};
            members.insert(members.begin(), object);
        }
        return members;
    };
    // Covers each position: 0 stands between the last default and another probe, 1 between two
    // probes, 2 at the tail. With 1 taken out, the expected list is the three defaults, A and C.
    for (int taken = 0; taken < 3; ++taken)
    {
        SCOPED_TRACE("probe " + std::to_string(taken) + " of 3 taken out");
        CaptureStdout([] { JX::ObjectChain::Initialize(); });
        std::vector<JX::Object*> expected = ChainMembers();
        // Local to each round: the probes are destroyed after the teardown at its end, when they
        // are already unlinked, so the next round starts clean.
        Probe a("A");
        Probe b("B");
        Probe c("C");
        JX::Object* const probes[] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i)
        {
            if (i != taken)
                expected.push_back(probes[i]);
        }

        CaptureStdout([&] { probes[taken]->unlink(); });
        EXPECT_EQ(JX::ObjectChain::GetNext(probes[taken]), nullptr);
        EXPECT_EQ(JX::ObjectChain::GetPrevious(probes[taken]), nullptr);
        EXPECT_EQ(ChainMembers(), expected);
        EXPECT_EQ(backwards(), expected);

        // The teardown takes every object out the same way.
        CaptureStdout([] { JX::ObjectChain::TearDown(); });
        // The expected list includes this round's default objects, so their links are checked as
        // well as those of the remaining probes.
        for (JX::Object* object : expected)
        {
            EXPECT_EQ(JX::ObjectChain::GetNext(object), nullptr);
            EXPECT_EQ(JX::ObjectChain::GetPrevious(object), nullptr);
        }
    }
}

TEST_F(ObjectChain, AnObjectWhoseClassNeverUnlinksLeavesTheChainWhenDeleted)
{
    JX::ObjectChain::Initialize();
    Probe* before = new Probe("before");
    Careless* careless = nullptr;
    CaptureStdout([&] { careless = new Careless(); });
    Probe* after = new Probe("after");
    // Made before the delete, while the object it names still exists.
    std::string unlinking = UnlinkingLine(careless);
    std::string out = CaptureStdout([&] { delete careless; });
    // Searched for rather than compared whole, because the base release() adds its own warning to
    // the output.
    EXPECT_NE(out.find(unlinking), std::string::npos) << out;
    EXPECT_EQ(JX::ObjectChain::GetNext(before), after);

    // The same again with the object at the tail, where there is no successor to join and the tail
    // itself must move back.
    CaptureStdout([&] { careless = new Careless(); });
    ASSERT_EQ(JX::ObjectChain::GetTail(), careless);
    unlinking = UnlinkingLine(careless);
    out = CaptureStdout([&] { delete careless; });
    EXPECT_NE(out.find(unlinking), std::string::npos) << out;
    EXPECT_EQ(JX::ObjectChain::GetTail(), after);
    EXPECT_EQ(JX::ObjectChain::GetNext(after), nullptr);
    delete before;
    delete after;
}

TEST_F(ObjectChain, LinkAndUnlinkAreIdempotent)
{
    JX::ObjectChain::Initialize();
    Probe probe("A");
    Events.clear();

    // The constructor has already linked the probe, so this second call must not allocate again or
    // append it twice.
    std::string out = CaptureStdout([&] { probe.link(); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(Events.empty());
    EXPECT_TRUE(probe.isLinked());

    out = CaptureStdout([&] { probe.unlink(); });
    EXPECT_EQ(out, UnlinkingLine(&probe));
    EXPECT_EQ(Events, (std::vector<std::string>{"release A"}));
    EXPECT_FALSE(probe.isLinked());

    Events.clear();
    // Without this guard, GL names would be released twice, once by an explicit unlink() and again
    // by the destructor.
    out = CaptureStdout([&] { probe.unlink(); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(Events.empty());
}

TEST_F(ObjectChain, AnObjectLinkedAgainEndsTheChain)
{
    JX::ObjectChain::Initialize();
    Probe a("A");
    Probe b("B");
    // The order goes from A, B to B alone and then to B, A. Had A kept its old link to B, the two
    // would point at each other and the walk in the teardown would never end.
    a.unlink();
    a.link();
    EXPECT_EQ(JX::ObjectChain::GetNext(&b), &a);
    EXPECT_EQ(JX::ObjectChain::GetNext(&a), nullptr);

    // The walk visits each object once and ends.
    Events.clear();
    JX::ObjectChain::TearDown();
    EXPECT_EQ(Events, (std::vector<std::string>{"release B", "release A"}));
}

TEST_F(ObjectChain, BaseOperationsWarnWhenNotOverridden)
{
    JX::ObjectChain::Initialize();
    Bare* bare = nullptr;
    std::string out = CaptureStdout([&] { bare = new Bare(); });
    // The warning comes first because the linking line is logged only after allocate() has
    // returned.
    EXPECT_EQ(out, LogLine("WARNING", "Object", "allocate not implemented!") + LinkingLine(bare));

    out = CaptureStdout([&] {
        bare->bind();
        bare->unbind();
    });
    EXPECT_EQ(out, LogLine("WARNING", "Object", "bind not implemented!") +
                       LogLine("WARNING", "Object", "unbind not implemented!"));

    const std::string unlinking = UnlinkingLine(bare);
    out = CaptureStdout([&] { delete bare; });
    // One warning only: the destructor of Bare has unlinked the object, so the base destructor
    // finds nothing left to release. As with linking, the log line follows the operation.
    EXPECT_EQ(out, LogLine("WARNING", "Object", "release not implemented!") + unlinking);

    // A plain object is never linked by its constructor: it allocates nothing and logs nothing.
    out = CaptureStdout([] { JX::Object plain; });
    EXPECT_EQ(out, "");
}

TEST_F(ObjectChain, AnObjectMadeWhileDownStaysOutOfTheChain)
{
    Probe* early = nullptr;
    std::string out = CaptureStdout([&] { early = new Probe("early"); });
    EXPECT_EQ(out, LogLine("WARNING", "ObjectChain", "Chain is not Initialized! (Link)"));
    // The missing chain costs the object only its membership: it is still allocated and marked as
    // linked.
    EXPECT_EQ(Events, (std::vector<std::string>{"allocate early"}));
    EXPECT_TRUE(early->isLinked());

    JX::ObjectChain::Initialize();
    Probe* late = new Probe("late");
    EXPECT_EQ(JX::ObjectChain::GetTail(), late);
    Events.clear();
    JX::ObjectChain::TearDown();
    // The walk follows the chain only.
    EXPECT_EQ(Events, (std::vector<std::string>{"release late"}));
    // Since the teardown cannot reach this object, it keeps its resources until it is deleted.
    EXPECT_TRUE(early->isLinked());

    Events.clear();
    out = CaptureStdout([&] { delete early; });
    // The warning takes the place of the usual unlinking line, yet release() still runs, so
    // nothing leaks.
    EXPECT_EQ(out, LogLine("WARNING", "ObjectChain", "Chain is not Initialized! (UnLink)"));
    EXPECT_EQ(Events, (std::vector<std::string>{"release early"}));
    delete late;
}

TEST_F(ObjectChain, ObjectsOfAnEarlierChainStayOutOfTheNextOne)
{
    JX::ObjectChain::Initialize();
    Probe* old = new Probe("old");
    JX::ObjectChain::TearDown();

    JX::ObjectChain::Initialize();
    Probe* young = new Probe("young");
    // The first teardown cleared this mark, and that is what keeps the object from touching the
    // second chain when it is deleted below.
    EXPECT_FALSE(old->isLinked());
    // Behind the new chain's own defaults.
    EXPECT_EQ(ChainMembers(),
              (std::vector<JX::Object*>{DefaultVertexArray(), DefaultTexturedShader(), DefaultColoredShader(), young}));

    Events.clear();
    // Unlike an object made while the chain was down, this one has already been released, so its
    // destructor stays silent and leaves the running chain alone.
    const std::string out = CaptureStdout([&] { delete old; });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(Events.empty());
    delete young;
}
