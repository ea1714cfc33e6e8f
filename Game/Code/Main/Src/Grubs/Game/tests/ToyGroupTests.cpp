#include "Grubs/tests/ResourceGroupTestSupport.h"

#include <string>

namespace {

using namespace GrubsTest;

const char* const kToys = R"(Toys {
    Pointer { Type = FeToy; Toy { ToyType = Cursor; Background = Main; Tag = P;
              ToyPosition { AttachTo = Root; Locator = L; Position { x = 1; y = 2; z = 3; } Scale { x = 1; y = 1; z = 1; }
                            Movable = true; }
              CursorInfo { Mouse = true; Highlight = true; } } }
    Glow { Type = FeToy; Toy { ToyType = Cursor; Background = Main; Tag = G;
           ToyPosition { AttachTo = Root; Locator = L; Position { x = 0; y = 0; z = 0; } Scale { x = 2; y = 2; z = 2; }
                         Movable = false; }
           CursorInfo { Mouse = false; Highlight = true; } } }
    Neither { Type = FeToy; Toy { ToyType = Cursor; Background = Main; Tag = N;
              ToyPosition { AttachTo = Root; Locator = L; Position { x = 0; y = 0; z = 0; } Scale { x = 1; y = 1; z = 1; }
                            Movable = false; }
              CursorInfo { Mouse = false; Highlight = false; } } }
    Sarge { Type = FeToy; Toy { ToyType = Grub; Background = Barracks; Tag = S; ProgressRequired = Rank2;
            ToyPosition { AttachTo = Root; Locator = Seat; Position { x = 0; y = 1; z = 0; } Scale { x = 1; y = 1; z = 1; }
                          Movable = false; }
            MoodInfo { DefaultMoodGID = Grumpy; LinkedGID = Buddy; }
            Grub { GrubGID = Soldier; HeadGID = Helmet; EyesGID = Squint; MouthGID = Frown; TrinketGID = Medal;
                   UseLighting = true; } } }
    Tree { Type = FeToy; Toy { ToyType = Mesh; Background = Main; Tag = T;
           ToyPosition { AttachTo = Root; Locator = L; Position { x = 0; y = 0; z = 0; } Scale { x = 1; y = 1; z = 1; }
                         Movable = false; }
           MoodInfo { DefaultMoodGID = Calm; }
           MeshInfo { MeshResource = TreeMesh; UseLighting = false; LayerName = Back; } } }
    Unplaced { Type = FeToy; Toy { ToyType = cursor; Background = Main; Tag = U; } }
    Empty { Type = FeToy; }
    Crate { Type = GameToy; Toy { ToyType = Mesh; Background = Arena; Tag = C; } }
})";

class ToyGroupTest : public ResourceGroupTest
{
protected:
    void SetUp() override
    {
        ResourceGroupTest::SetUp();
        ASSERT_EQ(Load(kToys), S_OK);
        QelScript::ClearFailures();
    }
};

TEST_F(ToyGroupTest, TheToyTableIsChosenAmongTheToyKindsOnly)
{
    EXPECT_EQ(ResourceGroupMan::GetToyGroup(), static_cast<uint32_t>(kResourceType_FeToys));
    EXPECT_EQ(ResourceGroupMan::GetToyCount(), 7u);
    ResourceGroupMan::SetToyGroup(kResourceType_GameToys);
    EXPECT_EQ(ResourceGroupMan::GetToyCount(), 1u);
    ResourceGroupMan::SetToyGroup(kResourceType_Theme);
    EXPECT_EQ(Checks(), std::vector<std::string>{"Must be one of the toy groups"});
    EXPECT_EQ(ResourceGroupMan::GetToyGroup(), static_cast<uint32_t>(kResourceType_GameToys));

    // Out of range, also for game toys, with the front end's text.
    asserts.Clear();
    ToyInfo info;
    EXPECT_EQ(ResourceGroupMan::ReadToyBase(1, info), E_FAIL);
    EXPECT_EQ(Checks(), std::vector<std::string>{"FeToy index is too high"});
    ResourceGroupMan::SetToyGroup(kResourceType_FeToys);
}

