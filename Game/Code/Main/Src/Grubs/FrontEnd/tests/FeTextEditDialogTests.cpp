// The text-input dialog: how each answer of its field (or the player's back) ends it, what Open
// fills in, and that a dialog let go of, or opened again, hears nothing more from its old pop-up.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/FrontEnd/FeTextEditDialog.h"

namespace FeTest {
namespace {

std::vector<std::string>& CallbackLog()
{
    static std::vector<std::string> s_log;
    return s_log;
}
bool g_bCallbackAnswer = false;

// The owner's callback: what it hears, whether the item is still alive then, and its answer.
bool Callback(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    CallbackLog().push_back(std::to_string(pEvent->GetKind()) + (pItem->AreAnyFlags(Gui::kBaseFlag_KillPending) ? " dying" : " alive"));
    return g_bCallbackAnswer;
}

class FeTextEditDialogTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        CallbackLog().clear();
        g_bCallbackAnswer = false;
    }
    void TearDown() override
    {
        dialog.reset();
        popup = Gui::Ref<Gui::GridItemImpl>();
        FePopupTest::TearDown();
    }

    // "ScreenTextInput" as the shipped file lays it out.
    void AddLayout() { AddTextInputLayout(writer); }
    void StartDialog(bool bLayout = true)
    {
        if (bLayout) AddLayout();
        StartWithDialogs({});
        Gui::TextTableWriter texts;
        for (const char* pszKey : {"Gui.Name.Title", "Gui.Name.Default", "Gui.Name.Hint", "Gui.Common.Okay", "Gui.Common.Cancel"})
            texts.Add(pszKey, (std::string("<") + pszKey + ">").c_str());
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        dialog = std::make_unique<FeTextEditDialog>();
    }
    void OpenDialog(bool bBackAllowed = true, Gui::ItemHandler pfnCallback = nullptr, const char* pszInitial = "")
    {
        dialog->Open(1u << 2, 2, "Gui.Name.Title", pszInitial, "Gui.Name.Default", "Gui.Name.Hint", "Gui.Common.Okay",
                     "Gui.Common.Cancel", pfnCallback, 16, bBackAllowed, true);
        popup = dialog->GetPopup();
    }
    Gui::Ref<Gui::TextEditItemImpl> Field() const { return Gui::Ref<Gui::TextEditItemImpl>(popup.FindPath("TextInput")); }
    // An event of the field, as the field tells it: through its own HandleEvent up to the pop-up.
    bool FieldEvent(int32_t nKind, int32_t nUser = 2)
    {
        Gui::UserEventImpl event(nKind, Field().Get(), nUser);
        return Field()->HandleEvent(&event);
    }
    bool Back(int32_t nUser = 2)
    {
        Gui::UserEventImpl event(kGuiEvent_BackActivated, popup.Get(), nUser);
        return popup->HandleEvent(&event);
    }
    bool IsDying() const { return popup->AreAnyFlags(Gui::kBaseFlag_KillPending); }
    // The reports, less the hint's: the test's file has no flow styles, so it measures without a font.
    std::vector<std::string> Reports()
    {
        std::vector<std::string> conditions = TakeConditions();
        std::erase(conditions, "pDesc && \"Font has not been found\"");
        return conditions;
    }

    std::unique_ptr<FeTextEditDialog> dialog;
    Gui::Ref<Gui::GridItemImpl> popup;
};

// How the dialog ends: the field's accept and cancel, and the player's back, which counts only
// while the field is not editing and back is allowed.
TEST_F(FeTextEditDialogTest, EachAnswerEndsTheDialogWithItsResult)
{
    const struct
    {
        const char* pszName;
        bool bBackAllowed;
        bool bEditing;
        int32_t nKind;
        int32_t nResult;
        std::string text;
        bool bClosed;
        bool bHandled;
    } cases[] = {
        {"accepted", true, true, Gui::kTextEditEvent_Accept, FeTextEditDialog::kResult_Accepted, "Pond Life", true, false},
        {"cancelled", true, true, Gui::kTextEditEvent_Cancel, FeTextEditDialog::kResult_Cancelled, "", true, true},
        {"back", true, false, kGuiEvent_BackActivated, FeTextEditDialog::kResult_Closed, "", true, true},
        {"back while editing", true, true, kGuiEvent_BackActivated, FeTextEditDialog::kResult_Open, "", false, true},
        {"back not allowed", false, false, kGuiEvent_BackActivated, FeTextEditDialog::kResult_Open, "", false, true},
    };
    StartDialog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        OpenDialog(c.bBackAllowed);
        ASSERT_EQ(dialog->GetResult(), FeTextEditDialog::kResult_Open);
        Field()->SetText("Pond Life");
        if (c.bEditing) Field()->SetEditing(true);
        const bool bHandled = c.nKind == kGuiEvent_BackActivated ? Back() : FieldEvent(c.nKind);
        EXPECT_EQ(bHandled, c.bHandled) << "without a callback an accept goes on up";
        EXPECT_EQ(dialog->GetResult(), c.nResult);
        EXPECT_EQ(std::string(dialog->GetText().CStr()), c.text);
        EXPECT_EQ(dialog->IsOpen(), !c.bClosed);
        EXPECT_EQ(IsDying(), c.bClosed);
        if (c.bClosed) {
            EXPECT_EQ(dialog->GetUser(), 2);
            EXPECT_FALSE(Field()->IsEditing());
        }
        dialog->Close();
        Gui::CoreImpl::Pump();
    }
    EXPECT_EQ(Reports(), std::vector<std::string>{});
}

