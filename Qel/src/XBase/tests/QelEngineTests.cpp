/*
 * Tests engine start and stop, together with the parts they drive: logging hooks, units and
 * modules, the component registry, the shutdown guard and the processor flags. Most engine tests
 * use a fixture that replaces the logging operations with recording ones, so the streams that the
 * engine makes and deletes can be counted. Base unit and classes are registered first, then the
 * engine starts, and stopping comes before units are unregistered. The log test works without the
 * fixture and reads real log text from a memory stream. Much of the state is process-wide, so the
 * tests reset what they change.
 */
#include "XBase/ComponentRegistry.h"
#include "XBase/IXStream.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelCpuFeatures.h"
#include "XBase/QelEngine.h"
#include "XBase/QelLoggingHooks.h"
#include "XBase/QelmoImpl.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/ShutdownGuard.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"
#include "XBase/XString.h"
#include "XBase/XTypeConverter.h"
#include "XBase/Logging.h"
#include "XBase/XLogStream.h"
#include "ClassDoubles.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr GUID kGadgetId = QelMakeGuid("{5D0C1B2A-0000-4000-8000-0000000000E1}");

// Accepts what is written and drops it. The tests are interested in which stream a unit holds, not
// in what goes through it.
class SinkStream : public QelObject<IXSequentialStream, QEL::OnHeapNoDestroy>
{
public:
    QEL_BEGIN_INTERFACE_MAP(SinkStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    HRESULT Read(void*, uint32_t, uint32_t*) override { return E_NOTIMPL; }
    HRESULT Write(const void*, uint32_t, uint32_t*) override { return S_OK; }
};

// The arguments of one request to make a stream, as the engine passed them to the hook.
struct MadeStream
{
    bool bEngineChannel;
    XLogOutput output;
    // Copied into a string, so the record does not depend on how long the caller's text lives.
    std::string prefix;
};

// What the engine asked of logging.
struct LogRecord
{
    int starts = 0;
    int stops = 0;
    int deleted = 0;
    std::vector<MadeStream> made;
    // Stands for the engine channel and is recognised by its address. It belongs to this record
    // and is not one of the streams that the delete hook frees.
    SinkStream engineStream;
} g_engineLog;

// The entries are, in order: start, stop, make a stream, delete a stream and get the engine
// channel. Lambdas without captures turn into plain function pointers, which is why they record
// into a global.
const QelLoggingHooks kRecordingHooks = {
    [] { return ++g_engineLog.starts, S_OK; },
    [] { return ++g_engineLog.stops, S_OK; },
    [](bool bEngineChannel, XLogOutput output, const char* pszPrefix) -> IXSequentialStream* {
        g_engineLog.made.push_back({bEngineChannel, output, pszPrefix});
        return new SinkStream();
    },
    [](IXSequentialStream* pStream) {
        ++g_engineLog.deleted;
        // The cast holds because the make hook above returns nothing but SinkStream objects. The
        // delete is explicit, as the stream's heap policy does not destroy it on release.
        delete static_cast<SinkStream*>(pStream);
    },
    [](XLogOutput) -> IXSequentialStream* { return &g_engineLog.engineStream; },
};

// Works out the name independently of the engine: the account of the effective user comes first,
// then the USER variable, and an empty string if neither is there.
std::string ExpectedUserName()
{
    if (const passwd* pEntry = getpwuid(geteuid())) return pEntry->pw_name;
    const char* pszUser = std::getenv("USER");
    return pszUser ? pszUser : "";
}

std::vector<std::string> g_componentHooks;

// Hook placed in component entries to show which of them were processed and in what order.
void NoteComponent(QelComponentEntry* pEntry)
{
    g_componentHooks.push_back(pEntry->m_pszName);
}

HRESULT Fail()
{
    return E_FAIL;
}

// Registers the base unit and classes but does not start the engine, so a test can add its own
// units or classes before it calls QelEngineStart.
class QelEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_engineLog = {};
        g_componentHooks.clear();
        // The previous hooks are kept and put back in TearDown, so tests outside this fixture log
        // in the usual way.
        m_pOldHooks = QelSetLoggingHooks(&kRecordingHooks);
        // Classes that other tests made objects of sit in the registry's initialised list, where
        // registering them again leaves them; the program starts with none.
        QelClassManager::Shutdown();
        RegisterXBaseUnit();
        RegisterXBaseClasses();
    }

    void TearDown() override
    {
        // Also right after a test that has stopped the engine itself, as a second stop changes
        // nothing and merely returns 1.
        QelEngineStop();
        // A test that never starts the engine leaves the classes it registered pending.
        while (QelClass* pClass = QelClassManager::GetFirstPending()) QelClassManager::UnregisterClass(pClass);
        XAutoInit::UnregisterUnit(GetXBaseUnit());
        ComponentRegistry::Clear();
        // Comes last, because the stop above still deletes streams through the recording hooks
        // that made them.
        QelSetLoggingHooks(m_pOldHooks);
    }

    const QelLoggingHooks* m_pOldHooks = nullptr;
};

