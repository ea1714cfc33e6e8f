/*
 * Checks that the prompt of a user's focus item appears in the text item whose id matches the
 * prompt name in the core settings. Both tests put an item of that id and a button with a prompt
 * on the fixture's root grid, enable user 0 and run a frame so that the default focus settles. The
 * first then changes the focus and the user's state and reads the text back; the second watches
 * the captured asserts.
 */
#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include "Grubs/Gui/GuiTextItemImpl.h"

#include <gtest/gtest.h>

#include <string>

namespace GuiTest {
namespace {

// A text item of the id, built from a record (no font, no text).
Gui::Ref<Gui::BaseItemImpl> MakeNamedText(const char* pszName)
{
    Gui::DataFileWriter Writer(std::endian::native);
    Gui::DataFileWriter::Record& Record = WriteBase(Writer.AddRecord(1), Gui::Hash::Of(pszName), kShownActive);
    Record.U32(0).U32(Gui::Hash::kSeed).Byte(10);
    Record.Colour(255, 255, 255, 255).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(0);
    // The cursor points into the writer's own bytes, so Writer has to outlive the Factory call. It
    // asks for no swap because the writer uses the machine's order.
    const std::string& Bytes = Record.GetContent();
    Gui::DataCursor Cursor{reinterpret_cast<const uint8_t*>(Bytes.data()), static_cast<uint32_t>(Bytes.size()), false};
    return Gui::Ref<Gui::BaseItemImpl>(Gui::TextItemImpl::Factory(Cursor));
}

std::string TextOf(const Gui::Ref<Gui::BaseItemImpl>& Item)
{
    // The cast is unchecked, so pass only items made by MakeNamedText.
    return static_cast<Gui::TextItemImpl*>(Item.Get())->GetText().GetChars();
}

using CorePromptTest = CoreTest;

TEST_F(CorePromptTest, TheFocusItemsPromptShowsInTheScreensPromptItem)
{
    Gui::Ref<Gui::BaseItemImpl> Prompt = MakeNamedText("AutoPrompt");
    root->Add(Prompt.Get());
    Gui::Ref<Gui::BaseItemImpl> Cancel = AddButton("Cancel");
    Gui::Ref<Gui::BaseItemImpl> Ok = AddButton("Ok");
    Ok->SetFlag16Text(true, MakeText("Hint"));
    Activate(0);
    Frame();
    ASSERT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), Ok.Get());
    EXPECT_EQ(TextOf(Prompt), "Hint");

    // A focus change empties it; the new focus has no prompt.
    Gui::CoreImpl::SetFocus(0, Cancel.Get());
    EXPECT_EQ(TextOf(Prompt), "");
    Gui::CoreImpl::SetFocus(0, Ok.Get());
    // No frame runs between these steps, so the prompt is updated by hand.
    Gui::CoreImpl::UpdatePrompt(0);
    EXPECT_EQ(TextOf(Prompt), "Hint");

    // A disabled user's prompt is empty.
    Gui::CoreImpl::Enable(0, false);
    Gui::CoreImpl::UpdatePrompt(0);
    EXPECT_EQ(TextOf(Prompt), "");
    Gui::CoreImpl::Enable(0, true);
    Gui::CoreImpl::UpdatePrompt(0);
    EXPECT_EQ(TextOf(Prompt), "Hint");

    // Prompt holds its own reference, so its text can still be read once the grid has dropped it.
    root->RemoveAll();
    Frame();  // the focus goes, and the prompt with it
    EXPECT_EQ(TextOf(Prompt), "");
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(CorePromptTest, APromptItemOfAnotherClassGivesNoPrompt)
{
    // It has the id the core looks for but is no text item, so the kind check fails.
    Gui::Ref<Gui::BaseItemImpl> NotText = MakeNamed<Gui::BaseItemImpl>("AutoPrompt", kShownActive);
    root->Add(NotText.Get());
    Gui::Ref<Gui::BaseItemImpl> Ok = AddButton("Ok");
    Ok->SetFlag16Text(true, MakeText("Hint"));
    Activate(0);
    Frame();
    ASSERT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), Ok.Get());
    EXPECT_TRUE(m_asserts.Saw("(Item == 0) || Item->IsKindOf(type::g_TypeId)"));
    m_asserts.Clear();
    Frame();  // no search without a focus change
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
}  // namespace GuiTest
