/*
 * Drives a pop-up that waits for the user to push and release a control, then reports which one it
 * was and how far it went. The tests write values into the translator's input sources and pump the
 * GUI, and at a pump the dialog scans the sources it was given. A value that is set and changed
 * back between two pumps is therefore not seen, so tests pump after each change that matters.
 * Sources must be added before Open, and a closed pop-up stays in the grid until a further pump
 * removes it.
 */
#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Users/FeControlRemapDialog.h"
#include "Grubs/Users/InputDevice.h"
#include "Grubs/Users/InputSource.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The dialog over the translator's sources, driven by writing their values between GUI pumps.
class FeControlRemapDialogTest : public FeTest::FePopupTest
{
protected:
    // AddLayout is virtual and called from here, so a derived fixture can supply another layout.
    // The GUI base is set up before it, and the translator after InputSystem, which holds its
    // sources.
    void SetUp() override
    {
        FePopupTest::SetUp();
        AddLayout();
        InputSystem::Initialise();
        translator = new RawInputTranslator();
        // The sources are marked connected because the dialog forgets pushes on one that is not.
        for (const char* pszSource : {"Keyboard", "GamePad0"})
            InputSystem::FindSource(pszSource)->SetStatus(InputSource::kStatusConnected, 0);
    }
    void TearDown() override
    {
        // The dialog is closed while the sources it scans and the grid that holds its pop-up still
        // exist.
        dialog.Close();
        translator = nullptr;
        InputSystem::Shutdown();
        FePopupTest::TearDown();
    }

    virtual void AddLayout() { StartWithDialogs({0}); }

    void OpenOn(const std::vector<const char*>& sources)
    {
        // One dialog object is opened many times, so sources from the last opening are cleared
        // before new ones are added.
        dialog.Clear();
        for (const char* pszSource : sources) dialog.AddScanSource(pszSource);
        dialog.Open(FeGetGuiRootGrid(), 255, "Title", "Body", "Yes");
    }
    static void Set(const char* pszSource, const char* pszAction, float fValue)
    {
        InputSource* pSource = InputSystem::FindSource(pszSource);
        uint32_t uIndex = 0;
        // A wrong action name ends this helper but not the calling test, so the message names the
        // action.
        ASSERT_EQ(pSource->GetDevice()->FindAction(pszAction, uIndex), S_OK) << pszAction;
        pSource->SetValue(uIndex, fValue);
    }
    // Finds the pop-up in the root grid by the hash of its layout name. The reference is empty
    // once the pop-up has been removed, which tests use to see that it is gone.
    static Gui::Ref<Gui::GridItemImpl> Item()
    {
        return Gui::Ref<Gui::GridItemImpl>(FeGetGuiRootGrid().GetChildById(Gui::Hash::Of(FeControlRemapDialog::kLayout)));
    }

    QelPtr<RawInputTranslator> translator;
    FeControlRemapDialog dialog;
};

