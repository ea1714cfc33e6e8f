/*
 * Drives Gui::TextEditItemImpl through the virtual keyboard, channel events and direct calls, and
 * checks its text, cursor, state and the events it raises. The fixture reads the item from a data
 * record, as loading would, and hooks a reaction onto it that notes each event's kind in order and
 * can refuse an insertion. Key presses are seen only when a pump event reaches the item, so a test
 * presses, pumps and then looks. StartEditing empties the list of kinds, so that what a test
 * compares begins after the focus has arrived.
 */
#include "Grubs/Gui/tests/GuiRenderTestSupport.h"

#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"

#include "Grubs/Users/DebugKeyboard.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include "port/input/InputBackend.h"
#include "port/input/VirtualInputBackend.h"
#include "port/input/tests/LayoutVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GuiTest {
namespace {

// A text edit 60 wide in font size 10 (a character measures 5), on a keyboard source the test
// presses by key name, with the core's channels and a clock the test sets.
class TextEditTest : public RenderItemTest
{
protected:
    // The resource manager has to exist before the cursor's sprite set is added to it, and the
    // core, the input system and the keyboard source before the item is made. TearDown releases
    // the item first, while these are still up.
    void SetUp() override
    {
        RenderItemTest::SetUp();
        grm->spriteSets.insert(Gui::TextEditItemImpl::kCursorName);
        Gui::CoreImpl::Init(CoreTestSettings(), nullptr);
        InputSystem::Initialise();
        port::input::UseVirtualInput(true);
        port::input::VirtualInputBackend::Get().Reset();
        InputTest::AddSource("Keyboard", "Keyboard");
        edit = MakeEdit(3);
    }
    void TearDown() override
    {
        edit.Release();
        port::input::VirtualInputBackend::Get().Reset();
        InputSystem::Shutdown();
        Gui::CoreImpl::Done();
        RenderItemTest::TearDown();
    }

    Gui::Ref<Gui::TextEditItemImpl> MakeEdit(uint32_t MaxLength)
    {
        // In scope through the factory call, so the item and its keyboard are made under the US
        // layout.
        const port::input::test::LayoutVariables layout("us");
        Gui::DataFileWriter writer(std::endian::native);
        Gui::DataFileWriter::Record& record = WriteBase(writer.AddRecord(1), Gui::Hash::Of("Edit"), kFocusable, 60.0f, 20.0f);
        // The fields follow the order in which the factory reads them; one added, dropped or moved
        // on one side only would shift the rest.
        record.U32(Gui::Hash::kSeed).Byte(10).Colour(0xFF, 1, 2, 3).Colour(0, 0, 0, 0).U32(Gui::g_LeftAlignId).U32(MaxLength);
        const std::string& bytes = record.GetContent();
        // The cursor points into the writer's own string, so the writer has to live until the
        // factory returns.
        Gui::DataCursor cursor{reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), false};
        Gui::Ref<Gui::TextEditItemImpl> item(Gui::TextEditItemImpl::Factory(cursor));
        // Nothing may be left over: the factory has to use up exactly what was written.
        EXPECT_EQ(cursor.m_Size, 0u);
        // The keyboard has a clock of its own, which is tied to the same test time as the engine
        // clock.
        item->GetKeyboard().SetClock([] { return g_RenderTestNow; });
        React(item.Get(), m_reaction);
        return item;
    }

    // Focus arrives (edit on select) and the instances are made.
    void StartEditing()
    {
        Gui::UserEventImpl Gained(Gui::kEvent_FocusGained, edit.Get(), 0);
        edit->HandleEvent(&Gained);
        DrawItem(edit.Get());
        kinds.clear();
    }

    // One key pressed for one pump call, then let go.
    void Key(const char* pszKey)
    {
        InputTest::Press("Keyboard", pszKey, 1.0f);
        Pump();
        InputTest::Press("Keyboard", pszKey, 0.0f);
        // The keyboard is updated without a pump to the item, so it notices the release and the
        // next press of the same key counts as a new one.
        edit->GetKeyboard().Update();
    }
    void Pump()
    {
        Gui::BaseEventImpl Event(Gui::kEvent_Pump);
        edit->HandleEvent(&Event);
    }
    bool Input(int32_t Channel)
    {
        Gui::InputEventImpl Event(Gui::kEvent_InputPressed, edit.Get(), 0, Channel, 1, 1.0f);
        return edit->HandleEvent(&Event);
    }

    Gui::Ref<Gui::TextEditItemImpl> edit;
    KindList kinds;
    bool bRefuse = false;

private:
    // Notes each kind before answering, so a refused insertion is still in the list. Answering
    // true to the inserting event is what refuses it; any other event is let through.
    const Reaction m_reaction = [this](Gui::BaseItemImpl*, Gui::BaseEventImpl* Event) {
        kinds.push_back(Event->GetKind());
        return bRefuse && Event->GetKind() == Gui::kTextEditEvent_Inserting;
    };
};

