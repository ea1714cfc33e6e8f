// The structural check of the screen a walk meets, over items built in code: a shown item
// reaching past the window, a hidden one anywhere, and a text that fell back to "!".

#include "Match/MatchLayoutCheck.h"

#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

class MatchLayoutCheckTest : public GuiTest::ItemTest
{
protected:
    // A 1024 x 576 screen whose one child of 100 x 50 stands at the position, shown or not.
    Gui::Ref<Gui::ListItemImpl> ScreenWith(Gui::Vector2 at, bool bShown)
    {
        Gui::Ref<Gui::ListItemImpl> screen = GuiTest::MakeNamed<Gui::ListItemImpl>("Screen", GuiTest::kShownActive, 1024.0f, 576.0f);
        child = GuiTest::MakeNamed<Gui::BaseItemImpl>("Child", bShown ? GuiTest::kShownActive : 0u, 100.0f, 50.0f);
        screen->Add(child.Get());
        screen->SetChildPosition(0, at);
        return screen;
    }

    Gui::Ref<Gui::BaseItemImpl> child;
};

TEST_F(MatchLayoutCheckTest, AShownItemMustLieInsideTheWindow)
{
    const std::string outside = "item " + [] {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", Gui::Hash::Of("Child"));
        return std::string(text);
    }() + " is drawn outside the window";
    const struct
    {
        Gui::Vector2 at;
        bool bShown;
        std::string fault;
    } cases[] = {
        {{0.0f, 0.0f}, true, ""},
        {{462.0f, 263.0f}, true, ""},  // on the corner, exactly inside
        {{463.0f, 0.0f}, true, outside},
        {{0.0f, -264.0f}, true, outside},
        {{900.0f, 0.0f}, false, ""},  // hidden: not drawn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + " " + std::to_string(c.at.y));
        const Gui::Ref<Gui::ListItemImpl> screen = ScreenWith(c.at, c.bShown);
        EXPECT_EQ(MatchLayoutCheck::Check(screen.Get(), nullptr), c.fault);
    }
}

TEST_F(MatchLayoutCheckTest, ATextShownAsTheBangOfOneTooLargeIsAFault)
{
    const Gui::Ref<Gui::ListItemImpl> screen = ScreenWith({0.0f, 0.0f}, true);
    Gui::Ref<Gui::FlowItemImpl> flow(new Gui::FlowItemImpl);
    flow->SetSize(100.0f, 50.0f);
    flow->SetFlags(GuiTest::kShownActive, 0);
    flow->SetText(GuiTest::MakeText("!"));
    screen->Add(flow.Get());
    EXPECT_NE(MatchLayoutCheck::Check(screen.Get(), nullptr).find("shows \"!\""), std::string::npos);
    flow->SetFlags(0, Gui::kBaseFlag_Shown);
    EXPECT_EQ(MatchLayoutCheck::Check(screen.Get(), nullptr), "") << "a hidden text is not seen";
}

}  // namespace
