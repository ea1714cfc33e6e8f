/*
 * These tests follow a user's input through the core: raw channel values become states, states
 * become events for the focused item, and locks, disabling and key repeat change what gets
 * through. They also save a user to a stream and load it back, checking the layout byte by byte
 * and the result of damaged data. A value set on a channel counts for one frame, so a held button
 * has to be set again before every frame. Event kinds are compared as plain numbers, in the order
 * in which they were sent.
 */
#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"

#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using GuiTest::CoreTest;
using GuiTest::kChannelButton;
using GuiTest::kChannelDown;
using GuiTest::kFocusable;
using GuiTest::kShownActive;

using GuiTest::KindList;

// Without pResult a failed save is reported as a test failure here; with it the caller gets the
// result and has to judge it.
std::string GuiCoreSave(int32_t User, bool bSwap, HRESULT* pResult = nullptr)
{
    const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream);
    StreamWriter writer;
    EXPECT_TRUE(XSUCCEEDED(writer.Attach(pStream, bSwap)));
    const HRESULT hr = Gui::CoreImpl::SaveUser(User, writer);
    if (pResult) *pResult = hr;
    else EXPECT_EQ(hr, S_OK);
    return pStream->Bytes();
}

// Nothing tells the reader the byte order, so it has to find it in the bytes themselves. If
// attaching fails, that result is returned and the user is never touched.
HRESULT GuiCoreLoad(int32_t User, const std::string& bytes)
{
    const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream(bytes));
    StreamReader reader;
    const HRESULT hr = reader.Attach(pStream);
    return XSUCCEEDED(hr) ? Gui::CoreImpl::LoadUser(User, reader) : hr;
}

class GuiCoreTest : public CoreTest
{
protected:
    // A focused button watched for its events, and a frame to settle the focus.
    Gui::Ref<Gui::BaseItemImpl> FocusButton()
    {
        // The frame gives the button the focus, and the log is emptied afterwards, so a test
        // starts with no events. This also means that one frame has already passed.
        Activate(0);
        Gui::Ref<Gui::BaseItemImpl> button = AddButton("Play");
        Frame();
        EXPECT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), button.Get());
        events.clear();
        return button;
    }

    // One frame with the button channel at the value.
    void Press(float Value, int32_t Channel = kChannelButton)
    {
        Gui::CoreImpl::SetInput(0, Channel, Value);
        Frame();
    }
};

