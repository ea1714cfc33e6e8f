/*
 * Exercises the static InputSystem registries of channels, sources and devices, and the
 * InputDevice and InputSource objects they hold. A device is built from a script tree and gives
 * each action a name, an index and a code; a source adds current values and a connection status to
 * a device. The tests fill the tables to their limits, look entries up by name and code, and
 * follow status changes until TakeEvent has handed them over. Broken preconditions are expected to
 * raise assertions, which a QelAssertCapture collects for checking.
 */
#include "InputTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include <string>
#include <vector>

namespace {

using namespace InputTest;

using InputRegistryTest = InputSystemTest;

TEST_F(InputRegistryTest, ChannelsAreFoundIgnoringCaseAndRefusedPastTheLimit)
{
    RegisterChannels({"Fire"});
    // "Fire" holds index 0, so counting from 1 adds 85 more names and fills the table to exactly
    // 86.
    for (uint32_t i = 1; i < InputSystem::g_ChannelLimit; ++i)
        InputSystem::RegisterChannel(LastingName("Channel" + std::to_string(i)));
    QelAssertCapture capture;
    // A refused registration returns the channel count, 86, and not the 0xFFFFFFFF with which
    // FindChannel reports a missing name. The returned number is no usable index, as
    // GetChannel(86) shows below.
    EXPECT_EQ(InputSystem::RegisterChannel(LastingName("OneTooMany")), 86u);
    EXPECT_TRUE(capture.Saw("g_ChannelCount < g_ChannelLimit"));
    EXPECT_EQ(InputSystem::GetChannelCount(), 86u);
    EXPECT_EQ(InputSystem::FindChannel("OneTooMany"), 0xFFFFFFFFu);

    EXPECT_EQ(InputSystem::FindChannel("fire"), 0u);
    EXPECT_EQ(InputSystem::FindChannel("CHANNEL85"), 85u);
    EXPECT_EQ(InputSystem::FindChannel("Jump"), 0xFFFFFFFFu);
    EXPECT_STREQ(InputSystem::GetChannel(0), "Fire");
    capture.Clear();
    EXPECT_EQ(InputSystem::GetChannel(86), nullptr);
    EXPECT_TRUE(capture.Saw("Index < g_ChannelCount"));
}

TEST_F(InputRegistryTest, SourcesAndDevicesAreRefusedPastTheirLimits)
{
    QelPtr<InputDevice> pDevice = MakeDevice("Pad { A = 1; }");
    std::vector<QelPtr<InputSource>> sources;
    QelAssertCapture capture;
    for (uint32_t i = 0; i < InputSystem::g_SourceLimit; ++i) {
        // Every source has the same name and device. Neither has to be unique, so only the limit
        // can refuse one.
        sources.push_back(new InputSource("Pad", pDevice));
        EXPECT_EQ(InputSystem::AddSource(sources.back()), S_OK);
    }
    QelPtr<InputSource> pExtra = new InputSource("Extra", pDevice);
    EXPECT_EQ(InputSystem::AddSource(pExtra), E_FAIL);
    EXPECT_TRUE(capture.Saw("g_SourceCount != g_SourceLimit"));
    EXPECT_EQ(InputSystem::GetSourceCount(), 32u);
    EXPECT_EQ(InputSystem::GetSource(31), sources[31]);
    EXPECT_EQ(InputSystem::GetSource(32), nullptr);
    EXPECT_EQ(InputSystem::FindSource("Extra"), nullptr);

    capture.Clear();
    // Devices registered during set-up already take places, so the loop starts from the present
    // count; starting from 0 would run past the limit.
    const uint32_t uTemplates = InputSystem::GetDeviceCount();
    for (uint32_t i = uTemplates; i < InputSystem::g_DeviceLimit; ++i)
        EXPECT_EQ(InputSystem::AddDevice(MakeDevice("Spare { A = 1; }")), S_OK);
    // Filling the last place must be silent. That ties the assertion seen next to the one device
    // too many.
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(InputSystem::AddDevice(MakeDevice("Extra { A = 1; }")), E_FAIL);
    EXPECT_TRUE(capture.Saw("g_DeviceCount != g_DeviceLimit"));
    EXPECT_EQ(InputSystem::GetDeviceCount(), 24u);
    EXPECT_EQ(InputSystem::FindDevice("Extra"), nullptr);
}

TEST_F(InputRegistryTest, RemovalMovesTheLastSourceIntoTheGapAndTheFirstOfANameIsFound)
{
    QelPtr<InputDevice> pDevice = MakeDevice("Pad { A = 1; }");
    QelPtr<InputSource> pFirst = new InputSource("Pad", pDevice);
    // Differs from the first name only in case, so a lookup of "pad" matches both and the lower
    // index decides.
    QelPtr<InputSource> pSecond = new InputSource("PAD", pDevice);
    QelPtr<InputSource> pOther = new InputSource("Other", pDevice);
    for (InputSource* pSource : {&*pFirst, &*pSecond, &*pOther}) InputSystem::AddSource(pSource);
    EXPECT_EQ(InputSystem::FindSource("pad"), pFirst);

    // The order before is pad, PAD, Other. The last entry, Other, moves into slot 0 and PAD stays
    // in slot 1, so an index kept from before a removal may name a different source afterwards.
    InputSystem::RemoveSource(pFirst);
    EXPECT_EQ(InputSystem::GetSourceCount(), 2u);
    EXPECT_EQ(InputSystem::GetSource(0), pOther);
    EXPECT_EQ(InputSystem::GetSource(1), pSecond);
    EXPECT_EQ(InputSystem::FindSource("pad"), pSecond);

    InputSystem::RemoveSource(pFirst);  // no longer registered: nothing happens
    EXPECT_EQ(InputSystem::GetSourceCount(), 2u);
}

TEST_F(InputRegistryTest, InitialiseRegistersTheThreeTemplatesAndEmptiesTheChannels)
{
    // Leaves something for Initialise to clear, so the zero channel count below proves that it
    // did.
    RegisterChannels({"Fire"});
    InputSystem::Initialise();
    EXPECT_EQ(InputSystem::GetChannelCount(), 0u);
    EXPECT_EQ(InputSystem::GetSourceCount(), 0u);
    ASSERT_EQ(InputSystem::GetDeviceCount(), 3u);
    const char* const kNames[] = {"Keyboard", "Mouse", "GamePad"};
    const uint32_t kCounts[] = {118, 6, 25};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(InputSystem::GetDevice(i)->GetName().CStr(), kNames[i]);
        EXPECT_EQ(InputSystem::GetDevice(i)->GetActionCount(), kCounts[i]);
    }

