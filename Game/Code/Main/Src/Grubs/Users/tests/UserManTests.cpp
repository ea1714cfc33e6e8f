/*
 * Checks UserMan's table of peeps and the way input runs through it: a value set on a source
 * reaches a channel through the peep's top binder, and from there the targets, the AnyInput source
 * and the GUI state, unless the channel is blocked. Three groups on one fixture cover channels,
 * peeps, and discovery, in which waiting slots turn into players. Tests set source values by hand
 * and then call Update or DiscoverUser, so the order of those steps is part of what is tested.
 * Tests that post pad bindings call StartPlatform first, and SentConnections shows what UserMan
 * told the platform.
 */
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Users/InputSystem.h"

#include "QelScript/Stack.h"
#include "QelScript/Value.h"

#include "XBase/QelAssertCapture.h"

#include <set>
#include <string>

namespace GrubsTest {
namespace {

using Log = std::vector<std::string>;

// The names of the sources a binder's trees read, sorted.
std::set<std::string> SourceNames(uint32_t uPeep)
{
    InputSourceList sources;
    for (uint32_t i = 0; i < UserMan::kMaxBinders; ++i)
        if (InputBinder* pBinder = UserMan::GetBinder(uPeep)) pBinder->CollectSources(sources);
    // A set, so a source read by many trees is listed once and the order of the trees doesn't
    // matter.
    std::set<std::string> names;
    for (const QelPtr<InputSource>& pSource : sources) names.insert(pSource->GetNameText());
    return names;
}

// Writes straight into the source's action, and the value stays until it is set again, like a key
// held down. The asserts here end only this helper: after a failure the calling test runs on.
void SetSourceValue(const char* pszSource, const char* pszAction, float fValue)
{
    InputSource* pSource = InputSystem::FindSource(pszSource);
    ASSERT_NE(pSource, nullptr) << pszSource;
    uint32_t uIndex = 0;
    ASSERT_EQ(pSource->FindActionByName(pszAction, uIndex), S_OK) << pszAction;
    pSource->SetValue(uIndex, fValue);
}

// Plays the script machine's part: pushes one text argument, opens a call with a count of one,
// runs the thunk and closes the call, so that a hook is tested through its real argument passing.
HRESULT CallSelectionHook(HRESULT (*pfnThunk)(QelScript::Stack&), const char* pszText)
{
    QelScript::Stack stack;
    stack.Push(QelScript::Value::FromText(pszText));
    stack.BeginCall(1);
    const HRESULT hr = pfnThunk(stack);
    stack.EndCall();
    return hr;
}

using UserChannelTest = UsersTest;

TEST_F(UserChannelTest, InitialiseRegistersTheChannelsInOrderWithTheirBytes)
{
    // Samples from the first index, 0, to the last, 85. The order is fixed, so a channel put in or
    // taken out in between moves those after it and breaks these numbers.
    const struct
    {
        const char* pszName;
        uint32_t uIndex;
    } cases[] = {{"UserMenu", 0}, {"WalkLeftRight", 9}, {"Fire", 23}, {"PointerPosHudX", 32}, {"AnyInput", 51},
                 {"OpenCloseChat", 85}};
    for (const auto& c : cases) EXPECT_EQ(Channel(c.pszName), c.uIndex) << c.pszName;
    EXPECT_EQ(InputSystem::GetChannelCount(), 86u);

    // The lookups answer 0 or 1, so adding them up counts the channels that have the flag.
    uint32_t uRecorded = 0, uAnyInput = 0;
    for (uint32_t i = 0; i < 86; ++i) {
        uRecorded += UserMan::IsChannelRecorded(i);
        uAnyInput += UserMan::CountsForAnyInput(i);
    }
    EXPECT_EQ(uRecorded, 25u);
    EXPECT_EQ(uAnyInput, 63u);
    EXPECT_EQ(UserMan::IsChannelRecorded(Channel("AnyInput")), 1);
    // If it counted for itself, AnyInput would be fed by its own value.
    EXPECT_EQ(UserMan::CountsForAnyInput(Channel("AnyInput")), 0) << "AnyInput never counts for itself";

    for (const char* pszPointer : {"PointerPosHudX", "PointerPosHudY", "PointerPosGuiX", "PointerPosGuiY",
                                   "PointerWorldX", "PointerWorldY"})
        EXPECT_TRUE(Gui::CoreImpl::IsAnalog(static_cast<int32_t>(Channel(pszPointer)))) << pszPointer;
    EXPECT_FALSE(Gui::CoreImpl::IsAnalog(static_cast<int32_t>(Channel("Fire"))));

    const uint32_t uPeep = UserMan::CreatePeep();
    InputSource* pAnyInput = UserMan::GetAnyInput(uPeep);
    ASSERT_NE(pAnyInput, nullptr);
    // The source has a single action, whose code is the AnyInput channel's index, 51.
    ASSERT_EQ(pAnyInput->GetDevice()->GetActionCount(), 1u);
    EXPECT_EQ(pAnyInput->GetDevice()->GetActionCode(0), 51u);

    // 86 channels take two steps of 64, so the table is 128 bytes long. Index 86 falls in its
    // unused end and quietly reads 0; index 128 is past it, and also answers 0 but trips the
    // assert checked below.
    EXPECT_EQ(UserMan::IsChannelRecorded(86), 0) << "the table grows by 64 bytes";
    EXPECT_EQ(UserMan::IsChannelRecorded(128), 0);
    EXPECT_TRUE(asserts.Saw("g_RecordHead + InputChannel < g_RecordTail"));
}

TEST_F(UserChannelTest, ChannelsRegisteredBeforeKeepTheirIndicesAndTakeTheirBytes)
{
    // UserMan goes down first, then InputSystem. Bringing back InputSystem alone leaves a moment
    // in which channels can be registered ahead of UserMan's.
    UserMan::Shutdown();
    InputSystem::Shutdown();
    InputSystem::Initialise();
    InputSystem::RegisterChannel("Fire");
    InputSystem::RegisterChannel("Jump");
    UserMan::Initialise();
    EXPECT_EQ(Channel("Fire"), 0u);
    EXPECT_EQ(Channel("Jump"), 1u);
    // UserMenu, otherwise at 0, takes the first index after the two early channels. The total
    // stays at 86, so Fire and Jump were found by name and not registered again.
    EXPECT_EQ(Channel("UserMenu"), 2u);
    EXPECT_EQ(InputSystem::GetChannelCount(), 86u);
    // The flags go with the channel's name, not with a fixed position: index 0 is Fire here and
    // has Fire's flags, while index 2 has UserMenu's.
    EXPECT_EQ(UserMan::IsChannelRecorded(0), 1);
    EXPECT_EQ(UserMan::CountsForAnyInput(0), 1);
    EXPECT_EQ(UserMan::IsChannelRecorded(2), 0);
}

uint32_t BlockedCount()
{
    // Goes over the channels registered, so a zero means that no block is left anywhere, not just
    // on the channels a test names.
    uint32_t uCount = 0;
    for (uint32_t i = 0; i < InputSystem::GetChannelCount(); ++i) uCount += UserMan::IsChannelBlocked(i);
    return uCount;
}

TEST_F(UserChannelTest, SelectionsAndTheGameInputSetBlockTheirChannels)
{
    EXPECT_TRUE(UserMan::SetSelectionBlocked("Camera", 1));
    EXPECT_EQ(BlockedCount(), 13u);
    EXPECT_TRUE(UserMan::IsChannelBlocked(Channel("PointerDeltaX")));
    // Set as "Camera", lifted as "camera": selection names ignore case.
    EXPECT_TRUE(UserMan::SetSelectionBlocked("camera", 0));
    EXPECT_EQ(BlockedCount(), 0u);

    UserMan::BlockGameInput();
    EXPECT_EQ(BlockedCount(), 49u);
    UserMan::UnblockGameInput();
    EXPECT_EQ(BlockedCount(), 0u);

    EXPECT_TRUE(UserMan::SetSelectionBlocked("deployment", 1));
    EXPECT_TRUE(UserMan::IsChannelBlocked(Channel("Fire")));
    EXPECT_TRUE(UserMan::IsChannelBlocked(Channel("AltFire")));
    // Lifts a block that a selection set, not only one from BlockGameInput. Blocks aren't counted
    // by who set them, so one unblock is enough.
    UserMan::UnblockGameInput();
    EXPECT_FALSE(UserMan::IsChannelBlocked(Channel("Fire")));
    EXPECT_FALSE(UserMan::IsChannelBlocked(Channel("AltFire")));

    // Fire is a channel but not a selection; the call answers false and blocks nothing.
    EXPECT_FALSE(UserMan::SetSelectionBlocked("fire", 1));
    EXPECT_EQ(BlockedCount(), 0u);
}

TEST_F(UserChannelTest, TheScriptFunctionsBlockASelectionOrReportANameThatIsNone)
{
    EXPECT_EQ(CallSelectionHook(&UserMan::ScriptDisableThunk, "jumping"), S_OK);
    EXPECT_TRUE(UserMan::IsChannelBlocked(Channel("Jump")));
    EXPECT_EQ(CallSelectionHook(&UserMan::ScriptEnableThunk, "JUMPING"), S_OK);
    EXPECT_FALSE(UserMan::IsChannelBlocked(Channel("Jump")));

    EXPECT_EQ(CallSelectionHook(&UserMan::ScriptDisableThunk, "fire"), E_FAIL);
    // The percent signs must reach the report unchanged, which shows that the name is printed as
    // text and not used as a format.
    EXPECT_EQ(CallSelectionHook(&UserMan::ScriptEnableThunk, "%s%n"), E_FAIL);
    EXPECT_EQ(Failures(),
              (Log{"UserMan::ScriptDisable : *** FAILURE ***\n\t...the identifier 'fire' is not a input selection\n",
                   "UserMan::ScriptEnable : *** FAILURE ***\n\t...the identifier '%s%n' is not a input selection\n"}));
}

TEST_F(UserChannelTest, ABlockedChannelDeliversZeroAndNeverCountsForAnyInput)
{
    const uint32_t uPeep = UserMan::CreatePcPeep();
    ASSERT_NE(uPeep, kInvalidPeep);
    const QelPtr<RecordingInputTarget> target(new RecordingInputTarget(Channel("Fire")));
    UserMan::AddTarget(target, uPeep);
    const int32_t nGuiUser = UserMan::MapUserToGui(uPeep);
    InputSource* pAnyInput = UserMan::GetAnyInput(uPeep);
    // Drops the default controls, so F3 is the one key that can drive Fire in this test.
    UserMan::ClearBinder(uPeep);
    UserMan::BindChannel(uPeep, "Fire", "Keyboard", "F3");

    SetSourceValue("Keyboard", "F3", 1.0f);
    UserMan::Update();
    EXPECT_EQ(pAnyInput->GetValue(0), 1.0f);
    EXPECT_EQ(UserMan::GetChannelValue(uPeep, 23), 1.0f);
    Gui::CoreImpl::DigitiseInput(nGuiUser);
    EXPECT_EQ(Gui::CoreImpl::GetState(nGuiUser, 23), 1);

    // F3 stays at 1.0 from here on, so the zeros below come from the block and not from a released
    // key.
    UserMan::SetSelectionBlocked("deployment", 1);
    // Read before the next Update: the block acts on the channel value at once, while AnyInput and
    // the targets learn of it in Update.
    EXPECT_EQ(UserMan::GetChannelValue(uPeep, 23), 0.0f);
    UserMan::Update();
    EXPECT_EQ(pAnyInput->GetValue(0), 0.0f);
    // Moves the GUI on from the state just read before the new values are turned into states.
    Gui::CoreImpl::FlipInput(nGuiUser);
    Gui::CoreImpl::DigitiseInput(nGuiUser);
    EXPECT_EQ(Gui::CoreImpl::GetState(nGuiUser, 23), 0);
    // The target hears a 1 and then a 0, so to a listener a block looks like letting go of the
    // key.
    EXPECT_EQ(target->values, (std::vector<std::pair<uint32_t, float>>{{23, 1.0f}, {23, 0.0f}}));
}

TEST_F(UserChannelTest, BindingAChannelRefusesAnActionTheSourceLacks)
{
    const uint32_t uPeep = UserMan::CreatePcPeep();
    UserMan::BindChannel(uPeep, "Jump", "Keyboard", "F1");
    SetSourceValue("Keyboard", "F1", 1.0f);
    EXPECT_EQ(BoundValue(uPeep, "Jump"), 1.0f);

    // F1 is still held at 1.0, so Jump reading 1.0 afterwards shows that the failed call didn't
    // remove the old binding first.
    UserMan::BindChannel(uPeep, "Jump", "Keyboard", "NoSuchKey");
    EXPECT_TRUE(asserts.Saw("XSUCCEEDED(hResult)"));
    EXPECT_EQ(BoundValue(uPeep, "Jump"), 1.0f) << "the old binding stays";
    // An unknown channel name gives index ~0u, and that raises the assert; binding doesn't
    // register channels.
    UserMan::BindChannel(uPeep, "NoSuchChannel", "Keyboard", "F1");
    EXPECT_TRUE(asserts.Saw("uIndex != ~0u&&\"Input channel not created\""));

    UserMan::UnbindChannel(uPeep, "Jump");
    EXPECT_EQ(BoundValue(uPeep, "Jump"), 0.0f);
    // Brings the default controls back, in which Space drives Fire.
    UserMan::ResetBinder(uPeep);
    SetSourceValue("Keyboard", "Space", 1.0f);
    EXPECT_EQ(BoundValue(uPeep, "Fire"), 1.0f);
}

using PeepTest = UsersTest;

TEST_F(PeepTest, APeepTakesAFreeGuiUserAndTheDefaultControlsOfPadZero)
{
    const uint32_t uPeep = UserMan::CreatePeep();
    ASSERT_EQ(uPeep, 0u);
    EXPECT_EQ(UserMan::GetFlags(uPeep), 0x3u);
    EXPECT_EQ(UserMan::MapUserToGui(uPeep), 1) << "counter 0: the choice starts after 0";
    EXPECT_TRUE(Gui::CoreImpl::IsEnabled(1));
    // A plain peep has no pad: index -1 and controller code ~0. Its binder still reads GamePad0,
    // the pad named in the default controls.
    EXPECT_EQ(UserMan::GetPadIndex(uPeep), -1);
    EXPECT_EQ(UserMan::GetControllerCode(uPeep), ~0ull);
    EXPECT_STREQ(UserMan::GetMeshName(uPeep).CStr(), "DigiMesh0");
    EXPECT_EQ(UserMan::GetHost(uPeep), -1);
    EXPECT_EQ(SourceNames(uPeep), (std::set<std::string>{"AnyInput", "GamePad0", "Keyboard", "Mouse", "Pointer0"}));

    // A PC peep, by contrast, is given pad 2, and its controller code and mesh name follow that
    // number.
    const uint32_t uPc = UserMan::CreatePcPeep();
    EXPECT_EQ(UserMan::GetPadIndex(uPc), 2);
    EXPECT_EQ(UserMan::GetControllerCode(uPc), 2u);
    EXPECT_STREQ(UserMan::GetMeshName(uPc).CStr(), "DigiMesh2");
    EXPECT_NE(UserMan::MapUserToGui(uPc), UserMan::MapUserToGui(uPeep));
}

TEST_F(PeepTest, APadBindingMovesAGamersPadLeavesButNotItsPointerLeaves)
{
    StartPlatform();
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(0x1234567800000009ull));
    // The same gamer is bound twice, to pads 3 and 5. The first entry wins, as the pad index of 3
    // below shows.
    PostPadBindings({{"Insert", 0x1234567800000009ull, 3}, {"Insert", 0x1234567800000009ull, 5}});
    UserMan::ProcessPadBindings();
    const uint32_t uPeep = UserMan::CreateGamerPeep(Sibling(gamer, 0));
    ASSERT_NE(uPeep, kInvalidPeep);
    EXPECT_EQ(UserMan::GetPadIndex(uPeep), 3);
    EXPECT_EQ(UserMan::GetControllerCode(uPeep), 3u);
    EXPECT_STREQ(UserMan::GetMeshName(uPeep).CStr(), "DigiMeshPC");
    // Compared with the default set, GamePad0 has become GamePad3 while Pointer0 stays as it was.
    EXPECT_EQ(SourceNames(uPeep), (std::set<std::string>{"AnyInput", "GamePad3", "Keyboard", "Mouse", "Pointer0"}));
    // Involvement is a set of bits, one for each type, so equality here also shows that no other
    // type was marked.
    EXPECT_EQ(gamer.GetInvolved(), 1u << QelPlatform::kInvolvedType_Active);
}

TEST_F(PeepTest, FiveGuiUsersMakeFivePeepsAndASixthCreateIsRefused)
{
    std::set<int32_t> guiUsers;
    for (int i = 0; i < 5; ++i) {
        // The search starts from the same place for each peep and has to step over the GUI users
        // already taken, or two peeps would share one.
        counter = 3;  // the same start each time
        const uint32_t uPeep = UserMan::CreatePeep();
        ASSERT_EQ(uPeep, static_cast<uint32_t>(i));
        guiUsers.insert(UserMan::MapUserToGui(uPeep));
    }
    EXPECT_EQ(guiUsers, (std::set<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(UserMan::CreatePeep(), kInvalidPeep);
    EXPECT_EQ(UserMan::CreatePcPeep(), kInvalidPeep);
    // GUI users run out before the slots do: slot 5 is within the table but can't be filled, which
    // is why an array of five is enough for the list below.
    EXPECT_FALSE(UserMan::IsPeepActive(5));

    uint32_t uCount = 0, aPeeps[5] = {};
    UserMan::ListActivePeeps(uCount, aPeeps);
    EXPECT_EQ(uCount, 5u);
    EXPECT_EQ(aPeeps[4], 4u);
}

TEST_F(PeepTest, RemovingPeepsTellsThePlatformOfLostControllersAndFreesGuests)
{
    StartPlatform();
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(77));
    const uint32_t uHost = UserMan::CreateGamerPeep(Sibling(gamer, 0));
    EXPECT_TRUE(gamer.IsInvolved(QelPlatform::kInvolvedType_Active));
    // A guest is tied to the slot that plays this gamer's sibling 0, and that slot becomes its
    // host.
    const uint32_t uGuest = UserMan::CreateGuestPeep(gamer, 0);
    ASSERT_NE(uGuest, kInvalidPeep);
    EXPECT_EQ(UserMan::GetHost(uGuest), static_cast<int32_t>(uHost));
    EXPECT_STREQ(UserMan::GetMeshName(uGuest).CStr(), "DigiMeshPC");
    EXPECT_EQ(UserMan::CreateGuestPeep(gamer, 1), kInvalidPeep) << "no slot plays sibling 1";

    // Removing the host clears the guest's link but leaves the guest in play; a stale link would
    // point at whoever takes the slot next.
    UserMan::RemovePeep(uHost);
    EXPECT_EQ(UserMan::GetHost(uGuest), -1);
    EXPECT_TRUE(UserMan::IsPeepActive(uGuest));
    const std::vector<Connection> sent = SentConnections();
    // One message for the host, whose controller was never marked as connected. It carries Arg -1,
    // unlike the requests that name a value of their own.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GamerCode, 77u);
    EXPECT_TRUE(sent[0].Connected);
    EXPECT_FALSE(sent[0].Reassigned);
    EXPECT_EQ(sent[0].Arg, -1);
    EXPECT_EQ(sent[0].ArgUint, 0u);
    EXPECT_FALSE(gamer.IsInvolved(QelPlatform::kInvolvedType_Active));

    UserMan::RemovePeep(uGuest);
    EXPECT_EQ(SentConnections().size(), 1u) << "a guest sends nothing";
}

// A prompt for a controller asks the platform with the argument the caller gives.
TEST_F(PeepTest, AControllerRequestIsSentReassignedWithItsArguments)
{
    StartPlatform();
    UserMan::RequestControllerConnection(QelPlatform::MakeTestGamer(81), 5, 9);
    // The caller's single number ends up in ArgUint, and Arg is always 2 in this test's message.
    // Without a gamer the code sent is 0.
    UserMan::RequestControllerPrompt(QelPlatform::Gamer(), 4);
    const std::vector<Connection> sent = SentConnections();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].GamerCode, 81u);
    EXPECT_TRUE(sent[0].Connected);
    EXPECT_TRUE(sent[0].Reassigned);
    EXPECT_EQ(sent[0].Arg, 5);
    EXPECT_EQ(sent[0].ArgUint, 9u);
    EXPECT_EQ(sent[1].GamerCode, 0u) << "no gamer";
    EXPECT_EQ(sent[1].Arg, 2);
    EXPECT_EQ(sent[1].ArgUint, 4u);
}