TEST_F(QelEngineTest, StartBringsUpTheBaseAndStopTakesItDownOnce)
{
    QelTest::ClassDouble gadget("EngineGadget", &kGadgetId);
    QelClassManager::RegisterClass(&gadget.record);
    // The second field is the kind, here 5 and then 12, and the last one is the hook to be called
    // while the engine starts.
    QelComponentEntry first = {nullptr, 5, 0, nullptr, "First_Methods", &NoteComponent};
    QelComponentEntry second = {nullptr, 12, 0, nullptr, "Second_Bindings", &NoteComponent};
    ComponentRegistry::AddPending(&first);
    ComponentRegistry::AddPending(&second);

    QelPtr<IXStorage> searchPath(new XMultiStorage());
    SetDefaultStorage(searchPath);

    // Leaves the shutdown flag set, as an earlier run would. Starting has to clear it, or guarded
    // sections would be refused from then on.
    ShutdownGuard::BeginShutdown();
    QelEngineStart();
    // A repeated start must have no effect; the single start counted by the logging hook below
    // proves it.
    QelEngineStart();
    EXPECT_TRUE(QelEngineIsStarted());
    EXPECT_FALSE(ShutdownGuard::HasShutdownBegun());
    EXPECT_EQ(g_engineLog.starts, 1);
    EXPECT_EQ(Qelmo::Get()->FindClass(kGadgetId), &gadget.record);

    XString userName;
    Qelmo::Get()->GetUserName(userName);
    EXPECT_EQ(std::string(userName.CStr()), ExpectedUserName());

    // The hook of the entry added later runs first, so code must not rely on the order in which
    // entries were added.
    EXPECT_EQ(g_componentHooks, (std::vector<std::string>{"Second_Bindings", "First_Methods"}));
    EXPECT_EQ(GetXBaseUnit()->m_bStarted, 1);
    EXPECT_NE(QelGetValueTypeConverter(), nullptr);

    // Four streams are made for the one registered unit, and the four deletions after the stop
    // match them. The prefix pads the unit's name to 11 characters before the bar.
    ASSERT_EQ(g_engineLog.made.size(), 4u);
    for (const MadeStream& made : g_engineLog.made) {
        EXPECT_TRUE(made.bEngineChannel);
        EXPECT_EQ(made.prefix, "XBase      | ");
    }
    // While it runs, the unit has an error stream of its own. After the stop it falls back to the
    // shared channel, as the last expectation shows.
    EXPECT_NE(GetXBaseUnitContext().GetErrorStream(), &g_engineLog.engineStream);

    EXPECT_EQ(QelEngineStop(), 0);
    // Returns 1 to say that there was nothing left to stop. The counts below stay at one stop and
    // four deletions.
    EXPECT_EQ(QelEngineStop(), 1);
    EXPECT_TRUE(QelEngineIsStopped());
    EXPECT_TRUE(ShutdownGuard::IsShutdownComplete());
    EXPECT_FALSE(QelEngineIsStarted());
    EXPECT_EQ(g_engineLog.stops, 1);
    EXPECT_EQ(g_engineLog.deleted, 4);
    EXPECT_EQ(GetXBaseUnit()->m_bStarted, 0);
    EXPECT_EQ(QelGetValueTypeConverter(), nullptr);
    // The stop replaces the default storage, so the search path set above is no longer the one in
    // use.
    EXPECT_NE(GetDefaultFileSystemStorage(), searchPath);
    // A stopped unit logs through the engine channel.
    EXPECT_EQ(GetXBaseUnitContext().GetErrorStream(), &g_engineLog.engineStream);
}

