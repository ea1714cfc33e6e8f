// The screen item's record: the description the stack and the background read, and the
// fragment counts repaired as they are read.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/Gui/GuiGeometry.h"

#include <cmath>

namespace FeTest {
namespace {

using FeBaseScreenTest = FrontEndTest;

Gui::Ref<FeBaseScreen> BuildScreen(const std::string& name)
{
    Gui::Ref<FeBaseScreen> screen;
    Gui::BaseItem::Create(nullptr, screen, Gui::Hash::Of(name.c_str()));
    return screen;
}

TEST_F(FeBaseScreenTest, TheRecordGivesTheDialogFlagBackgroundFocusAndPlacement)
{
    ScreenFields fields;
    fields.uDialog = 7;
    fields.background = "MainMenuScene";
    fields.initialFocus = "ButtonA";
    fields.position = {10.0f, -20.0f, 300.0f};
    fields.fAboutY = 90.0f;
    fields.fAboutX = -45.0f;
    AddScreen(writer, "Described", fields, {"ButtonA"});
    ScreenFields position;
    position.background = "POSITION";
    AddScreen(writer, "Positioned", position);
    Start();

    const Gui::Ref<FeBaseScreen> pScreen = BuildScreen("Described");
    ASSERT_TRUE(pScreen);
    EXPECT_TRUE(pScreen->IsKindOf(Gui::FormItemImpl::g_TypeId));
    EXPECT_TRUE(pScreen->IsDialog());
    EXPECT_STREQ(pScreen->GetBackgroundName().GetChars(), "MainMenuScene");
    EXPECT_EQ(pScreen->GetInitialFocus(), Gui::Hash::Of("ButtonA"));
    EXPECT_EQ(Components(pScreen->GetBackgroundPosition()), (Vector3{10.0f, -20.0f, 300.0f}));
    // (about x, about y, 0) in radians from the file's (about y, about x) in degrees.
    EXPECT_FLOAT_EQ(pScreen->GetBackgroundRotation().x, Gui::DegreesToRadians(-45.0f));
    EXPECT_FLOAT_EQ(pScreen->GetBackgroundRotation().y, Gui::DegreesToRadians(90.0f));
    EXPECT_EQ(pScreen->GetBackgroundRotation().z, 0.0f);
    EXPECT_EQ(pScreen->GetCount(), 1);

    const Gui::Ref<FeBaseScreen> pPositioned = BuildScreen("Positioned");
    ASSERT_TRUE(pPositioned);
    EXPECT_TRUE(pPositioned->GetBackgroundName().IsEmpty()) << "\"POSITION\" names no background";
    EXPECT_FALSE(pPositioned->IsDialog());
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FeBaseScreenTest, FragmentCountsAreRepairedAndTheSkippedDataReadPast)
{
    struct Case
    {
        const char* pszName;
        uint32_t uMax, uCount;
        uint32_t uBounds, uRecords;  // what the record holds
        uint32_t uExpectedCount;
        std::vector<std::string> reports;
    } const cases[] = {
        {"OneOfTwo", 2, 1, 3, 2, 1, {}},
        {"TwoOfTwo", 2, 2, 3, 2, 2, {}},
        {"MoreThanMax", 1, 2, 2, 1, 1, {"m_uNumFragments <= uMaxFragments"}},
        {"MaxBeyondTwo", 3, 3, 4, 3, 2, {"uMaxFragments <= kMaxFragments"}},
        {"NoFragment", 1, 0, 2, 1, 0, {"m_uNumFragments != 0"}},
    };
    for (const Case& c : cases) {
        ScreenFields fields;
        fields.uMaxFragments = c.uMax;
        fields.uFragments = c.uCount;
        fields.bounds.clear();
        for (uint32_t i = 0; i < c.uBounds; ++i) fields.bounds.push_back(100.0f * static_cast<float>(i));
        fields.fragments.clear();
        for (uint32_t i = 0; i < c.uRecords; ++i) fields.fragments.push_back({1.0f + i, 2.0f + i, 3.0f + i, 10.0f * i});
        AddScreen(writer, c.pszName, fields);
    }
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        Gui::DataCursor cursor;
        ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, Gui::Hash::Of(c.pszName)));
        uint32_t uTypeId = 0, uHandlerId = 0;
        cursor.Read(uTypeId);
        cursor.Read(uHandlerId);
        const Gui::Ref<Gui::ObjectImpl> object(FeBaseScreen::Factory(cursor));
        EXPECT_EQ(cursor.m_Size, 0u) << "the factory stops at the record's end";
        EXPECT_EQ(TakeConditions(), c.reports);
        const auto* pScreen = static_cast<const FeBaseScreen*>(object.GetObject());
        EXPECT_EQ(pScreen->GetFragmentCount(), c.uExpectedCount);
        for (uint32_t i = 0; i < c.uExpectedCount; ++i) {
            EXPECT_EQ(pScreen->GetFragmentBound(i + 1), 100.0f * static_cast<float>(i + 1));
            EXPECT_EQ(Components(pScreen->GetFragment(i).Position), (Vector3{1.0f + i, 2.0f + i, 3.0f + i}));
            EXPECT_EQ(pScreen->GetFragment(i).Angle, 10.0f * i);
        }
    }
}

TEST_F(FeBaseScreenTest, ARecordCutShortOrWithAHugeSkipStopsAtItsEnd)
{
    // The background name's length runs past the record; M asks to skip far beyond it.
    Gui::DataFileWriter::Record& cut = writer.AddItem(Gui::Hash::Of("Cut"), FeBaseScreen::g_TypeId);
    cut.U32(Gui::Hash::Of("Cut")).U32(0x3).Byte(255).Byte(255).Float(1.0f).Float(1.0f).U32(Gui::Hash::kSeed);
    cut.U32(0).U32(0).U32(0).Byte(0).U32(1000);
    ScreenFields huge;
    huge.uMaxFragments = 0xFFFFFFFF;
    AddScreen(writer, "HugeSkip", huge);
    Start();
    for (const char* pszName : {"Cut", "HugeSkip"}) {
        SCOPED_TRACE(pszName);
        Gui::DataCursor cursor;
        ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, Gui::Hash::Of(pszName)));
        const uint8_t* pEnd = cursor.m_Data + cursor.m_Size;
        uint32_t uIds[2];
        cursor.Read(uIds[0]);
        cursor.Read(uIds[1]);
        const Gui::Ref<Gui::ObjectImpl> object(FeBaseScreen::Factory(cursor));
        EXPECT_TRUE(object);
        EXPECT_EQ(cursor.m_Data + cursor.m_Size, pEnd);
        EXPECT_EQ(cursor.m_Size, 0u);
        EXPECT_TRUE(asserts.Saw("m_Size >= Size"));
        asserts.Clear();
    }
}

}  // namespace
}  // namespace FeTest