// Open fills the pop-up in: the localised texts, the field's placeholder, text and limit, the
// users; editing disables both legends; the limit is the field's own.
TEST_F(FeTextEditDialogTest, OpenFillsThePopupAndEditingDisablesTheLegends)
{
    StartDialog();
    OpenDialog(true, nullptr, "Gr");
    EXPECT_EQ(ShownText(popup, "Title"), "<Gui.Name.Title>");
    EXPECT_EQ(ShownText(popup, "ButtonA.TextDescriptive"), "<Gui.Common.Okay>");
    EXPECT_EQ(ShownText(popup, "ButtonB.TextDescriptive"), "<Gui.Common.Cancel>");
    EXPECT_EQ(ShownText(popup, "FormationHint1"), "<Gui.Name.Hint>");
    EXPECT_EQ(Field()->GetPlaceholder(), "<Gui.Name.Default>");
    EXPECT_EQ(Field()->GetText(), "Gr") << "the initial text is typed text, not a key";
    EXPECT_EQ(Field()->GetMaxLength(), 16);
    EXPECT_EQ(popup->GetUserMask(), 1u << 2);
    EXPECT_EQ(popup->GetUserIndex(2), popup->IndexOf(Field().Get())) << "the user's selection starts on the field";
    EXPECT_TRUE(popup->AreAnyFlags(Gui::kBaseFlag_PumpPending));

    Field()->SetText("");
    for (int i = 0; i < 17; ++i) Field()->InsertText(i < 8 ? "a" : "\xC3\xA9");
    EXPECT_EQ(Field()->GetLength(), 16) << "the seventeenth character is refused";

    for (const char* pszButton : {"ButtonA", "ButtonB"}) EXPECT_TRUE(popup.FindPath(pszButton).AreAnyFlags(Gui::kBaseFlag_Active));
    EXPECT_TRUE(FieldEvent(Gui::kTextEditEvent_Begin));
    for (const char* pszButton : {"ButtonA", "ButtonB"}) EXPECT_FALSE(popup.FindPath(pszButton).AreAnyFlags(Gui::kBaseFlag_Active));
    EXPECT_EQ(dialog->GetResult(), FeTextEditDialog::kResult_Open);
}

TEST_F(FeTextEditDialogTest, WithoutItsLayoutNoPopupIsMadeAndNoAnswerComes)
{
    StartDialog(false);
    OpenDialog();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetResult(), FeTextEditDialog::kResult_Invalid);
    dialog->Close();
    EXPECT_EQ(dialog->GetResult(), FeTextEditDialog::kResult_Invalid);
    TakeConditions();
}

// The callback hears the accept after the dialog has answered, while the pop-up is still alive,
// and the field's other events; its answer is the dialog's.
TEST_F(FeTextEditDialogTest, TheCallbackHearsTheFieldAfterTheDialog)
{
    StartDialog();
    OpenDialog(false, &Callback);
    g_bCallbackAnswer = true;
    EXPECT_TRUE(FieldEvent(Gui::kTextEditEvent_Inserting)) << "the callback refuses the character";
    g_bCallbackAnswer = false;
    EXPECT_FALSE(FieldEvent(Gui::kTextEditEvent_Changed));
    Field()->SetText("abc");
    EXPECT_FALSE(FieldEvent(Gui::kTextEditEvent_Accept));
    EXPECT_EQ(CallbackLog(), (std::vector<std::string>{"28 alive", "29 alive", "26 dying"}));
    EXPECT_EQ(dialog->GetResult(), FeTextEditDialog::kResult_Accepted);
    EXPECT_EQ(std::string(dialog->GetText().CStr()), "abc");
    Gui::CoreImpl::Pump();
    EXPECT_EQ(popup->GetParent(), nullptr) << "killed at the next GUI frame";
}

// The owner's close gives kResult_Closed (a closed dialog keeps its answer); a second Open lets the
// first pop-up go, which then answers nothing; the program's dialog lives with the front end.
TEST_F(FeTextEditDialogTest, CloseAndReopenLetTheOldPopupGo)
{
    StartDialog();
    OpenDialog();
    dialog->Close();
    EXPECT_EQ(dialog->GetResult(), FeTextEditDialog::kResult_Closed);
    EXPECT_TRUE(IsDying());

    OpenDialog();
    FieldEvent(Gui::kTextEditEvent_Cancel);
    dialog->Close();
    EXPECT_EQ(dialog->GetResult(), FeTextEditDialog::kResult_Cancelled) << "closing a closed dialog keeps its answer";

    OpenDialog();
    const Gui::Ref<Gui::GridItemImpl> first = popup;
    OpenDialog();
    EXPECT_NE(popup.Get(), first.Get());
    EXPECT_TRUE(first->AreAnyFlags(Gui::kBaseFlag_KillPending));
    EXPECT_EQ(first->GetHandler(), nullptr);
    Gui::UserEventImpl cancel(Gui::kTextEditEvent_Cancel, first.Get(), 0);
    first->HandleEvent(&cancel);
    EXPECT_EQ(dialog->GetResult(), FeTextEditDialog::kResult_Open) << "the old pop-up answers nothing";
    dialog.reset();
    EXPECT_TRUE(popup->AreAnyFlags(Gui::kBaseFlag_KillPending)) << "the dialog's end lets its pop-up go";

    ASSERT_NE(g_FeTextEditDialog, nullptr);
    FeShutdown();
    EXPECT_EQ(g_FeTextEditDialog, nullptr);
    EXPECT_EQ(Reports(), std::vector<std::string>{});
}

}  // namespace
}  // namespace FeTest