TEST_F(PeepTest, AControllerEventIsSentAndKeepsTheConnectedBit)
{
    StartPlatform();
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(5));
    const uint32_t uPeep = UserMan::CreateGamerPeep(Sibling(gamer, 1));
    ASSERT_NE(uPeep, kInvalidPeep);
    // No binding names this gamer, so its slot listens to GamePad0. The change on the source is
    // noticed in the next Update, which sets the flag and sends one message.
    InputSystem::FindSource("GamePad0")->SetConnected(true);
    UserMan::Update();
    EXPECT_EQ(UserMan::GetFlags(uPeep) & UserMan::kFlag_Connected, UserMan::kFlag_Connected);
    EXPECT_TRUE(UserMan::AnyControllerConnected());
    EXPECT_EQ(UserMan::FirstConnectedPeep(), static_cast<int32_t>(uPeep));
    ASSERT_EQ(SentConnections().size(), 1u);
    EXPECT_TRUE(SentConnections()[0].Connected);

    // The connected flag is still set, so removal sends nothing, unlike the removal of a host
    // whose controller was never connected.
    UserMan::RemovePeep(uPeep);
    EXPECT_EQ(SentConnections().size(), 1u) << "a connected controller is not reported lost";
}

// The queue goes from its end: each signed-in player on a pad tells the platform the controller is
// free, a peep without a gamer is cleared silently, and an index past the table is reported and
// skipped. Every peep is emptied, its pad unset, and the principal goes with its peep.
TEST_F(PeepTest, QueuedPeepsSignOutFromTheEndAndOnlySignedInPlayersFreeTheirController)
{
    StartPlatform();
    const QelPlatform::Gamer first(QelPlatform::MakeTestGamer(71)), second(QelPlatform::MakeTestGamer(72));
    const uint32_t uFirst = UserMan::CreatePcPeep();
    const uint32_t uPlain = UserMan::CreatePeep();
    const uint32_t uSecond = UserMan::CreatePcPeep();
    ASSERT_NE(uSecond, kInvalidPeep);
    UserMan::GiveGamer(uFirst, first);
    UserMan::GiveGamer(uSecond, second);
    UserMan::SetPrincipal(uFirst);
    // Whatever the set-up sent is counted here and skipped below, so that only the queue's own
    // messages are checked.
    const size_t uBefore = SentConnections().size();

    // Taken from the end, the order is uPlain, 9, uSecond, the \"none\" value, uFirst. Two of
    // these have a gamer, which gives the messages for 72 and then 71.
    std::vector<uint32_t> queue{uFirst, kInvalidPeep, uSecond, 9, uPlain};
    UserMan::RemoveQueuedPeeps(queue);
    EXPECT_TRUE(queue.empty());
    const std::vector<Connection> all = SentConnections();
    ASSERT_EQ(all.size(), uBefore + 2);
    const uint64_t expected[] = {72, 71};
    for (size_t i = 0; i < 2; ++i) {
        const Connection& page = all[uBefore + i];
        EXPECT_EQ(page.GamerCode, expected[i]) << i;
        EXPECT_TRUE(page.Connected);
        EXPECT_FALSE(page.Reassigned);
        EXPECT_EQ(static_cast<uint32_t>(page.Arg), 0xFFFFFFFFu);
    }
    size_t uReports = 0;
    // Counted rather than looked up with Saw, because the report has to come exactly once: for 9,
    // but not for kInvalidPeep.
    for (const QelAssertCapture::Entry& entry : asserts.Entries()) uReports += entry.condition == "uPeepIndex < kMaxPeeps";
    EXPECT_EQ(uReports, 1u) << "9 is reported, a queued \"none\" is not";
    for (uint32_t uPeep : {uFirst, uPlain, uSecond}) {
        EXPECT_EQ(UserMan::GetFlags(uPeep), 0u) << uPeep;
        // A cleared slot answers -1 for both GUI user and pad, so neither number can be mistaken
        // for a real one.
        EXPECT_EQ(UserMan::MapUserToGui(uPeep), -1) << uPeep;
        EXPECT_EQ(UserMan::GetPadIndex(uPeep), -1) << uPeep;
    }
    EXPECT_EQ(UserMan::GetPrincipal(), kInvalidPeep);
}