// Each control is worked through a list of values, one GUI pump after each.
TEST_F(FeControlRemapDialogTest, AControlPushedAndLetGoIsChosenWithItsStrongestPush)
{
    struct Step
    {
        const char* pszSource;
        const char* pszAction;
        float fValue;
    };
    // The value kept is the largest by sign: -0.5 replaces -0.9, while 0.9 is not replaced by 0.5.
    // A push counts only above 0.4, so exactly 0.4 chooses nothing. Release means exactly 0: a
    // trigger that falls back to 0.01 is still held, and the choice comes when it reads 0.
    const struct
    {
        const char* pszWhat;
        std::vector<Step> before;  // set before the dialog opens
        std::vector<Step> steps;
        const char* pszChosen;     // null: nothing chosen
        float fValue;
    } cases[] = {
        {"a key held as it opens", {{"Keyboard", "Space", 1.0f}}, {{"Keyboard", "Space", 0.0f}}, "Space", 1.0f},
        {"a stick pushed less far after a full push", {},
         {{"GamePad0", "LeftX", -0.9f}, {"GamePad0", "LeftX", -0.5f}, {"GamePad0", "LeftX", 0.0f}}, "LeftX", -0.5f},
        {"the other way", {},
         {{"GamePad0", "LeftX", 0.9f}, {"GamePad0", "LeftX", 0.5f}, {"GamePad0", "LeftX", 0.0f}}, "LeftX", 0.9f},
        {"a push of exactly 0.4", {}, {{"GamePad0", "LeftY", 0.4f}, {"GamePad0", "LeftY", 0.0f}}, nullptr, 0.0f},
        {"a trigger that rests just above 0", {},
         {{"GamePad0", "Rtrigger", 0.01f}, {"GamePad0", "Rtrigger", 1.0f}, {"GamePad0", "Rtrigger", 0.01f}}, nullptr, 0.0f},
        {"the trigger back at exactly 0", {},
         {{"GamePad0", "Rtrigger", 1.0f}, {"GamePad0", "Rtrigger", 0.01f}, {"GamePad0", "Rtrigger", 0.0f}}, "Rtrigger", 1.0f},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.pszWhat);
        for (const Step& step : each.before) Set(step.pszSource, step.pszAction, step.fValue);
        OpenOn({"Keyboard", "GamePad0"});
        EXPECT_TRUE(dialog.IsOpen());
        // Shows the dialog the values set before it opened. Without this pump, the key held in the
        // first row could be back at 0 before any scan had seen it down.
        Pumps(1);
        for (const Step& step : each.steps) {
            Set(step.pszSource, step.pszAction, step.fValue);
            Pumps(1);
        }
        EXPECT_EQ(dialog.HasChosenAction(), each.pszChosen != nullptr);
        if (each.pszChosen) {
            EXPECT_STREQ(dialog.GetChosenAction().CStr(), each.pszChosen);
            EXPECT_FLOAT_EQ(dialog.GetChosenValue(), each.fValue);
            EXPECT_FALSE(dialog.IsOpen()) << "it closes itself";
        }
        // Called even when the dialog has closed itself, so a second Close must do no harm. The
        // pump after it carries out the removal.
        dialog.Close();
        Pumps(1);
        EXPECT_FALSE(Item()) << "killed";
    }
}

TEST_F(FeControlRemapDialogTest, TwoReleasesInOneScanChooseTheLaterAndAnUnpluggedPadForgetsItsPush)
{
    OpenOn({"Keyboard", "GamePad0"});
    Set("GamePad0", "A", 1.0f);
    Pumps(1);
    InputSystem::FindSource("GamePad0")->SetStatus(InputSource::kStatusDisconnected, 0);
    // This pump has to fall while the pad is disconnected, since that scan is what drops the push
    // on A. After reconnecting, A reads 0 with no push on record, so nothing is chosen.
    Pumps(1);
    InputSystem::FindSource("GamePad0")->SetStatus(InputSource::kStatusConnected, 0);
    Set("GamePad0", "A", 0.0f);
    Pumps(1);
    EXPECT_FALSE(dialog.HasChosenAction()) << "the push went with the pad";

    Set("Keyboard", "Space", 1.0f);
    Set("GamePad0", "B", 1.0f);
    Pumps(1);
    // Both controls are let go before the next pump, so one scan finds two releases. GamePad0 was
    // added after Keyboard, and its B is the choice that stays.
    Set("Keyboard", "Space", 0.0f);
    Set("GamePad0", "B", 0.0f);
    Pumps(1);
    EXPECT_STREQ(dialog.GetChosenAction().CStr(), "B");
}

TEST_F(FeControlRemapDialogTest, ThePopUpShowsItsTextsTakesPumpsAndBacksAndHoldsEightSources)
{
    OpenOn({"Keyboard"});
    const Gui::Ref<Gui::GridItemImpl> item = Item();
    ASSERT_TRUE(item);
    EXPECT_EQ(ShownText(item, "Title"), "<Title>");
    // The two body texts share one field, joined by a line break.
    EXPECT_EQ(ShownText(item, "Body"), "<Body>\n<Yes>");
    EXPECT_EQ(item.GetUserMask(), 255);
    Gui::BaseEventImpl back(31), other(7), pump(0);
    // The handler takes the back event and the pump but returns false for another event, which is
    // thus left unhandled.
    EXPECT_TRUE(item.GetHandler()(item.Get(), &back));
    EXPECT_FALSE(item.GetHandler()(item.Get(), &other));
    EXPECT_TRUE(item.GetHandler()(item.Get(), &pump));
    // The reference taken earlier keeps the item readable after Close. No pump has run yet, so the
    // item still exists but is marked for removal and has lost its link to the dialog.
    dialog.Close();
    EXPECT_EQ(item.GetUserData(), 0u) << "no longer calls back";
    EXPECT_TRUE(item.AreAnyFlags(Gui::kBaseFlag_KillPending));

    dialog.Clear();
    // Eight pads fill the list, so Keyboard is not taken. Space then goes through a full push and
    // release without being chosen.
    for (uint32_t i = 0; i < 8; ++i) dialog.AddScanSource(("GamePad" + std::to_string(i)).c_str());
    dialog.AddScanSource("Keyboard");
    dialog.Open(FeGetGuiRootGrid(), 255, "Title", "Body", "Yes");
    Set("Keyboard", "Space", 1.0f);
    Pumps(1);
    Set("Keyboard", "Space", 0.0f);
    Pumps(1);
    EXPECT_FALSE(dialog.HasChosenAction()) << "the ninth source is not watched";
}