TEST_F(QelEngineTest, FailedUnitIsReportedAndTheEngineStillStarts)
{
    XUnit broken = {"Broken", nullptr, nullptr, nullptr, 0, nullptr, 0, 0};
    // The unit's only module, with a start function that fails, so the whole unit counts as
    // failed.
    XModule failing("Failing", &Fail, nullptr, 0, &broken);
    XAutoInit::RegisterUnit(&broken);
    XAutoInit::RegisterModule(&failing);

    // Created before the start, so that the report is collected. The failure is reported as an
    // assertion and does not end the start.
    QelAssertCapture capture;
    QelEngineStart();
    EXPECT_TRUE(capture.Saw("XSUCCEEDED(XAutoInit::InitialiseUnits())"));
    EXPECT_EQ(capture.Entries().front().file, "QelEngine");
    EXPECT_TRUE(QelEngineIsStarted());
    EXPECT_EQ(GetXBaseUnit()->m_bStarted, 1);
    EXPECT_EQ(broken.m_bStarted, 0);

    QelEngineStop();
    // The unit is local to this test and TearDown unregisters only the base unit. It has to be
    // taken out here, after the stop, or a pointer to it would remain registered.
    XAutoInit::UnregisterUnit(&broken);
}

TEST_F(QelEngineTest, BaseModulesStartInTheirFixedOrder)
{
    // Registration alone builds this list, so the engine need not run. Higher priorities come
    // first, from 120 down to -100, and modules of equal priority have a fixed order too.
    std::vector<std::pair<std::string, int>> modules;
    for (XModule* pModule = GetXBaseUnit()->m_pModules; pModule; pModule = pModule->m_pNext)
        modules.emplace_back(pModule->m_pszName, pModule->m_nPriority);
    EXPECT_EQ(modules, (std::vector<std::pair<std::string, int>>{{"XStringAlloc", 120},
                                                                 {"Storage", 10},
                                                                 {"ComponentRegistry", 10},
                                                                 {"QelClass", 0},
                                                                 {"BaseTypeConverters", 0},
                                                                 {"CPU_id", 0},
                                                                 {"ValueType", 0},
                                                                 {"Qelmo", -100}}));
}

// With the log's own operations, a unit's lines carry the channel's prefix and then the unit's.
// A section that entered before shutdown began holds its completion back; none enters after.
TEST(ShutdownGuardTest, SectionsEnteredBeforeTheFlagHoldCompletionAndNoneEntersAfter)
{
    // The guard is process-wide, and an earlier engine test may have left it in the completed
    // state.
    ShutdownGuard::Reset();
    {
        // Entered before the flag is set, so it counts as work in progress that shutdown must wait
        // for.
        ShutdownGuard::Section outer;
        ASSERT_TRUE(outer.IsEntered());
        ShutdownGuard::BeginShutdown();
        EXPECT_TRUE(ShutdownGuard::HasShutdownBegun());
        EXPECT_FALSE(ShutdownGuard::IsShutdownComplete());
        {
            // Refused because the flag is already set. Its destructor must not give back an entry
            // it never got, or shutdown would be complete while the outer section is still inside.
            ShutdownGuard::Section late;
            EXPECT_FALSE(late.IsEntered());
        }
        EXPECT_EQ(ShutdownGuard::Enter(), E_FAIL);
        EXPECT_FALSE(ShutdownGuard::IsShutdownComplete());
    }
    // Leaving the outer section is what completes the shutdown; no further call is needed.
    EXPECT_TRUE(ShutdownGuard::IsShutdownComplete());
    ShutdownGuard::Reset();
    EXPECT_FALSE(ShutdownGuard::IsShutdownComplete());
    ShutdownGuard::Section again;
    EXPECT_TRUE(again.IsEntered());
}