TEST_F(PeepTest, TheBinderStackRefusesAFourthPushAndPoppingTheLastBinder)
{
    const uint32_t uPeep = UserMan::CreatePcPeep();
    InputBinder* pFirst = UserMan::GetBinder(uPeep);
    // Each push puts a copy on top and GetBinder answers the top one, so the pointer differs from
    // pFirst until both copies are popped.
    UserMan::PushBinder(uPeep);
    UserMan::PushBinder(uPeep);
    EXPECT_NE(UserMan::GetBinder(uPeep), pFirst);
    SetSourceValue("Keyboard", "Space", 1.0f);
    EXPECT_EQ(BoundValue(uPeep, "Fire"), 1.0f) << "a pushed binder copies the one below";
    UserMan::PopBinder(uPeep);
    UserMan::PopBinder(uPeep);
    EXPECT_EQ(UserMan::GetBinder(uPeep), pFirst);

    // One binder is left, and it must stay: the pop is refused with an assert and GetBinder still
    // gives a usable binder.
    UserMan::PopBinder(uPeep);
    EXPECT_TRUE(asserts.Saw("g_Peeps[uPeepIndex].m_Binders[0] != 0"));
    EXPECT_EQ(UserMan::GetBinder(uPeep), pFirst);

    // Three pushes on top of the first binder fill the four places. The next push asserts because
    // the last place is taken, and it leaves the top binder as it was.
    for (int i = 0; i < 3; ++i) UserMan::PushBinder(uPeep);
    InputBinder* pTop = UserMan::GetBinder(uPeep);
    UserMan::PushBinder(uPeep);
    EXPECT_TRUE(asserts.Saw("g_Peeps[uPeepIndex].m_Binders[kMaxBinders - 1] == 0"));
    EXPECT_EQ(UserMan::GetBinder(uPeep), pTop);
    for (int i = 0; i < 3; ++i) UserMan::PopBinder(uPeep);
    EXPECT_EQ(UserMan::GetBinder(uPeep), pFirst);

    // One target more than a peep takes: the first four are accepted and the fifth is refused with
    // an assert, so Update reaches targets[3] but not targets[4].
    QelPtr<RecordingInputTarget> targets[5];
    for (QelPtr<RecordingInputTarget>& pTarget : targets) {
        pTarget = new RecordingInputTarget(Channel("Fire"));
        UserMan::AddTarget(pTarget, uPeep);
    }
    UserMan::Update();
    EXPECT_TRUE(asserts.Saw("false"));
    EXPECT_EQ(targets[3]->values.size(), 1u);
    EXPECT_TRUE(targets[4]->values.empty());
    // Once removed, the target gets nothing from the next Update, so its count stays at 1.
    UserMan::RemoveTarget(targets[0], uPeep);
    UserMan::Update();
    EXPECT_EQ(targets[0]->values.size(), 1u);
}