// A layout of the dialog's name that holds a text field beside its title and body.
class FeControlRemapDialogFieldTest : public FeControlRemapDialogTest
{
protected:
    // Writes the pop-up's record by hand with three children: the title, the flow item for the
    // body and the text field. The writes follow the order in which the record is laid out, so
    // they cannot be rearranged.
    void AddLayout() override
    {
        Gui::DataFileWriter::Record& record = FeTest::AddPopupRecord(writer, FeControlRemapDialog::kLayout, 3);
        FeTest::WriteTextItem(record, "Title");
        record.U32(Gui::FlowItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        FeTest::WriteItemBase(record, "Body", 0x3);
        record.U32(0).U32(0).U32(Gui::Hash::kSeed);
        FeTest::WriteTextField(record, "TextInput", 32);
        FeTest::EndPopupRecord(record);
        // The list is empty because the record written above provides the dialog's layout, in
        // place of the one the base fixture asks for.
        StartWithDialogs({});
    }
    static Gui::Ref<Gui::TextEditItemImpl> Field()
    {
        return Gui::Ref<Gui::TextEditItemImpl>(Item().FindPath("TextInput"));
    }
};

// The key that chose the control must not reach a text field of the dialog, nor a field stay
// editing under a dialog that was closed.
TEST_F(FeControlRemapDialogFieldTest, ClosingLeavesTheDialogsTextFieldIdle)
{
    // Both ways of closing are tried, since the dialog closes itself inside a scan in one and is
    // closed from outside in the other.
    for (const bool bChosen : {true, false}) {
        SCOPED_TRACE(bChosen ? "closed by the choice" : "closed by the caller");
        OpenOn({"Keyboard"});
        const Gui::Ref<Gui::TextEditItemImpl> field = Field();
        ASSERT_TRUE(field);
        // Editing is switched on by hand and confirmed, so that finding it off later proves a
        // change.
        field->SetEditing(true);
        ASSERT_TRUE(field->IsEditing());
        if (bChosen) {
            Set("Keyboard", "Space", 1.0f);
            Pumps(1);
            Set("Keyboard", "Space", 0.0f);
            Pumps(1);
            ASSERT_TRUE(dialog.HasChosenAction());
            EXPECT_FALSE(dialog.IsOpen());
        } else {
            dialog.Close();
        }
        // In the caller's case no pump has run since Close, so Close itself must have stopped the
        // editing and not the later removal.
        EXPECT_FALSE(field->IsEditing());
        // Removes the closed pop-up, so the next pass does not find the old one under the same
        // name.
        Pumps(1);
    }
}

TEST_F(FeControlRemapDialogTest, MisuseIsReported)
{
    QelAssertCapture capture;
    dialog.Clear();
    dialog.AddScanSource("Nowhere");
    // 256 is the first user mask past the allowed range, and the null is the second body text. The
    // pump that follows lets a scan meet the source that was not found.
    dialog.Open(FeGetGuiRootGrid(), 256, "Title", "Body", nullptr);
    Pumps(1);
    for (const char* pszReport :
         {"pBodyTextA != 0 && pBodyTextB != 0", "UserMask < 256", "0 && \"Control remap unable to find source device\"",
          "0 && \"Control Remap has invalid input source\""})
        EXPECT_TRUE(capture.Saw(pszReport)) << pszReport;
    dialog.Close();
    dialog.Clear();
    // Forgets the earlier reports, so the last check can be met only by opening with an empty
    // source list.
    capture.Clear();
    dialog.Open(FeGetGuiRootGrid(), 255, "Title", "Body", "Yes");
    EXPECT_TRUE(capture.Saw("0 && \"Control Remapping dialog doesn't have any sources to scan\""));
}

}  // namespace