TEST_F(ToyGroupTest, NamesTypesAndCountsComeFromTheToyBlock)
{
    const char* pszText = nullptr;
    EXPECT_EQ(ResourceGroupMan::GetToyName(3, pszText), S_OK);
    EXPECT_STREQ(pszText, "Sarge");
    EXPECT_EQ(ResourceGroupMan::GetToyBackground(3, pszText), S_OK);
    EXPECT_STREQ(pszText, "Barracks");
    EXPECT_EQ(ResourceGroupMan::GetToyTypeByName("TREE", pszText), S_OK);
    EXPECT_STREQ(pszText, "Mesh");
    EXPECT_EQ(ResourceGroupMan::GetToyTypeByName("Bush", pszText), E_FAIL);
    EXPECT_EQ(ResourceGroupMan::CountToysOfType("Cursor"), 3u);
    EXPECT_EQ(ResourceGroupMan::CountToysOfType("cursor"), 1u);
    EXPECT_EQ(ResourceGroupMan::CountToysOfType("Camera"), 0u);
    ResourceGroupMan::SetToyGroup(kResourceType_GameToys);
    EXPECT_EQ(ResourceGroupMan::CountToysOfType("Cursor"), 0u);
    ResourceGroupMan::SetToyGroup(kResourceType_FeToys);
}

TEST_F(ToyGroupTest, ACursorIsAMouseCursorFirstThenAHighlight)
{
    ToyInfo info;
    ASSERT_EQ(ResourceGroupMan::ReadToyCursor(0, info), S_OK);
    EXPECT_EQ(info.CursorKind, 0u);
    EXPECT_STREQ(info.GroupName, "Pointer");
    EXPECT_EQ(info.Position.z, 3.0f);
    EXPECT_TRUE(info.Movable);
    ASSERT_EQ(ResourceGroupMan::ReadToyCursor(1, info), S_OK);
    EXPECT_EQ(info.CursorKind, 1u);
    EXPECT_EQ(info.Scale.x, 2.0f);
    ASSERT_EQ(ResourceGroupMan::ReadToyCursor(2, info), S_OK);
    EXPECT_EQ(info.CursorKind, 1u) << "neither flag keeps the kind";
    EXPECT_EQ(Checks(), std::vector<std::string>{"Should be mouse or highlight"});
}

TEST_F(ToyGroupTest, TheReadersFollowTheToyClasses)
{
    ToyInfo info;
    ASSERT_EQ(ResourceGroupMan::ReadToyGrubByGID("sarge", info), S_OK);
    EXPECT_STREQ(info.ToyType, "Grub");
    EXPECT_STREQ(info.ProgressRequired, "Rank2");
    EXPECT_STREQ(info.Locator, "Seat");
    EXPECT_STREQ(info.Mood.DefaultMoodGID, "Grumpy");
    EXPECT_STREQ(info.Mood.LinkedGID, "Buddy");
    EXPECT_STREQ(info.TrinketGID, "Medal");
    EXPECT_TRUE(info.UseLighting);

    info.DrawLast = true;
    ASSERT_EQ(ResourceGroupMan::ReadToyMesh(4, info), S_OK);
    EXPECT_STREQ(info.MeshResource, "TreeMesh");
    EXPECT_FALSE(info.UseLighting);
    EXPECT_TRUE(info.DrawLast) << "a missing \"?DrawLast\" leaves the field";
    EXPECT_STREQ(info.LayerName, "Back");
    EXPECT_EQ(QelScript::GetFailureCount(), 0u);
    EXPECT_TRUE(Checks().empty());
}

TEST_F(ToyGroupTest, MissingBlocksFailAlongTheChain)
{
    struct Case
    {
        uint32_t uIndex;
        HRESULT (*read)(uint32_t, ToyInfo&);
        std::vector<std::string> checks;
    };
    const Case cases[] = {
        {6, &ResourceGroupMan::ReadToyBase, {"Could not find FETop within data group"}},
        {5, &ResourceGroupMan::ReadToyPositioned, {"Could not find ToyPosition within data group"}},
        {6, &ResourceGroupMan::ReadToyPositioned, {"Could not find FETop within data group", "Could not find base data"}},
        {5, &ResourceGroupMan::ReadToyCursor,
         {"Could not find ToyPosition within data group", "Could not find position data"}},
        {5, &ResourceGroupMan::ReadToyParticle,
         {"Could not find ToyPosition within data group", "Could not find position data", "Could not find mood data"}},
        {0, &ResourceGroupMan::ReadToyCamera, {"Child != 0", "Could not find position data"}},
        {3, &ResourceGroupMan::ReadToyCamera, {"Child != 0"}},
    };
    for (const Case& c : cases) {
        asserts.Clear();
        ToyInfo info;
        EXPECT_EQ(c.read(c.uIndex, info), E_FAIL) << c.checks.back();
        EXPECT_EQ(Checks(), c.checks);
    }
    asserts.Clear();
    ToyInfo info;
    EXPECT_EQ(ResourceGroupMan::ReadToyGrubByGID("Nobody", info), E_FAIL);
    EXPECT_EQ(Checks(), std::vector<std::string>{"Could not find the GID, it should be somewhere in CommonData/FeToys.txt"});
}

}  // namespace