TEST_F(PeepTest, RemovingAPeepLetsItsTargetsGo)
{
    // Reports its own destruction through a flag outside the object, since the object can't be
    // asked once it is gone.
    struct GoneTarget : InputTarget
    {
        explicit GoneTarget(bool* pGone) : pGone(pGone) {}
        ~GoneTarget() override { *pGone = true; }
        bool* pGone;
    };
    bool bGone = false;
    const uint32_t uPeep = UserMan::CreatePcPeep();
    ASSERT_NE(uPeep, kInvalidPeep);
    // The pointer passed is a temporary, so after this statement the peep holds the target alone,
    // and removing the peep has to destroy it.
    UserMan::AddTarget(QelPtr<InputTarget>(new GoneTarget(&bGone)), uPeep);
    EXPECT_FALSE(bGone);
    UserMan::RemovePeep(uPeep);
    EXPECT_TRUE(bGone) << "a later peep in the slot would hand the old target its input";
}

TEST_F(PeepTest, LookupsAnswerTheirNoneValues)
{
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(11));
    const Sibling sibling(gamer, 2);
    const uint32_t uPeep = UserMan::CreateGamerPeep(sibling);
    UserMan::SetTeam(uPeep, 4);
    // The local gamer is set as its own rival, so the lookups by rival and by sibling lead to the
    // same slot.
    UserMan::SetRival(uPeep, gamer);
    const int32_t nGui = UserMan::MapUserToGui(uPeep);

    EXPECT_EQ(UserMan::GuiUserToPeepIndex(nGui), uPeep);
    EXPECT_EQ(UserMan::TeamToPeepIndex(4), uPeep);
    EXPECT_EQ(UserMan::TeamToGuiUser(4), nGui);
    EXPECT_EQ(UserMan::SiblingToPeepIndex(sibling), uPeep);
    EXPECT_EQ(UserMan::SiblingToTeam(sibling), 4);
    EXPECT_EQ(UserMan::RivalToGuiUser(gamer), nGui);
    EXPECT_EQ(UserMan::GetTeamIndexOfGamer(11), 4);
    EXPECT_TRUE(UserMan::FindGamerByInput(4) == gamer);
    EXPECT_EQ(UserMan::SiblingOfGamer(gamer), sibling);

    const QelPlatform::Gamer stranger(QelPlatform::MakeTestGamer(12));
    // Picks a GUI user that the peep doesn't have: 4, or 0 should the peep have been given 4.
    EXPECT_EQ(UserMan::GuiUserToPeepIndex(nGui == 4 ? 0 : 4), kInvalidPeep);
    EXPECT_EQ(UserMan::TeamToPeepIndex(3), kInvalidPeep);
    EXPECT_EQ(UserMan::TeamToGuiUser(3), -1);
    // Cleared slots hold -1 as their GUI user, so a plain comparison could match one of them;
    // asking for -1 has to find nobody.
    EXPECT_EQ(UserMan::GuiUserToTeam(-1), -1);
    EXPECT_FALSE(UserMan::TeamToRival(3));
    EXPECT_FALSE(UserMan::TeamToSibling(3).GetGamer());
    EXPECT_EQ(UserMan::TeamToHostSibling(4).GetIndex(), -1) << "no guest";
    EXPECT_EQ(UserMan::RivalToPeepIndex(stranger), kInvalidPeep);
    // The same care for a null gamer: it must not match the slots that have no rival.
    EXPECT_EQ(UserMan::RivalToPeepIndex(nullptr), kInvalidPeep);
    // The gamer alone isn't enough, the index has to match too: this peep plays sibling 2, not 1.
    EXPECT_EQ(UserMan::SiblingToPeepIndex(Sibling(gamer, 1)), kInvalidPeep);
    EXPECT_EQ(UserMan::GetTeamIndexOfGamer(12), -1);
    EXPECT_FALSE(UserMan::FindGamerByInput(3));
    EXPECT_EQ(UserMan::GetPrincipal(), kInvalidPeep);

    // Slots run from 0 to 6, so 7 is the first index past the table. Lookups out of range answer
    // their none value instead of reading beyond it.
    EXPECT_EQ(UserMan::MapUserToTeam(7), -1);
    EXPECT_EQ(UserMan::GetBinder(100), nullptr);
    EXPECT_FALSE(UserMan::IsPeepActive(100));
    UserMan::RemovePeep(9);
    EXPECT_TRUE(asserts.Saw("uPeepIndex < kMaxPeeps"));
    EXPECT_EQ(UserMan::FirstConnectedPeep(), -1);
    EXPECT_TRUE(asserts.Saw("0&&\"invalid user\""));
}

