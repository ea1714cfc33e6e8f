// The weapons topic on the shipped GUI record and texts: each place shows its weapon when the
// weapon is in the game, the highlighted weapon's name and explanation (its key made from the
// prompt key, never read before the key's start), and nothing for anything else.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"
#include "Grubs/tests/EquipDataTestSupport.h"

#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Hud/HudEquipMapping.h"
#include "Grubs/Menus/ScreenHTPWeaponPanelHandler.h"

#include "XBase/XMemStorage.h"

#include <string>

namespace FeTest {
namespace HTPWeaponPanelTest {

TEST(HTPWeaponPanelKeys, TheExplanationKeyIsTheNameBetweenTheLastDotsOfThePromptKey)
{
    const struct
    {
        const char* pszPrompt;
        const char* pszExplanation;
    } cases[] = {
        {"Gui.WeaponPanel.Bazooka.Prompt", "Gui.HowToPlay.WeaponsBazooka"},
        {"Gui.WeaponPanel.JetPack", "Gui.HowToPlay.WeaponsJetPack"},  // no suffix to cut
        {".Prompt", ""},
        {"Prompt", ""},
        {"x.Prompt", ""},
        {".x.Prompt", ""},  // the dot may not be the first character
        {"Gui.WeaponPanel..Prompt", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ScreenHTPWeaponPanelHandler::ExplanationKeyOf(c.pszPrompt).CStr(), c.pszExplanation) << (c.pszPrompt ? c.pszPrompt : "null");
}

class ScreenHTPWeaponPanelTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        groups = new ResourceGroupMan();
        std::string enabled = GrubsTest::EquipEnabledGroups({"Grenade"});
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(enabled.data(), static_cast<uint32_t>(enabled.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "groups"), S_OK);
        ItemNames()[H("ScreenHTPWeaponPanel")] = "ScreenHTPWeaponPanel";
        PushScreens({"BlankScreen"});
        ASSERT_NE(FeGoToScreen(H("ScreenHTPWeaponPanel"), 0.0f, 0), nullptr);
        FinishChange();
        asserts.Clear();
    }
    void TearDown() override
    {
        FrontEndTest::TearDown();
        groups = nullptr;
    }
    static Gui::BaseItemImpl* Item(const char* pszName) { return FeGetScreenEntry(FeGetScreenDepth()).m_Screen->FindById(H(pszName)); }
    static GadgetButton* ButtonOf(uint32_t uEquip)
    {
        static const HudEquipMapping s_Places;
        const int32_t nSlot = s_Places.GetEntry(0, static_cast<int32_t>(uEquip)).Slot;
        return static_cast<GadgetButton*>(FeGetScreenEntry(FeGetScreenDepth()).m_Screen.FindPathF("WeaponButton%02d", nSlot).Get());
    }
    static bool Highlight(Gui::BaseItemImpl* pItem)
    {
        Gui::UserEventImpl event(Gui::kEvent_FocusGained, pItem, 0);
        return FeGetScreenEntry(FeGetScreenDepth()).m_Screen->HandleEvent(&event);
    }
    static bool Shown(const char* pszName) { return Item(pszName)->AreAnyFlags(Gui::kBaseFlag_Shown); }

    QelPtr<ResourceGroupMan> groups;
};

// An enabled weapon's place shows it without numbers, a disabled one's shows none. Highlighting
// the bazooka names it and explains it; the back button and a disabled weapon hide both texts.
TEST_F(ScreenHTPWeaponPanelTest, TheHighlightedWeaponIsNamedAndExplained)
{
    GadgetButton* pBazooka = ButtonOf(kEquip_Bazooka);
    GadgetButton* pGrenade = ButtonOf(kEquip_Grenade);
    ASSERT_NE(pBazooka, nullptr);
    ASSERT_NE(pGrenade, nullptr);
    EXPECT_EQ(pBazooka->GetEquipment(), static_cast<uint32_t>(kEquip_Bazooka));
    EXPECT_EQ(pBazooka->GetViewMode(), GadgetButton::kView_Usable);
    EXPECT_TRUE(pBazooka->AreNumbersHidden());
    EXPECT_EQ(pGrenade->GetViewMode(), GadgetButton::kView_Empty) << "not in the game";

    Highlight(pBazooka);
    EXPECT_TRUE(Shown("WeaponName"));
    EXPECT_TRUE(Shown("WeaponExplanation"));
    EXPECT_STREQ(static_cast<Gui::TextItemImpl*>(Item("WeaponName"))->GetText().GetChars(),
                 Gui::TextLibImpl::Lookup("Gui.WeaponPanel.Bazooka.Prompt"));
    const std::string explanation = static_cast<Gui::FlowItemImpl*>(Item("WeaponExplanation"))->GetText().GetChars();
    EXPECT_EQ(explanation.rfind("The bazooka", 0), 0u) << explanation;

    for (Gui::BaseItemImpl* pOther : {Item("Back"), static_cast<Gui::BaseItemImpl*>(pGrenade)}) {
        Highlight(pBazooka);
        Highlight(pOther);
        EXPECT_FALSE(Shown("WeaponName"));
        EXPECT_FALSE(Shown("WeaponExplanation"));
    }
}

}  // namespace HTPWeaponPanelTest
}  // namespace FeTest