    // The index is the action's place in its device, and the code is the number the device knows
    // it by. They must not be mixed up: "Escape" has index 0 and code 1, while the backslash has
    // index 83 and code 86.
    const struct
    {
        const char* device;
        const char* action;
        uint32_t index;
        uint32_t code;
    } actions[] = {
        {"Keyboard", "Escape", 0, 1},         {"Keyboard", ":", 38, 39},
        {"Keyboard", "~", 40, 41},            {"Keyboard", "Latl", 55, 56},
        {"Keyboard", "\\", 83, 86},           {"Keyboard", "MsFoward", 114, 233},
        {"Keyboard", "Q", 15, 16},            {"Mouse", "MouseX", 0, 0},
        {"Mouse", "MouseLeft", 3, 0x80000000}, {"Mouse", "MouseMiddle", 5, 0x80000002},
        {"GamePad", "Lbutton", 0, 0x80000004}, {"GamePad", "X", 4, 0x80000000},
        {"GamePad", "LeftY", 15, 1},          {"GamePad", "DpadLeft", 21, 0x80000023},
        {"GamePad", "DUPLICATE", 24, 0xFFFFFFFF},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(std::string(a.device) + " " + a.action);
        const InputDevice* pDevice = InputSystem::FindDevice(a.device);
        uint32_t uIndex = 0, uCode = 0;
        EXPECT_EQ(pDevice->FindAction(a.action, uIndex), S_OK);
        EXPECT_EQ(uIndex, a.index);
        EXPECT_EQ(pDevice->GetCode(a.action, uCode), S_OK);
        EXPECT_EQ(uCode, a.code);
        // Goes back from code to index. This gives the row's index only as long as no earlier
        // action of the template has the same code.
        EXPECT_EQ(pDevice->FindActionByCode(a.code, uIndex), S_OK);
        EXPECT_EQ(uIndex, a.index);
    }
}