// Runs outside the fixture, so the log's own operations are in place and the test has to do its
// own registration and clean-up.
TEST(QelEngineLogTest, UnitLinesCarryTheChannelAndUnitPrefixes)
{
    QelPtr<QelTest::MemoryStream> debug(new QelTest::MemoryStream());
    SetLogDebuggerSink(debug);
    // A fixed clock makes the lines predictable: 42 appears right-aligned in seven characters at
    // the start of the line.
    XTimeStream::SetClock([] { return 42u; });
    XUnitContext context;
    // A unit with a context of its own, whose error stream can be compared with that of the base
    // unit.
    XUnit game = {"Game", nullptr, nullptr, nullptr, 0, &context, 0, 0};
    XAutoInit::RegisterUnit(&game);
    RegisterXBaseUnit();
    RegisterXBaseClasses();

    QelEngineStart();
    for (auto [pStream, pszText] : {std::pair{GetXBaseUnitContext().GetErrorStream(), "engine\n"},
                                    std::pair{context.GetErrorStream(), "game\n"}}) {
        EXPECT_NE(pStream, nullptr);
        // The check is there besides the expectation, so that a missing stream fails the test
        // without a crash and the clean-up below still runs.
        if (pStream) pStream->Write(pszText, static_cast<uint32_t>(std::strlen(pszText)), nullptr);
    }
    const std::string text = debug->Bytes();
    // The base unit writes through the engine channel, marked by a star, while the game unit's
    // line carries the error prefix of the ordinary log.
    EXPECT_NE(text.find("     42 | * XBase      | engine\n"), std::string::npos) << text;
    EXPECT_NE(text.find("     42 | ***Error   : Game       | game\n"), std::string::npos) << text;

    // Stopping comes first because it takes the streams from the units; only then are the units
    // unregistered.
    QelEngineStop();
    EXPECT_EQ(context.GetErrorStream(), nullptr);  // no log, no streams
    XAutoInit::UnregisterUnit(&game);
    XAutoInit::UnregisterUnit(GetXBaseUnit());
    // Sink and clock apply to the whole process. Left in place, the sink would go on receiving the
    // output of later tests.
    SetLogDebuggerSink(nullptr);
    XTimeStream::SetClock(nullptr);
}

// Tries the four bits one at a time. The last row sets the other 28 bits and expects no flag, so a
// stray bit cannot pass for a feature.
TEST(QelCpuFeaturesTest, FlagsComeFromFeatureBits25_26_31_30)
{
    const struct
    {
        uint32_t edx;
        uint32_t flags;
    } cases[] = {
        {1u << 25, kCpuFlag_SSE},
        {1u << 26, kCpuFlag_SSE2},
        {1u << 31, kCpuFlag_3DNow},
        {1u << 30, kCpuFlag_3DNowExt},
        {~((1u << 25) | (1u << 26) | (1u << 30) | (1u << 31)), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(QelCpuFlagsFromFeatureWord(c.edx), c.flags) << std::hex << c.edx;
}

TEST(ComponentRegistryTest, ClassMatchWalksTheMethodTablesOfOneClass)
{
    constexpr GUID kOne = QelMakeGuid("{5D0C1B2A-0000-4000-8000-0000000000F1}");
    constexpr GUID kTwo = QelMakeGuid("{5D0C1B2A-0000-4000-8000-0000000000F2}");
    // Three entries of kind 5, two of which share an identifier. The fourth has that identifier
    // too but is of kind 3.
    QelComponentEntry a = {nullptr, 5, 0, &kOne, "A", nullptr};
    QelComponentEntry b = {nullptr, 5, 0, &kTwo, "B", nullptr};
    QelComponentEntry c = {nullptr, 5, 0, &kOne, "C", nullptr};
    QelComponentEntry other = {nullptr, 3, 0, &kOne, "Other", nullptr};
    // A chain added at once keeps its own order in front of what was pending.
    b.m_pNext = &a;
    ComponentRegistry::AddPending(&other);
    ComponentRegistry::AddPending(&c);
    // Adds B and A with one call. The pending chain was C, Other and now reads B, A, C, Other.
    ComponentRegistry::AddPending(&b);
    // Distributes the pending entries over their kinds and leaves the pending chain empty. Within
    // a kind the order of the chain is kept, as the walk over kind 5 shows.
    ComponentRegistry::Finish();
    EXPECT_EQ(ComponentRegistry::GetFirstPending(), nullptr);

    std::vector<std::string> kind5;
    for (auto it = ComponentRegistry::BeginKind(5); !it.IsDone(); it.Next()) kind5.push_back(it.Get()->m_pszName);
    EXPECT_EQ(kind5, (std::vector<std::string>{"B", "A", "C"}));

    // B drops out for its identifier and Other for its kind, although its identifier matches; A
    // and C keep their order.
    std::vector<std::string> ofOne;
    for (auto it = ComponentRegistry::BeginClassMatch(&kOne); !it.IsDone(); it.Next()) ofOne.push_back(it.Get()->m_pszName);
    EXPECT_EQ(ofOne, (std::vector<std::string>{"A", "C"}));

    // The entries are local variables, so the registry has to forget them before the test returns.
    ComponentRegistry::Clear();
    EXPECT_EQ(ComponentRegistry::GetCount(5), 0u);
}

}  // namespace