TEST_F(TextEditTest, InsertionKeepsTheLengthTheWidthAndTheHandlersWord)
{
    // Kind 28 is the question before an insertion and 29 follows once the text has changed. A full
    // text is turned down before the question, so nothing is heard. The limit counts characters,
    // not bytes: the UTF-8 case ends with 5 characters in 6 bytes and a maximum of 5. Width is
    // tested after the question: 11 characters measure 55, and a twelfth would reach the item's
    // 60, so 28 comes without 29.
    const struct
    {
        const char* what;
        uint32_t maxLength;
        const char* text;
        int32_t cursor;
        bool bRefuse;
        const char* expected;
        KindList heard;
    } cases[] = {
        {"a full text", 3, "abc", 3, false, "abc", {}},
        {"up to the maximum", 3, "a", 1, false, "axy", {28, 29, 28, 29}},
        {"in the middle of UTF-8", 5, "\xC3\xA9z", 1, false, "\xC3\xA9xyzz", {28, 29, 28, 29, 28, 29}},
        {"a handler refusing", 5, "a", 1, true, "a", {28, 28, 28}},
        {"as wide as the item", 20, "abcdefghijk", 11, false, "abcdefghijk", {28, 28, 28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a fresh item, and the kinds are cleared once more after the text is in
        // place, so only the three insertions are recorded.
        edit = MakeEdit(c.maxLength);
        StartEditing();
        edit->SetText(c.text);
        edit->SetCursor(c.cursor);
        kinds.clear();
        bRefuse = c.bRefuse;
        for (const char* pszChar : {"x", "y", "z"}) edit->InsertText(pszChar);
        EXPECT_EQ(edit->GetText(), c.expected);
        EXPECT_EQ(kinds, c.heard);
    }
}

TEST_F(TextEditTest, EditingKeysMoveTheCursorDeleteAndEndTheEdit)
{
    StartEditing();
    Gui::CoreImpl::SetPointerMode(true);
    edit->SetText("ab");
    edit->SetCursor(0);
    // With the cursor at 0 there is nothing to remove, yet the key is still remembered as an
    // erasure.
    Key("Backspace");
    EXPECT_EQ(edit->GetText(), "ab");
    EXPECT_TRUE(edit->WasErased());
    Key("Right");
    Key("Right");
    // The third Right finds the cursor at the end, 2, and leaves it there.
    Key("Right");
    EXPECT_EQ(edit->GetCursor(), 2);
    // At the end Delete removes nothing and raises nothing. After Left the cursor is at 1 and the
    // second Delete takes the b, which accounts for the single 29.
    Key("Delete");
    Key("Left");
    Key("Delete");
    EXPECT_EQ(edit->GetText(), "a");
    EXPECT_EQ(kinds, (KindList{29}));
    EXPECT_FALSE(Gui::CoreImpl::IsPointerMode());

    Key("Escape");
    EXPECT_EQ(kinds, (KindList{29, 27}));
    EXPECT_EQ(edit->GetState(), Gui::TextEditItemImpl::kState_Active);
    EXPECT_FALSE(edit->IsEditing());
    // Escape ends the edit but does not bring back the deleted character.
    EXPECT_EQ(edit->GetText(), "a");
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(TextEditTest, ATypedCharacterStartsTheEditAndHoldsTheCursorKeysForItsFrame)
{
    // With this off, focus alone leaves the item active and not editing, so it is the key that has
    // to start the edit.
    edit->SetEditOnSelect(false);
    edit->SetText("ab");
    Gui::UserEventImpl Gained(Gui::kEvent_FocusGained, edit.Get(), 0);
    edit->HandleEvent(&Gained);
    DrawItem(edit.Get());
    EXPECT_EQ(edit->GetState(), Gui::TextEditItemImpl::kState_Active);
    kinds.clear();
    InputTest::Press("Keyboard", "x");
    // Both keys go down before the one pump. Had Left been obeyed as well, the cursor would be at
    // 2 and not at 3.
    InputTest::Press("Keyboard", "Left");
    Pump();
    EXPECT_EQ(edit->GetText(), "abx");
    EXPECT_EQ(edit->GetCursor(), 3);
    EXPECT_EQ(kinds, (KindList{25, 28, 29}));
}

TEST_F(TextEditTest, FocusAndNavigationDriveTheStates)
{
    Gui::UserEventImpl Gained(Gui::kEvent_FocusGained, edit.Get(), 0);
    edit->HandleEvent(&Gained);
    // The edit begins before the focus event reaches the reaction, hence 25 ahead of 7.
    EXPECT_EQ(kinds, (KindList{25, 7}));
    EXPECT_TRUE(edit->IsEditing());

    kinds.clear();
    EXPECT_TRUE(Input(kChannelUp));
    EXPECT_TRUE(edit->IsEditing());
    EXPECT_TRUE(Input(kChannelDown));
    // Up leaves the edit running, while Down ends it. Kind 26 marks an end that accepts the text,
    // as losing the focus does below; Escape gives 27 instead.
    EXPECT_EQ(kinds, (KindList{19, 26, 20}));
    EXPECT_FALSE(edit->IsEditing());

    // Select begins again; losing the focus accepts and leaves the item idle.
    kinds.clear();
    EXPECT_TRUE(Input(kChannelSelect));
    Gui::UserEventImpl Lost(Gui::kEvent_FocusLost, edit.Get(), 0);
    edit->HandleEvent(&Lost);
    EXPECT_EQ(kinds, (KindList{25, 26, 8}));
    EXPECT_EQ(edit->GetColourIndex(), 0);
    EXPECT_EQ(edit->GetState(), Gui::TextEditItemImpl::kState_Idle);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(TextEditTest, AQueuedKillEndsTheEditForGood)
{
    StartEditing();
    edit.QueueKill();
    EXPECT_FALSE(edit->IsEditing());
    // An item waiting to be killed refuses to start again, and neither the end nor the attempt
    // raises an event.
    edit->SetEditing(true);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_TRUE(kinds.empty());
}

TEST_F(TextEditTest, ASucceededInviteCheckEndsTheEditSilently)
{
    PlatformTest::PlatformLayerScope layer;
    layer.StartRunning();
    StartEditing();
    // A pump before the check is answered changes nothing, so the end seen later is due to the
    // answer.
    Pump();
    EXPECT_TRUE(edit->IsEditing());
    layer.AnswerInviteCheck(kResult_Success);
    Pump();
    EXPECT_FALSE(edit->IsEditing());
    // Neither the accepting 26 nor the cancelling 27 is heard.
    EXPECT_TRUE(kinds.empty());
}

TEST_F(TextEditTest, ColoursPlaceholderAndTheBlinkingCursor)
{
    EXPECT_EQ(edit->GetShadowColour(1).GetValue(), 0x360088ffu);
    // Checks the index along with the colour. Here it is 1 with the focus but no edit, 2 while
    // editing a text and 4 while editing an empty one.
    const auto colour = [this](int32_t Index) {
        const Gui::Colour c = edit->GetColour();
        EXPECT_EQ(edit->GetColourIndex(), Index);
        return c.GetValue();
    };
    edit->SetEditOnSelect(false);
    edit->SetText("x");
    Gui::UserEventImpl Gained(Gui::kEvent_FocusGained, edit.Get(), 0);
    edit->HandleEvent(&Gained);
    DrawItem(edit.Get());
    EXPECT_EQ(colour(1), 0x8268b8ffu);
    EXPECT_TRUE(Input(kChannelSelect));
    DrawItem(edit.Get());
    EXPECT_EQ(colour(2), 0x3f345bffu);
    // An empty text shows the placeholder in index 4 while editing.
    edit->SetText("");
    DrawItem(edit.Get());
    EXPECT_EQ(colour(4) & 0xFFu, 150u);

    // The cursor restarts shown, blinks off after a second and then every 500 ms.
    g_RenderTestNow = 5000;
    edit->SetCursor(0);
    // Set at 5000, the cursor is still shown after exactly 1000 ms and goes off at 6001. It
    // returns once more than 500 ms have passed, at 6502 and not yet at 6501.
    for (const auto& [time, bShown] : std::vector<std::pair<uint32_t, bool>>{{6000, true}, {6001, false}, {6502, true}}) {
        g_RenderTestNow = time;
        Pump();
        EXPECT_EQ(edit->IsCursorShown(), bShown) << time;
    }
    // Drawn at 6502, while the cursor is shown; its sprite is the last one made.
    DrawItem(edit.Get());
    XMatrix43f cursor;
    grm->sprites.back()->GetMatrix(cursor);
    EXPECT_EQ(cursor.m[0][0], 0.6f);
    EXPECT_EQ(cursor.m[1][1], 0.6f);
    EXPECT_EQ(cursor.m[2][2], 0.0f);
}

TEST_F(TextEditTest, HeadlessTheItemDrawsNothingButStillEdits)
{
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    // Cleared as well as revoked, so that the base TearDown does not revoke it a second time.
    grm = nullptr;
    StartEditing();
    // The order comes back as it went in, since nothing was drawn that would take one.
    EXPECT_EQ(DrawItem(edit.Get()), 0);
    edit->InsertText("q");
    EXPECT_EQ(edit->GetText(), "q");
    EXPECT_EQ(kinds, (KindList{28, 29}));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
}  // namespace GuiTest