TEST_F(GuiCoreTest, ValuesBecomeStatesWithHysteresis)
{
    const Gui::Ref<Gui::BaseItemImpl> button = FocusButton();
    struct Row
    {
        float fPrevious;  // last frame's value, from a state of 0
        float fValue;
        int32_t nState;
        KindList Sent;
    };
    // A state is entered at 0.9 and left at 0.1, on either side of zero. From 0, 0.89 is still 0;
    // from 1, 0.1001 is still 1 but 0.1 is 0. Entering 1 sends 13 and entering -1 sends 15, even
    // straight from the other side. Going back to 0 sends 14 followed by 16 or 17, depending on
    // the side that was left. A new value in the same state sends 12, and an unchanged value sends
    // nothing.
    const std::vector<Row> rows = {
        {0.0f, 0.95f, 1, {13}},    {0.95f, 0.5f, 1, {12}},   {0.95f, 0.05f, 0, {14, 16}}, {0.0f, 0.9f, 1, {13}},
        {0.0f, 0.89f, 0, {12}},    {0.0f, -0.9f, -1, {15}},  {-1.0f, -0.05f, 0, {14, 17}}, {-1.0f, -0.1f, 0, {14, 17}},
        {-1.0f, -0.11f, -1, {12}}, {-1.0f, 0.9f, 1, {13}},   {1.0f, 0.1f, 0, {14, 16}},   {1.0f, 0.1001f, 1, {12}},
        {1.0f, -0.9f, -1, {15}},   {1.0f, 1.0f, 1, {}},      {0.0f, 0.0f, 0, {}},
    };
    for (const Row& row : rows) {
        // A frame at zero brings the state back to 0, so the previous row has no influence on this
        // one.
        Press(0.0f);
        Press(row.fPrevious);
        events.clear();
        Gui::CoreImpl::SetInput(0, kChannelButton, row.fValue);
        // The frame is run in two halves so that the new state can be read in the middle; the
        // events are complete after EndFrame.
        BeginFrame();
        EXPECT_EQ(Gui::CoreImpl::GetState(0, kChannelButton), row.nState) << row.fPrevious << " -> " << row.fValue;
        EndFrame();
        EXPECT_EQ(Kinds(), row.Sent) << row.fPrevious << " -> " << row.fValue;
        for (const GuiTest::CoreEvent& e : events) EXPECT_EQ(e.Channel, kChannelButton);
    }

    // Channels go out in order; an analog one only ever sends its value.
    Gui::CoreImpl::MarkAnalog(GuiTest::kChannelStick);
    events.clear();
    // The channels are set out of order on purpose of the check: 70, the stick, then 3 must arrive
    // as 3, 40, 70.
    Gui::CoreImpl::SetInput(0, 70, 1.0f);
    Gui::CoreImpl::SetInput(0, GuiTest::kChannelStick, 1.0f);
    Gui::CoreImpl::SetInput(0, 3, 1.0f);
    Frame();
    Gui::CoreImpl::SetInput(0, GuiTest::kChannelStick, 1.0f);
    Frame();
    // The first frame sends three events. In the second, 3 and 70 were not set again and send two
    // events each for their release, while the stick has the same value as before and sends none:
    // 3 + 2 + 2 = 7.
    ASSERT_EQ(events.size(), 7u);  // 3, 40, 70 pressed; then 3 and 70 released, 40 still
    EXPECT_EQ(events[0].Channel, 3);
    EXPECT_EQ(events[1].Channel, GuiTest::kChannelStick);
    EXPECT_EQ(events[1].Kind, Gui::kEvent_InputValue);
    // The state is still worked out for an analog channel, but the event keeps the value kind and
    // no press is sent.
    EXPECT_EQ(events[1].State, 1);
    EXPECT_EQ(events[2].Channel, 70);
    EXPECT_EQ(events[3].Channel, 3);
    EXPECT_EQ(events[6].Channel, 70);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Holds "down" over a menu of five rows at 33 milliseconds a frame, so each wait ends at the first
// frame on or after its time.
TEST_F(GuiCoreTest, AHeldNavigationChannelRepeatsAfter500AndThenEvery150Milliseconds)
{
    Activate(0);
    Gui::Ref<Gui::FormItemImpl> form = GuiTest::MakeNamed<Gui::FormItemImpl>("Menu", kShownActive | Gui::kListFlag_FocusChildren | Gui::kBaseFlag_FormShowAll);
    root->Add(form.Get());
    for (int i = 0; i < 5; ++i) {
        const Gui::Ref<Gui::BaseItemImpl> button = GuiTest::MakeNamed<Gui::BaseItemImpl>(("Row" + std::to_string(i)).c_str(), kFocusable);
        form->Add(button.Get());
        Watch(button.Get());
        if (i > 0) form.LinkUpDown(form->GetChild(i - 1)->GetId(), button.GetId());
    }
    form->SetUserIndex(0, 0);
    // The focused row's widget turns a press of "down" into a navigation event.
    answer = [](Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event) {
        // The kind has to be tested before the cast, because only input events have a channel. The
        // test also lets the navigation event made below pass through without being turned into
        // another one.
        if (Event->GetKind() != Gui::kEvent_InputPressed || static_cast<Gui::InputEventImpl*>(Event)->GetChannel() != kChannelDown) return false;
        Gui::UserEventImpl Navigate(Gui::kEvent_NavigateDown, Item, 0);
        return Item->HandleEvent(&Navigate);
    };
    Frame();
    events.clear();

    std::vector<uint32_t> presses;
    std::vector<uint32_t> moves;
    for (uint32_t t = 0; t <= 1000; t += 33) {
        Gui::CoreImpl::SetInputTime(t);
        Gui::CoreImpl::SetInput(0, kChannelDown, 1.0f);
        Frame();
    }
    for (const GuiTest::CoreEvent& e : events) {
        if (e.Kind == Gui::kEvent_InputPressed) presses.push_back(e.Time);
        if (e.Kind == Gui::kEvent_FocusGained) moves.push_back(e.Time);
    }
    // Each move comes one frame after its press, and the times fit waits counted from the move: 33
    // + 500 = 533, so the next press is at 561; 594 + 150 = 744 gives 759; 792 + 150 = 942 gives
    // 957.
    EXPECT_EQ(presses, (std::vector<uint32_t>{0, 561, 759, 957}));
    EXPECT_EQ(moves, (std::vector<uint32_t>{33, 594, 792, 990}));
    // Four moves lead from Row0 to Row4, the last row.
    EXPECT_EQ(Gui::CoreImpl::GetFocusItem(0).GetId(), Gui::Hash::Of("Row4"));

    // Let go: the hold and the repeat end; the next press fires at once and repeats after 500.
    Gui::CoreImpl::SetInputTime(1100);
    // No value is set for this frame, which is what lets the channel go.
    Frame();
    events.clear();
    answer = [](Gui::BaseItemImpl*, Gui::BaseEventImpl*) { return false; };
    for (uint32_t t = 1200; t <= 1800; t += 33) {
        Gui::CoreImpl::SetInputTime(t);
        Gui::CoreImpl::SetInput(0, kChannelDown, 1.0f);
        Frame();
    }
    EXPECT_EQ(Kinds(), (KindList{13}));
    form->RemoveAll();
}

// Two locks need two unlocks. The steps form one sequence, so none can be moved or left out
// without changing what the later ones expect.
TEST_F(GuiCoreTest, LocksStackAndABlockedButtonMustBeLetGoFirst)
{
    const Gui::Ref<Gui::BaseItemImpl> button = FocusButton();
    struct Step
    {
        const char* pszStep;
        int32_t nLock;  // +1 lock, -1 unlock, 0 a frame with the value
        float fValue;
        KindList Sent;
    };
    // The lock count goes 1, 2, 1, 0. After the last unlock the focus returns with kind 7, but the
    // button is still at 1.0 and sends no press. Only the frame at 0.05, below the release limit
    // of 0.1, makes it ready again, and the next 1.0 sends 13.
    const std::vector<Step> steps = {
        {"press", 0, 1.0f, {13}},
        // The lock releases the button without a click, and the focus goes at the next frame.
        {"lock", 1, 0.0f, {14}},
        {"held while locked", 0, 1.0f, {14, 8}},
        {"second lock", 1, 0.0f, {}},
        {"still held", 0, 1.0f, {}},
        {"first unlock", -1, 0.0f, {}},
        {"still locked", 0, 1.0f, {}},
        {"last unlock", -1, 0.0f, {}},
        {"focus back, button still down", 0, 1.0f, {7}},
        {"still down", 0, 1.0f, {}},
        {"let go", 0, 0.05f, {}},
        {"pressed again", 0, 1.0f, {13}},
    };
    for (const Step& step : steps) {
        events.clear();
        if (step.nLock != 0) {
            // No frame is run here, so whatever is in the log was sent by the call itself, such as
            // the 14 of the first lock.
            Gui::CoreImpl::LockInput(0, step.nLock > 0);
        } else {
            Gui::CoreImpl::SetInput(0, kChannelButton, step.fValue);
            BeginFrame();
            if (Gui::CoreImpl::IsInputLocked(0)) {
                // The channel was set to 1.0 in this frame, yet a locked user reads as 0.
                EXPECT_EQ(Gui::CoreImpl::GetState(0, kChannelButton), 0) << step.pszStep;
            }
            EndFrame();
        }
        EXPECT_EQ(Kinds(), step.Sent) << step.pszStep;
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiCoreTest, CountsStackAndBadIndexesTouchNothing)
{
    Activate(0);
    Gui::CoreImpl::Enable(0, false);
    Gui::CoreImpl::Enable(0, false);
    // One enable undoes one of the two disables, so the user is still off. Being disabled also
    // counts as having the input locked.
    Gui::CoreImpl::Enable(0, true);
    EXPECT_FALSE(Gui::CoreImpl::IsEnabled(0));
    EXPECT_TRUE(Gui::CoreImpl::IsInputLocked(0));
    Gui::CoreImpl::Enable(0, true);
    EXPECT_TRUE(Gui::CoreImpl::IsEnabled(0));
    EXPECT_FALSE(Gui::CoreImpl::IsInputLocked(0));
    EXPECT_EQ(m_asserts.Count(), 0u);

    struct Row
    {
        std::function<void()> act;
        const char* pszReport;
    };
    // The first two rows push the counts of user 0 below zero, which the checks after the loop
    // rely on. The others use an index out of range: 86 is the first channel number past the end,
    // and 5 and -1 are no users.
    const std::vector<Row> rows = {
        {[] { Gui::CoreImpl::Enable(0, true); }, "g_Users[UserIndex].m_Disable >= 0"},
        {[] { Gui::CoreImpl::LockInput(0, false); }, "g_Users[UserIndex].m_InputLocks >= 0"},
        {[] { Gui::CoreImpl::Enable(5, true); }, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
        {[] { Gui::CoreImpl::LockInput(-1, true); }, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
        {[] { Gui::CoreImpl::SetInput(5, 0, 1.0f); }, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
        {[] { Gui::CoreImpl::SetInput(0, 86, 1.0f); }, "(0 <= Channel) && (Channel < kCoreInput_Limit)"},
        {[] { Gui::CoreImpl::MarkAnalog(-1); }, "(0 <= Channel) && (Channel < kCoreInput_Limit)"},
        {[] { Gui::CoreImpl::ShowPointer(5, false); }, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
        {[] { Gui::CoreImpl::SetCursorVisible(5, false); }, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
        {[] { EXPECT_TRUE(Gui::CoreImpl::GetFocusItem(5).IsEmpty()); }, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
        {[] { EXPECT_TRUE(Gui::CoreImpl::GetHoverItem(5).IsEmpty()); }, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
        {[] { EXPECT_EQ(Gui::CoreImpl::GetCursorPosition(5), (Gui::Vector2{})); }, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
        {[] { Gui::CoreImpl::DigitiseInput(5); }, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
        {[] { Gui::CoreImpl::DispatchInput(5); }, "(0 <= UserIndex) && (UserIndex < kMaxUsers)"},
    };
    for (const Row& row : rows) {
        // A fresh capture for every row means that a report from an earlier row cannot satisfy
        // this one.
        QelAssertCapture asserts;
        row.act();
        EXPECT_TRUE(asserts.Saw(row.pszReport)) << row.pszReport;
        EXPECT_EQ(asserts.Entries()[0].file, "GuiCoreImpl");
    }
    // The counts stay where they fell; every other user is as it started.
    EXPECT_FALSE(Gui::CoreImpl::IsInputLocked(0));
    Gui::CoreImpl::LockInput(0, true);
    // The count was below zero, so a single lock does not lift it above zero and the input stays
    // open.
    EXPECT_FALSE(Gui::CoreImpl::IsInputLocked(0));
    for (int32_t u = 1; u < Gui::kMaxUsers; ++u) EXPECT_FALSE(Gui::CoreImpl::IsEnabled(u)) << u;
    EXPECT_FALSE(Gui::CoreImpl::IsAnalog(0));
}

// The byte widths of a saved user with the given path lengths (in items; 0 is none).
std::vector<int> GuiCoreSavedWidths(int nHoverItems, int nFocusItems)
{
    // The head takes 13 bytes and each channel 17, so with 86 channels this part comes to 13 + 86
    // * 17 = 1475 bytes.
    std::vector<int> widths = {4, 4, 4, 1};
    for (int c = 0; c < Gui::kCoreInput_Limit; ++c) widths.insert(widths.end(), {4, 4, 4, 4, 1});
    for (const int n : {nHoverItems, nFocusItems}) {
        // Each item of a path takes one byte and a four-byte id, with nothing after the last item;
        // an empty path is a single byte. Lengths of 2 and 3 therefore add 25 bytes.
        for (int i = 0; i < n; ++i) widths.insert(widths.end(), {1, 4});
        if (n == 0) widths.push_back(1);
    }
    return widths;
}

TEST_F(GuiCoreTest, ASavedUserComesBackWithItsItemsInEitherByteOrder)
{
    // A user with no hover and no focus has two bytes from the stream, the fixed 1475, and one
    // byte for each empty path.
    EXPECT_EQ(GuiCoreSave(0, false).size(), 2u + 1475u + 2u);

    Activate(0);
    Gui::Ref<Gui::FormItemImpl> panel = GuiTest::MakeNamed<Gui::FormItemImpl>("Panel", kShownActive | Gui::kListFlag_FocusChildren);
    root->Add(panel.Get());
    const Gui::Ref<Gui::BaseItemImpl> play = GuiTest::MakeNamed<Gui::BaseItemImpl>("Play", kFocusable);
    panel->Add(play.Get());
    Gui::CoreImpl::SetInput(0, kChannelButton, 1.0f);
    Gui::CoreImpl::SetInput(0, GuiTest::kChannelPointerX, 0.5f);
    Gui::CoreImpl::SetInput(0, GuiTest::kChannelPointerY, 0.5f);
    Frame();
    // The hover is set after the frame so that it differs from the focus. Its path is root and
    // panel, two items, and the path of the focus is root, panel and button, three items.
    Gui::CoreImpl::SetHover(0, panel.Get());
    ASSERT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), play.Get());

    const std::string plain = GuiCoreSave(0, false);
    const std::string swapped = GuiCoreSave(0, true);
    const std::vector<int> widths = GuiCoreSavedWidths(2, 3);
    int nTotal = 0;
    for (const int w : widths) nTotal += w;
    ASSERT_EQ(plain.size(), 2u + static_cast<size_t>(nTotal));
    ASSERT_EQ(swapped.size(), plain.size());
    // The two bytes at the front come from the stream writer and are left out of the comparison.
    size_t at = 2;
    for (const int w : widths) {
        std::string field = plain.substr(at, w);
        // Swapping reverses each field by itself, so a field of the wrong width shows up as a
        // mismatch at its offset.
        std::reverse(field.begin(), field.end());
        EXPECT_EQ(swapped.substr(at, w), field) << at;
        at += w;
    }

    for (const std::string* pBytes : {&plain, &swapped}) {
        // The restart clears the users, while the tree below root stays, so the saved ids can be
        // looked up in it again.
        Gui::CoreImpl::Done();
        Gui::CoreImpl::Init(GuiTest::CoreTestSettings(), root.Get());
        ASSERT_EQ(GuiCoreLoad(3, *pBytes), S_OK);
        EXPECT_EQ(Gui::CoreImpl::GetHoverItem(3).Get(), panel.Get());
        EXPECT_EQ(Gui::CoreImpl::GetFocusItem(3).Get(), play.Get());
        EXPECT_TRUE(Gui::CoreImpl::IsEnabled(3));
        // Saving user 3 gives the bytes saved from user 0, so the data does not depend on the
        // slot, nor on the byte order it was loaded from.
        EXPECT_EQ(GuiCoreSave(3, false), plain);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
    panel->RemoveAll();
}

TEST_F(GuiCoreTest, ALoadedUserGoesOnAsTheSaverWouldWhateverTheParityOfItsFrames)
{
    const Gui::Ref<Gui::BaseItemImpl> button = FocusButton();
    Press(0.0f);
    Press(1.0f);  // the third frame: the saver is at odd parity, a fresh core at even
    const std::string saved = GuiCoreSave(0, false);
    events.clear();
    // The press was the last frame before the save, so 0.05 lets the button go. If the loaded user
    // took the earlier 0.0 frame for the last one, 14 and 16 would be missing below.
    Press(0.05f);
    const KindList saverKinds = Kinds();
    ASSERT_EQ(saverKinds, (KindList{14, 16}));

    Gui::CoreImpl::Done();
    Gui::CoreImpl::Init(GuiTest::CoreTestSettings(), root.Get());
    ASSERT_EQ(GuiCoreLoad(0, saved), S_OK);
    events.clear();
    Press(0.05f);
    EXPECT_EQ(Kinds(), saverKinds);
}

TEST_F(GuiCoreTest, APathThatCannotBeFoundFailsTheLoadAndChangesNothing)
{
    Activate(0);
    // A chain of grids 65 deep below the root, and an item that is in no tree.
    std::vector<Gui::Ref<Gui::GridItemImpl>> chain;
    Gui::ListItemImpl* pParent = root.Get();
    // The item chain[n] lies n + 1 levels below the root. So chain[kMaxPathDepth - 1] is the
    // deepest that can be loaded, and the last one is a level too far.
    for (int i = 1; i <= Gui::CoreImpl::kMaxPathDepth + 1; ++i) {
        chain.push_back(GuiTest::MakeNamed<Gui::GridItemImpl>(("Level" + std::to_string(i)).c_str(), kShownActive));
        pParent->Add(chain.back().Get());
        pParent = chain.back().Get();
    }
    const Gui::Ref<Gui::BaseItemImpl> loose = GuiTest::MakeNamed<Gui::BaseItemImpl>("Loose", kFocusable);
    const Gui::Ref<Gui::BaseItemImpl> keep = GuiTest::MakeNamed<Gui::BaseItemImpl>("Keep", kFocusable);

    struct Row
    {
        const char* pszCase;
        Gui::BaseItemImpl* pSavedHover;
        std::function<void(std::string&)> damage;
        HRESULT hrExpected;
        Gui::BaseItemImpl* pLoadedHover;  // when the load succeeds
    };
    // A path is stored from the item up to the root, with the hover path before the focus path.
    // Counted from the end there is 1 byte of empty focus path, 5 for the root, 5 for the first
    // level and 4 for the id of the second: 15 bytes. Cutting 3 bytes ends inside the root's id,
    // and 600 bytes end inside the channels. An item without a parent loads as no hover.
    const std::vector<Row> rows = {
        {"deepest allowed", chain[Gui::CoreImpl::kMaxPathDepth - 1].Get(), nullptr, S_OK, chain[Gui::CoreImpl::kMaxPathDepth - 1].Get()},
        {"too deep", chain.back().Get(), nullptr, E_FAIL, nullptr},
        {"the root", root.Get(), nullptr, S_OK, root.Get()},
        {"no parent", loose.Get(), nullptr, S_OK, nullptr},
        // The second level's id, behind the focus path (0), the root and the first level.
        {"missing child", chain[1].Get(), [](std::string& b) { b[b.size() - 15] ^= 0x55; }, E_FAIL, nullptr},
        {"cut short", chain[0].Get(), [](std::string& b) { b.resize(b.size() - 3); }, E_FAIL, nullptr},
        {"cut short in the channels", chain[0].Get(), [](std::string& b) { b.resize(600); }, E_FAIL, nullptr},
    };
    for (const Row& row : rows) {
        Gui::CoreImpl::SetHover(0, row.pSavedHover);
        std::string bytes = GuiCoreSave(0, false);
        if (row.damage) row.damage(bytes);
        Gui::CoreImpl::SetHover(1, keep.Get());
        // User 0 is enabled and user 1 is not, so a load that works must turn user 1 on and one
        // that fails must leave it off. Failed rows leave their disable in the count, so a later
        // success also shows that loading replaces the count and does not add to it.
        Gui::CoreImpl::Enable(1, false);
        EXPECT_EQ(GuiCoreLoad(1, bytes), row.hrExpected) << row.pszCase;
        // After a failure the hover must still be the item set just above, even when the damage
        // lies behind data that could be read.
        EXPECT_EQ(Gui::CoreImpl::GetHoverItem(1).Get(), row.hrExpected == S_OK ? row.pLoadedHover : keep.Get()) << row.pszCase;
        EXPECT_EQ(Gui::CoreImpl::IsEnabled(1), row.hrExpected == S_OK) << row.pszCase;
    }
    Gui::CoreImpl::SetHover(0, nullptr);
    Gui::CoreImpl::SetHover(1, nullptr);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
