// The screen factory: its two tables, their registration, and a screen's handler made by name.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

namespace FeTest {
namespace {

using FeScreenFactoryTest = FrontEndTest;

// The expected values fit a hash that starts at 5381 and, for each byte, multiplies by 33 and XORs
// in the byte. For the byte E9, 5381 * 33 is 0x2B5A5; XORed with the sign-extended 0xFFFFFFE9 it
// gives 0xFFFD4A4C, while an unsigned byte would give 0x2B54C. BACK and Back differ, so case
// counts in every name looked up.
TEST_F(FeScreenFactoryTest, NamesHashAsSignedBytes)
{
    const std::pair<const char*, uint32_t> vectors[] = {
        {"", 5381u}, {"ScreenTitle", 0x2381FDE9u}, {"BACK", 0x7C8023EEu}, {"Back", 0x7C80A7CEu}, {"\xE9", 0xFFFD4A4Cu}};
    for (const auto& [pszName, uHash] : vectors) EXPECT_EQ(Gui::Hash::Of(pszName), uHash) << pszName;
}

TEST_F(FeScreenFactoryTest, TheTablesHoldTheirRowsAndRegisteringTwiceNeverDoublesThem)
{
    const std::span<const FeScreenRow> rows = FeScreenFactory::GetScreenRows();
    // The checks below go by position, so a row put in or taken out ahead of them shifts the
    // expected indices as well as this count. Index 71 is the last of the 72 rows.
    ASSERT_EQ(rows.size(), 72u);
    EXPECT_STREQ(rows[11].pszScreen, "ScreenTitle");
    EXPECT_STREQ(rows[11].pszHandlerClass, "ScreenTitleHandler");
    EXPECT_STREQ(rows[36].Args.pszText, "Keyboard");
    EXPECT_STREQ(rows[37].Args.pszText, "GamePad");
    EXPECT_EQ(rows[26].Args.nFirst, 1);
    EXPECT_EQ(rows[26].Args.nSecond, 3);
    EXPECT_STREQ(rows[71].pszScreen, "ScreenGameSettings");
    const std::span<const FeItemTypeRow> types = FeScreenFactory::GetItemTypeRows();
    ASSERT_EQ(types.size(), 19u);
    EXPECT_STREQ(types[0].pszType, "FeBaseScreen");
    EXPECT_STREQ(types[17].pszType, "FECrewInsigniaItem");

    const auto builtTypesKnown = [] {
        return Gui::TypeLibImpl::Find(FeBaseScreen::g_TypeId) && Gui::TypeLibImpl::Find(FeButtonItemImpl::g_TypeId);
    };
    EXPECT_EQ(FeScreenFactory::GetScreenCount(), 72u);
    EXPECT_TRUE(builtTypesKnown());
    // This total covers whatever else the library holds, so coming back to exactly this number
    // shows that the second registration neither lost a type nor added one twice.
    const int32_t nTypes = Gui::TypeLibImpl::GetCount();
    // This one call empties the screen table as well as the item types, which is why both
    // registrations follow it.
    FeScreenFactory::UnregisterItemTypes();
    EXPECT_EQ(FeScreenFactory::GetScreenCount(), 0u);
    EXPECT_FALSE(Gui::TypeLibImpl::Find(FeBaseScreen::g_TypeId));
    EXPECT_FALSE(Gui::TypeLibImpl::Find(FeButtonItemImpl::g_TypeId));
    FeScreenFactory::RegisterItemTypes();
    FeScreenFactory::RegisterScreens();
    EXPECT_EQ(FeScreenFactory::GetScreenCount(), 72u);
    EXPECT_EQ(Gui::TypeLibImpl::GetCount(), nTypes);
    EXPECT_TRUE(builtTypesKnown());
}

// The creators are plain functions that capture nothing, so the arguments one receives travel to
// the test through this global.
FeScreenArgs g_Received;

FeBaseScreenHandler* RecordArgs(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs& Args)
{
    g_Received = Args;
    return new FeBaseScreenHandler(Parent, uName);
}

FeBaseScreenHandler* FailToAllocate(const Gui::Ref<Gui::GridItemImpl>&, uint32_t, const FeScreenArgs&)
{
    return nullptr;
}

TEST_F(FeScreenFactoryTest, AScreenGetsItsRowsHandlerOrAPlainOneAndAnUnknownNameNone)
{
    for (const char* pszName : {"OnlyInTheFile", "ScreenXboxLive", "ScreenControls", "ScreenControlsGamePad"})
        AddScreen(writer, pszName);
    Start();
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();

    const FeBaseScreenHandler* pPlain = FeScreenFactory::Create(root, Gui::Hash::Of("OnlyInTheFile"));
    ASSERT_TRUE(pPlain);
    EXPECT_EQ(pPlain->GetScreen()->GetParent(), root.Get());
    EXPECT_TRUE(pPlain->GetScreen()->IsKindOf(FeBaseScreen::g_TypeId));
    EXPECT_TRUE(TakeConditions().empty());

    // The row's handler class is missing, so a plain handler stands in. The first pass reports
    // that and the second is silent, yet both return a handler.
    for (int32_t i = 0; i < 2; ++i) EXPECT_TRUE(FeScreenFactory::Create(root, Gui::Hash::Of("ScreenXboxLive")));
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{
                                    "FeScreenFactory: the screen handler ScreenXboxLiveHandler of ScreenXboxLive is not part of this build"})
        << "once for the row, and the screen still opens";

    // Unlike the missing handler class, a failed lookup is reported each time: two calls, two
    // reports.
    EXPECT_FALSE(FeScreenFactory::Create(root, Gui::Hash::Of("NoSuchScreen")));
    EXPECT_FALSE(FeScreenFactory::Create(root, Gui::Hash::Of("")));
    EXPECT_EQ(TakeConditions(),
              (std::vector<std::string>{"false && \"attempt to create a screen that does't exist in the gui data file\"",
                                        "false && \"attempt to create a screen that does't exist in the gui data file\""}));

    const std::pair<const char*, const char*> controls[] = {{"ScreenControls", "Keyboard"},
                                                            {"ScreenControlsGamePad", "GamePad"}};
    for (const auto& [pszScreen, pszDevice] : controls) {
        FeScreenFactory::SetCreator(Gui::Hash::Of(pszScreen), &RecordArgs);
        // Cleared before each screen, so that the second one cannot pass on the text left by the
        // first.
        g_Received = FeScreenArgs();
        EXPECT_TRUE(FeScreenFactory::Create(root, Gui::Hash::Of(pszScreen)));
        EXPECT_STREQ(g_Received.pszText, pszDevice);
    }

    // A creator that makes nothing: the change that asked for it gives its locks back.
    FeScreenFactory::SetCreator(Gui::Hash::Of("ScreenXboxLive"), &FailToAllocate);
    // Here the failure comes after the change has begun, so the null result alone is not enough:
    // the transition, the UI lock and the users' locks must be undone too.
    EXPECT_EQ(FeGoToScreen(Gui::Hash::Of("ScreenXboxLive"), 0.3f, 0), nullptr);
    EXPECT_FALSE(FeIsTransitioning());
    EXPECT_FALSE(Platform::IsUiLocked());
    EXPECT_FALSE(AnyUserLocked());
}

}  // namespace
}  // namespace FeTest