TEST_F(InputRegistryTest, ShutdownLetsEverySourceAndDeviceGo)
{
    QelPtr<InputSource> pSource = AddSource("Keyboard", "Keyboard");
    // Holding the old device keeps its memory in use, so the new Keyboard device cannot land at
    // the same address and the final pointer comparison means something.
    QelPtr<InputDevice> pDevice = InputSystem::FindDevice("Keyboard");
    InputSystem::Shutdown();
    EXPECT_EQ(InputSystem::GetSourceCount(), 0u);
    EXPECT_EQ(InputSystem::GetDeviceCount(), 0u);
    EXPECT_EQ(InputSystem::FindSource("Keyboard"), nullptr);
    InputSystem::Initialise();
    EXPECT_NE(InputSystem::FindDevice("Keyboard"), pDevice);
}

TEST_F(InputRegistryTest, DeviceTreesReportDuplicateCodesAndLeaveOutWhatIsNoCode)
{
    // Repeated codes are reported once for the whole tree, however many there are, and their
    // actions stay. A child whose value is not an unsigned 32-bit number is reported and left out:
    // of the five in the last row, -3, 0x100000000 and Space go, and C moves up to index 1.
    // 0xFFFFFFFF still fits.
    const struct
    {
        const char* tree;
        const char* report;  // empty: none
        size_t reports;      // one a child that is no code; one for the tree for repeated codes
        std::vector<std::string> actions;
    } cases[] = {
        {"Pad { A = 1; B = 0x10; C = 0xFFFFFFFF; }", "", 0, {"A", "B", "C"}},
        {"Pad { A = 1; B = 1; }", "m_Head[i].m_Code != m_Head[j].m_Code", 1, {"A", "B"}},
        {"Pad { A = 1; B = 2; C = 1; D = 2; E = 1; }", "m_Head[i].m_Code != m_Head[j].m_Code", 1, {"A", "B", "C", "D", "E"}},
        {"Pad { A = 1; B = -3; C = 2; D = 0x100000000; E = Space; }", "XSUCCEEDED(Result)", 3, {"A", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        QelAssertCapture capture;
        const QelPtr<InputDevice> pDevice = MakeDevice(c.tree);
        // Rows without a report have nothing to look for; the count of 0 below covers them.
        if (*c.report) {
            EXPECT_TRUE(capture.Saw(c.report));
        }
        EXPECT_EQ(capture.Count(), c.reports);
        ASSERT_EQ(pDevice->GetActionCount(), c.actions.size());
        for (uint32_t i = 0; i < c.actions.size(); ++i) EXPECT_EQ(pDevice->GetActionName(i).CStr(), c.actions[i]);
    }
}

// Lookups in a long tree: codes out of order, names differing only in case, repeated codes and
// names (the first of them is found).
TEST_F(InputRegistryTest, EveryActionOfALongTreeIsFoundByNameAndCode)
{
    constexpr uint32_t kActions = 20000;
    std::string tree = "Pad {";
    // 7919 shares no factor with 20000, so i * 7919 % 20000 takes each value below 20000 once and
    // the codes are distinct but out of order: 0, 23757, 47514, 11271 and so on. Multiplying by 3
    // leaves gaps, so a code such as 1 is known to be missing.
    const auto codeOf = [](uint32_t i) { return (i * 7919u) % kActions * 3u; };
    // Names count down from ACT20000 at index 0 to act1 at index 19999, with upper and lower case
    // taking turns.
    for (uint32_t i = 0; i < kActions; ++i)
        tree += (i % 2 ? " act" : " ACT") + std::to_string(kActions - i) + " = " + std::to_string(codeOf(i)) + ";";
    // Act1 repeats the last name of the loop and the code 6, and Late repeats code 0 of the first
    // action. Both come after the originals, so a lookup must not return them for what they
    // repeat.
    tree += " Act1 = 6; Late = 0; }";
    QelAssertCapture capture;
    const QelPtr<InputDevice> pDevice = MakeDevice(tree);
    EXPECT_EQ(capture.Count(), 1u) << "codes 0 and 6 repeat: one report";
    ASSERT_EQ(pDevice->GetActionCount(), kActions + 2);
    // The odd step reaches both upper and lower case names. ASSERT ends the test at the first miss
    // instead of reporting thousands.
    for (uint32_t i = 0; i < kActions; i += 7) {
        uint32_t uIndex = 0;
        ASSERT_EQ(pDevice->FindAction(("aCt" + std::to_string(kActions - i)).c_str(), uIndex), S_OK) << i;
        EXPECT_EQ(uIndex, i);
        ASSERT_EQ(pDevice->FindActionByCode(codeOf(i), uIndex), S_OK) << i;
        EXPECT_EQ(uIndex, i);
    }
    uint32_t uIndex = 0;
    ASSERT_EQ(pDevice->FindAction("act1", uIndex), S_OK);
    EXPECT_EQ(uIndex, kActions - 1) << "the first of two names";
    ASSERT_EQ(pDevice->FindActionByCode(0, uIndex), S_OK);
    EXPECT_EQ(uIndex, 0u) << "the first of two codes";
    // Names must match in full: "act" is only the beginning of many names, and "act200001" is
    // ACT20000 with one more digit.
    EXPECT_EQ(pDevice->FindAction("act", uIndex), E_FAIL);
    EXPECT_EQ(pDevice->FindAction("act200001", uIndex), E_FAIL);
    EXPECT_EQ(pDevice->FindActionByCode(1, uIndex), E_FAIL);
}

TEST_F(InputRegistryTest, ActionsPastTheEndAndUnknownActionsAnswerNothing)
{
    const QelPtr<InputDevice> pDevice = MakeDevice("Pad { A = 1; B = 7; }");
    QelAssertCapture capture;
    // Reading past the last action asserts and answers 0 or an empty name, once for each of the
    // two calls.
    EXPECT_EQ(pDevice->GetActionCode(2), 0u);
    EXPECT_STREQ(pDevice->GetActionName(2).CStr(), "");
    EXPECT_EQ(capture.Entries().size(), 2u);
    EXPECT_TRUE(capture.Saw("m_Head + Index < m_Tail"));

    // The marks 99 and "kept" show that a failed lookup leaves the caller's output as it was.
    uint32_t uOut = 99;
    XString name("kept");
    EXPECT_EQ(pDevice->FindAction("C", uOut), E_FAIL);
    EXPECT_EQ(pDevice->GetCode("C", uOut), E_FAIL);
    EXPECT_EQ(pDevice->FindActionByCode(3, uOut), E_FAIL);
    EXPECT_EQ(pDevice->GetNameByCode(3, name), E_FAIL);
    EXPECT_EQ(uOut, 99u);
    EXPECT_EQ(pDevice->GetNameByCode(7, name), S_OK);
    EXPECT_STREQ(name.CStr(), "B");

    const QelPtr<InputSource> pSource = new InputSource("Pad", pDevice);
    capture.Clear();
    // Index 2 is one past the two actions. Writing and reading each raise an assertion, and the
    // read answers 0.
    pSource->SetValue(2, 1.0f);
    EXPECT_EQ(pSource->GetValue(2), 0.0f);
    EXPECT_EQ(capture.Entries().size(), 2u);
    EXPECT_TRUE(capture.Saw("Index < m_Device->GetActionCount()"));
    EXPECT_EQ(pSource->FindActionByName("b", uOut), S_OK);
    EXPECT_EQ(uOut, 1u);
    EXPECT_EQ(pSource->FindActionByCode(1, uOut), S_OK);
    EXPECT_EQ(uOut, 0u);
}

// The connection event as the user manager sees it through TakeEvent.
struct EventState
{
    int32_t status;
    bool connected;
    bool pending;
    bool reassigned;
    int32_t argument;
    // Goes up with each status change: one SetStatus on a new source leaves it at 2 and two leave
    // it at 3. Taking the event does not change it.
    int32_t generation;

    // Compares all six members, so one EXPECT_EQ checks the whole state.
    bool operator==(const EventState&) const = default;
};

// Reads through the getters only, so a pending event is still there for TakeEvent afterwards.
EventState StateOf(const InputSource& source)
{
    return {source.GetStatus(),     source.IsConnected(), source.IsEventPending(),
            source.IsReassigned(), source.GetArgument(), source.GetGeneration()};
}

// GoogleTest finds this by its name and argument type and prints the members when a comparison
// fails, instead of raw bytes.
void PrintTo(const EventState& s, std::ostream* os)
{
    *os << "status " << s.status << " connected " << s.connected << " pending " << s.pending << " reassigned "
        << s.reassigned << " argument " << s.argument << " generation " << s.generation;
}

TEST_F(InputRegistryTest, StatusChangesRaiseOneConnectionEventForTheUserManager)
{
    const QelPtr<InputDevice> pDevice = MakeDevice("Pad { A = 1; }");
    // Status 3 is not kept: it settles as 0 with the reassigned flag and its argument. In the
    // third row the source disconnects while its connection event is still pending, and the single
    // remaining event carries the reassigned flag. A source disconnected from the start does not
    // get that flag.
    const struct
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> statuses;
        EventState after;
    } cases[] = {
        {"connected", {{0, -1}}, {0, true, true, false, -1, 2}},
        {"reassigned", {{3, 5}}, {0, true, true, true, 5, 2}},
        {"connected then gone", {{0, -1}, {2, -1}}, {2, false, true, true, -1, 3}},
        {"gone while disconnected", {{2, -1}}, {2, false, true, false, -1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QelPtr<InputSource> pSource = new InputSource("Pad", pDevice);
        for (const auto& [nStatus, nArgument] : c.statuses) pSource->SetStatus(nStatus, nArgument);
        EXPECT_EQ(StateOf(*pSource), c.after);

        bool bConnected = false, bReassigned = false;
        int32_t nArgument = 0;
        EXPECT_TRUE(pSource->TakeEvent(bConnected, bReassigned, nArgument));
        EXPECT_EQ(bConnected, c.after.connected);
        EXPECT_EQ(bReassigned, c.after.reassigned);
        EXPECT_EQ(nArgument, c.after.argument);
        // Taking the event resets the pending and reassigned flags and puts the argument back to
        // -1. Status, connection and generation stay.
        EventState cleared = c.after;
        cleared.pending = cleared.reassigned = false;
        cleared.argument = -1;
        EXPECT_EQ(StateOf(*pSource), cleared);
        // An event is handed over once; a second call finds nothing.
        EXPECT_FALSE(pSource->TakeEvent(bConnected, bReassigned, nArgument));
    }
}

TEST_F(InputRegistryTest, OnlyBecomingConnectedClearsTheValues)
{
    const QelPtr<InputDevice> pDevice = MakeDevice("Pad { A = 1; B = 2; }");
    // Only the change from 2 to 0 wipes the values. Status 3 also ends up connected, yet the 0.75
    // survives it from either starting state.
    const struct
    {
        int32_t from;
        int32_t to;
        float after;
    } cases[] = {{2, 0, 0.0f}, {0, 2, 0.75f}, {2, 3, 0.75f}, {0, 3, 0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        const QelPtr<InputSource> pSource = new InputSource("Pad", pDevice);
        if (c.from != pSource->GetStatus()) pSource->SetStatus(c.from, -1);
        // Set after the starting status is reached and before the change under test, so only that
        // last change can clear it.
        pSource->SetValue(1, 0.75f);
        pSource->SetStatus(c.to, -1);
        EXPECT_EQ(pSource->GetValue(1), c.after);
    }
}

TEST_F(InputRegistryTest, AnActionIsDownFromAFullPressOnAnySource)
{
    AddSource("Keyboard", "Keyboard");
    AddSource("SecondKeyboard", "Keyboard");
    AddSource("Mouse", "Mouse");
    EXPECT_FALSE(InputSystem::IsActionDown("Space"));
    // Half a press does not count as down; the value has to reach a full 1.0.
    Press("Keyboard", "Space", 0.5f);
    EXPECT_FALSE(InputSystem::IsActionDown("Space"));
    Press("SecondKeyboard", "Space", 1.0f);
    EXPECT_TRUE(InputSystem::IsActionDown("space"));
    // Swaps the roles of the two keyboards, so the answer cannot depend on which of them holds the
    // key.
    Press("Keyboard", "Space", 1.0f);
    Press("SecondKeyboard", "Space", 0.0f);
    EXPECT_TRUE(InputSystem::IsActionDown("Space"));
    EXPECT_FALSE(InputSystem::IsActionDown("Return"));
    // "Return" exists but is not pressed, and "NoSuchKey" belongs to none of the sources. Both
    // simply answer false.
    EXPECT_FALSE(InputSystem::IsActionDown("NoSuchKey"));
}

}  // namespace
