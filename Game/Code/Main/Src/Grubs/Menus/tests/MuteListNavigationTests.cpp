// The mute list's navigation table and row selection on a writer-made form of four rows and "Back".

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Menus/MuteListNavigation.h"

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace MuteListTest {

class MuteListNavigationTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        AddScreen(writer, "ScreenMuteList", {}, {"Button0", "Button1", "Button2", "Button3", "Back"});
        Start();
        form = MakeScreen("ScreenMuteList");
        ASSERT_TRUE(form);
        MuteListNavigation::BuildNavTable(table);
    }
    // The rows from the count on hidden, then the table applied.
    void ShowRows(int32_t nCount)
    {
        for (int32_t r = 0; r < MuteListNavigation::kRows; ++r) {
            const std::string name = "Button" + std::to_string(r);
            if (r < nCount) form.GetChildById(H(name.c_str()))->SetFlags(Gui::kBaseFlag_Shown, 0);
            else form.GetChildById(H(name.c_str()))->SetFlags(0, Gui::kBaseFlag_Shown);
        }
        FeSetupNavigation(table, form);
    }
    uint32_t Link(Gui::NavLink link, const char* pszItem) const { return form.GetLink(link, H(pszItem)); }

    Gui::Ref<Gui::FormItemImpl> form;
    FeNavigationTable table;
};

// Hidden rows are skipped: down from the last row shown is "Back", up from "Back" the last row
// shown; the first row has nothing above it.
TEST_F(MuteListNavigationTest, HiddenRowsAreSkippedBetweenTheLastRowAndBack)
{
    const struct
    {
        int32_t nRows;
        const char* pszLast;
    } cases[] = {{1, "Button0"}, {3, "Button2"}, {4, "Button3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nRows);
        ShowRows(c.nRows);
        EXPECT_EQ(Link(Gui::kNavLink_Down, c.pszLast), H("Back"));
        EXPECT_EQ(Link(Gui::kNavLink_Up, "Back"), H(c.pszLast));
        EXPECT_EQ(Link(Gui::kNavLink_Up, "Button0"), Gui::Hash::kSeed);
        EXPECT_EQ(Link(Gui::kNavLink_Down, "Back"), Gui::Hash::kSeed);
    }
    ShowRows(4);
    EXPECT_EQ(Link(Gui::kNavLink_Down, "Button1"), H("Button2"));
    EXPECT_EQ(Link(Gui::kNavLink_Up, "Button2"), H("Button1"));
}

// Every GUI user lands on the row; a row the screen lacks changes nobody's selection.
TEST_F(MuteListNavigationTest, SelectingARowPutsEveryUserOnIt)
{
    const Gui::Ref<Gui::GridItemImpl> screen(form);
    MuteListNavigation::SelectButton(screen, 2);
    const int32_t nRow = screen->IndexOf(screen->FindById(H("Button2")));
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) EXPECT_EQ(screen->GetUserIndex(u), nRow) << u;
    MuteListNavigation::SelectButton(screen, 7);
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) EXPECT_EQ(screen->GetUserIndex(u), nRow) << u;
}

}  // namespace MuteListTest
}  // namespace FeTest