TEST_F(PeepTest, ATeamsGuiUserMaskAddsOtherLocalControllersOnce)
{
    const uint32_t uA = UserMan::CreatePcPeep();                           // pad 2, team 0
    const uint32_t uB = UserMan::CreatePcPeep();                           // pad 2 again: no new bit
    const uint32_t uC = UserMan::CreatePeep();                             // no pad
    const uint32_t uD = UserMan::CreateGamerPeep(Sibling(QelPlatform::MakeTestGamer(4), 0));  // no pad, a local rival
    UserMan::SetTeam(uA, 0);
    UserMan::SetTeam(uB, 1);
    UserMan::SetTeam(uC, 1);
    UserMan::SetTeam(uD, 2);
    UserMan::SetRival(uD, QelPlatform::MakeTestGamer(4));
    // Turns a peep into its GUI user's bit, since the GUI user it was given is not its slot
    // number.
    const auto Bit = [](uint32_t uPeep) { return 1u << UserMan::MapUserToGui(uPeep); };
    // Team 0 has uA's own bit. Of the others, uB shares pad 2 with uA and adds nothing, uC has no
    // pad and adds its bit, and uD is left out as a local rival.
    EXPECT_EQ(UserMan::GetTeamGuiUserMask(0), Bit(uA) | Bit(uC));
    EXPECT_EQ(UserMan::GetTeamGuiUserMask(1), Bit(uB)) << "its own second peep and a local rival never join in";
    // No peep plays team 5, so it gets only the others: uA for pad 2, after which uB on the same
    // pad is skipped, and uC.
    EXPECT_EQ(UserMan::GetTeamGuiUserMask(5), Bit(uA) | Bit(uC));
}

// A match adds a guest for each team no person plays. The guest plays at the principal's
// controller, as the guest a person brings on the versus set-up does: each team answers to its
// own player alone, whichever of the two ways the guest was made. Without a principal the added
// user has no host.
TEST_F(PeepTest, AnAddedGuestPlaysAtThePrincipalsControllerAsABroughtGuestDoes)
{
    StartPlatform();
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(31));
    const uint32_t uPlayer = UserMan::CreatePcPeep();
    UserMan::GiveGamer(uPlayer, gamer);
    UserMan::SetPrincipal(uPlayer);
    const auto Bit = [](uint32_t uPeep) { return 1u << UserMan::MapUserToGui(uPeep); };
    const uint32_t uAdded = UserMan::AddGuestPeep();
    // The brought guest is asked for by gamer and sibling index, while the added one finds the
    // principal by itself; both have to end up with the same host.
    const uint32_t uBrought = UserMan::CreateGuestPeep(gamer, UserMan::GetPeep(uPlayer).GetIndex());
    ASSERT_NE(uAdded, kInvalidPeep);
    ASSERT_NE(uBrought, kInvalidPeep);
    for (const uint32_t uGuest : {uAdded, uBrought}) {
        SCOPED_TRACE(uGuest == uAdded ? "added by the match" : "brought on the versus set-up");
        EXPECT_EQ(UserMan::GetHost(uGuest), static_cast<int32_t>(uPlayer));
        EXPECT_EQ(UserMan::GetPadIndex(uGuest), 2);
        UserMan::SetTeam(uPlayer, 0);
        UserMan::SetTeam(uGuest, 1);
        // The guest is on the player's pad 2, so neither team picks up the other's bit. With a pad
        // of its own or none, the guest would answer for team 0 as well.
        EXPECT_EQ(UserMan::GetTeamGuiUserMask(0), Bit(uPlayer));
        EXPECT_EQ(UserMan::GetTeamGuiUserMask(1), Bit(uGuest));
        // Takes this guest off team 1, so that the next pass finds only the guest it is checking
        // there.
        UserMan::SetTeam(uGuest, -1);
    }

    UserMan::RemovePeep(uAdded);
    UserMan::RemovePeep(uBrought);
    UserMan::RemovePeep(uPlayer);
    const uint32_t uLone = UserMan::AddGuestPeep();
    ASSERT_NE(uLone, kInvalidPeep);
    EXPECT_EQ(UserMan::GetHost(uLone), -1) << "the principal is gone";
}

using DiscoveryTest = UsersTest;

// With counter 0 the listening slots take pads 1, 2, 3, 4, 5, 6, 0.
TEST_F(DiscoveryTest, AStartHeldOnEntryJoinsOnlyAfterItsReleaseAndAPress)
{
    // Held before discovery begins, so the slot must not take it for a new press.
    SetSourceValue("GamePad1", "Start", 1.0f);
    ASSERT_EQ(UserMan::EnterDiscovery(), S_OK);
    EXPECT_TRUE(UserMan::IsDiscovering());
    EXPECT_EQ(UserMan::GetPadIndex(0), 1);
    EXPECT_EQ(UserMan::GetPadIndex(6), 0);
    // A listening slot has both bits of 0xC set; after joining, its flags are 0x3, the same as
    // those of a peep made by CreatePeep.
    EXPECT_EQ(UserMan::GetFlags(0) & 0xC, 0xCu);
    // A join takes a release, a press and another release, each seen by its own DiscoverUser call.
    // The start held on entry gives the first release, and the slot is answered only when the
    // second one comes.
    EXPECT_EQ(UserMan::DiscoverUser(), kInvalidPeep);
    SetSourceValue("GamePad1", "Start", 0.0f);
    EXPECT_EQ(UserMan::DiscoverUser(), kInvalidPeep);
    SetSourceValue("GamePad1", "Start", 1.0f);
    EXPECT_EQ(UserMan::DiscoverUser(), kInvalidPeep);
    SetSourceValue("GamePad1", "Start", 0.0f);
    EXPECT_EQ(UserMan::DiscoverUser(), 0u);
    EXPECT_EQ(UserMan::GetFlags(0), 0x3u);
    // The first player found becomes the principal.
    EXPECT_EQ(UserMan::GetPrincipal(), 0u);
    EXPECT_TRUE(Gui::CoreImpl::IsEnabled(UserMan::MapUserToGui(0)));
    EXPECT_FALSE(UserMan::IsDiscovering());

    // Clears the slots that were still listening, pad included, and keeps the one that joined.
    UserMan::LeaveDiscovery();
    EXPECT_EQ(UserMan::GetFlags(1), 0u);
    EXPECT_EQ(UserMan::GetPadIndex(1), -1);
    EXPECT_TRUE(UserMan::IsPeepActive(0));
}

TEST_F(DiscoveryTest, AKeyboardFindJoinsThePadTwoSlotAndAnInvitationJoinsWithoutAPress)
{
    StartPlatform();
    // The keyboard follows the same rule as a pad: Space, held on entry, must be let go before a
    // press counts. Any key will do for that press, here A.
    SetSourceValue("Keyboard", "Space", 1.0f);
    ASSERT_EQ(UserMan::EnterDiscovery(), S_OK);
    EXPECT_EQ(UserMan::DiscoverUser(), kInvalidPeep);
    SetSourceValue("Keyboard", "Space", 0.0f);
    EXPECT_EQ(UserMan::DiscoverUser(), kInvalidPeep);
    SetSourceValue("Keyboard", "A", 1.0f);
    EXPECT_EQ(UserMan::DiscoverUser(), kInvalidPeep);
    SetSourceValue("Keyboard", "A", 0.0f);
    EXPECT_EQ(UserMan::DiscoverUser(), 1u) << "slot 0 heard the key; slot 1 holds pad 2";
    EXPECT_EQ(UserMan::GetPadIndex(1), 2);
    EXPECT_EQ(UserMan::DiscoverUser(), kInvalidPeep) << "the press was used up";
    // A second full press and release finds nobody new: the pad 2 slot stands for the keyboard and
    // is in play, and it keeps its GUI user.
    SetSourceValue("Keyboard", "A", 1.0f);
    EXPECT_EQ(UserMan::DiscoverUser(), kInvalidPeep);
    SetSourceValue("Keyboard", "A", 0.0f);
    const int32_t nGuiUser = UserMan::MapUserToGui(1);
    EXPECT_EQ(UserMan::DiscoverUser(), kInvalidPeep) << "the keyboard's person has joined already";
    EXPECT_EQ(UserMan::MapUserToGui(1), nGuiUser);

    // The last value marks a pending invitation. It lets the slot on that pad join in the next
    // DiscoverUser call with no button touched.
    PostPadBindings({{"Insert", 900, 4, true}});
    UserMan::ProcessPadBindings();
    EXPECT_EQ(UserMan::DiscoverUser(), 3u) << "slot 3 holds pad 4";
    EXPECT_STREQ(UserMan::GetMeshName(3).CStr(), "DigiMeshPC");
}

TEST_F(DiscoveryTest, FiveActivePeepsStopDiscovery)
{
    StartPlatform();
    for (int i = 0; i < 5; ++i) UserMan::CreatePcPeep();
    ASSERT_EQ(UserMan::EnterDiscovery(), S_OK);
    // Slot 5 gets its pad when discovery starts, so the index is read after that. The invitation
    // would let the slot join at once, so only the five active peeps can be holding it back.
    PostPadBindings({{"Insert", 900, UserMan::GetPadIndex(5), true}});
    UserMan::ProcessPadBindings();
    EXPECT_EQ(UserMan::DiscoverUser(), kInvalidPeep);
}

TEST_F(DiscoveryTest, PadBindingPagesInsertUpdateAndRemoveEntries)
{
    StartPlatform();
    // Plain inserts fill the list without raising the changed flag, and an entry may come without
    // a pad, as -1.
    PostPadBindings({{"Insert", 7, 1}, {"Insert", 8, -1}});
    UserMan::ProcessPadBindings();
    EXPECT_FALSE(UserMan::HasGamerListChanged());
    ASSERT_EQ(UserMan::GetPadBindings().size(), 2u);
    EXPECT_EQ(UserMan::GetPadBindings()[1].ArgUint, ~0u);

    // Entries are found by gamer code and changed in place. Removing 7 moves 8 to the front, which
    // is why it is read at index 0 below.
    PostPadBindings({{"Update", 8, 5, true, 2, 44}, {"Remove", 7, 0}});
    UserMan::ProcessPadBindings();
    EXPECT_TRUE(UserMan::HasGamerListChanged());
    ASSERT_EQ(UserMan::GetPadBindings().size(), 1u);
    const UserMan::PadBindingEntry& entry = UserMan::GetPadBindings()[0];
    EXPECT_EQ(entry.GamerCode, 8u);
    EXPECT_EQ(entry.PadIndex, 5);
    EXPECT_EQ(entry.ArgUint, 2u);
    EXPECT_TRUE(entry.InvitePending);
    EXPECT_EQ(entry.ServerCode, 44u);

    // Two entries name a code not in the list and one an unknown action. Each raises an assert and
    // is skipped, so the entry for 8 keeps pad 5.
    PostPadBindings({{"Remove", 99, 0}, {"Update", 99, 0}, {"Swap", 8, 0}});
    UserMan::ProcessPadBindings();
    size_t uMisses = 0;
    for (const auto& entry : asserts.Entries()) uMisses += entry.condition == "pIter != g_Map.GetTail()";
    EXPECT_EQ(uMisses, 2u);
    EXPECT_TRUE(asserts.Saw("false"));
    ASSERT_EQ(UserMan::GetPadBindings().size(), 1u);
    EXPECT_EQ(UserMan::GetPadBindings()[0].PadIndex, 5);
}

// A pad binding naming a player signed in on the platform gives that player to the slot on the
// pad, marked as taking part, with the bridge's profile of the player; a binding naming a player
// who is not signed in gives nobody.
TEST_F(DiscoveryTest, APadBindingGivesThePadsSlotThePlayerSignedInOnThePlatform)
{
    StartPlatform();
    const QelPlatform::Gamer signedIn = PlatformTest::PlatformLayerScope::SignIn(0x51, "Moss");
    const uint32_t uPeep = UserMan::CreatePcPeep();
    const uint32_t uOther = UserMan::CreatePeep();
    ASSERT_EQ(UserMan::GetPadIndex(uPeep), 2);
    // The entry for 0x52 has pad -1, the same as uOther's, so the two do match; that slot stays
    // empty because nobody with this code is signed in.
    PostPadBindings({{"Insert", 0x52, -1}, {"Insert", 0x51, 2}});
    UserMan::ProcessPadBindings();
    EXPECT_TRUE(UserMan::GetPeep(uPeep).GetGamer() == signedIn);
    EXPECT_TRUE(signedIn.IsInvolved(QelPlatform::kInvolvedType_Active));
    EXPECT_EQ(UserMan::GetPlatformProfile(uPeep).GetCode(), 0x51u);
    EXPECT_FALSE(UserMan::GetPeep(uOther).GetGamer()) << "its binding names a player not signed in";
    EXPECT_FALSE(UserMan::GetPlatformProfile(uOther)) << "no profile of its controller";
}

TEST_F(DiscoveryTest, ConfabMembersJoinWhileSlotsLastAndStrangersAreSkipped)
{
    const QelPlatform::Gamer local(QelPlatform::MakeTestGamer(1));
    const uint32_t uLocal = UserMan::CreateGamerPeep(Sibling(local, 0));
    std::vector<QelPlatform::Gamer> members;
    // Six members for four places: there are five GUI users and the local peep has one of them.
    for (uint64_t uCode = 100; uCode < 106; ++uCode) members.push_back(QelPlatform::MakeTestGamer(uCode));
    UserMan::AttachRivals(members);
    EXPECT_FALSE(UserMan::GetRival(uLocal)) << "no member is the local gamer";

    // The local gamer comes last, after the places have run out. It needs no new peep, so it must
    // still be set as the rival of its own slot.
    members.push_back(local);
    UserMan::JoinConfabMembers(members);
    uint32_t uCount = 0, aPeeps[5] = {};
    UserMan::ListActivePeeps(uCount, aPeeps);
    EXPECT_EQ(uCount, 5u) << "four members joined before the GUI users ran out";
    // Members fill slots 1 to 4 in order, so the fourth is in slot 4 and the fifth has none.
    EXPECT_EQ(UserMan::RivalToPeepIndex(members[3]), 4u);
    EXPECT_EQ(UserMan::RivalToPeepIndex(members[4]), kInvalidPeep);
    EXPECT_TRUE(UserMan::GetRival(uLocal) == local);

    // Peeps that exist only for a member are removed, while the local peep stays and merely loses
    // its rival.
    UserMan::DropRivals();
    UserMan::ListActivePeeps(uCount, aPeeps);
    EXPECT_EQ(uCount, 1u);
    EXPECT_FALSE(UserMan::GetRival(uLocal));
}

TEST_F(DiscoveryTest, BindingsLoadFromTheProfileOrFallBackToTheDefaults)
{
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(3));
    saves.AddGamer(gamer, {"Saved", "Fresh"});
    StartPlatform();
    PostPadBindings({{"Insert", 3, 1}});
    UserMan::ProcessPadBindings();
    const uint32_t uPeep = UserMan::CreateGamerPeep(Sibling(gamer, 0));
    UserMan::SetTeam(uPeep, 2);
    const std::string saved = "Binder { Jump = Get { Source = Keyboard; Action = F2; } }";
    TestSaves::SetBinder(Sibling(gamer, 0), saved);
    // Emptied first, so that a default control left in the binder can't pass for a loaded one.
    UserMan::ClearBinder(uPeep);
    UserMan::LoadBindingsForTeam(2);
    // Both keys are held from here to the end. F2 drives Jump in the saved tree and Space drives
    // Fire in the defaults, so the values tell which set is loaded.
    SetSourceValue("Keyboard", "F2", 1.0f);
    SetSourceValue("Keyboard", "Space", 1.0f);
    EXPECT_EQ(BoundValue(uPeep, "Jump"), 1.0f);
    EXPECT_EQ(BoundValue(uPeep, "Fire"), 0.0f) << "the saved tree names no Fire";

    // Finds the peep by the gamer, changes its index and loads the bindings again without a
    // separate call. Space is still held, so Fire reads 1.0 as soon as the defaults are in.
    UserMan::SetPeepSibling(Sibling(gamer, 1));
    EXPECT_EQ(UserMan::GetPeep(uPeep).GetIndex(), 1);
    EXPECT_EQ(BoundValue(uPeep, "Fire"), 1.0f) << "sibling 1 has nothing saved: the defaults";
}

}  // namespace
}  // namespace GrubsTest
