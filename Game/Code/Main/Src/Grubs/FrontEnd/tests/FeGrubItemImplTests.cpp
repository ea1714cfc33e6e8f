/*
 * Exercises a GUI item that shows a posed creature, using fake mesh instances that record plays,
 * placements and uniforms. A test builds an item from a byte record, sets its look, mood or
 * action, and then draws it. The setters leave a request in the item; the draw builds the meshes,
 * places them and starts the clips, so checks on a mesh come after a draw. The match data, the
 * call log and the list of reported asserts are shared state, which the fixture prepares before a
 * test runs. Two derived fixtures repeat the set-up with scene graphs under the meshes and with no
 * meshes.
 */
#include "Grubs/Creatures/tests/PoserTestSupport.h"

#include "Grubs/FrontEnd/FeCamera.h"
#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/FrontEnd/FeRandom.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Match/UserTeamData.h"

#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/SceneEngine.h"

#include "XS/XCamera.h"
#include "XS/XDetail.h"
#include "XS/XGroup.h"

#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace PoserTest {
namespace {

// The names here tie the tests together. An accessory's mesh is asked for as its Resource plus the
// class's ShortName, so TopHat on a Scout requests "TopHatSD". TopHat alone names a bundle to
// load. Disco is the group's name while Boogie is the clip it plays, so tests can tell which of
// the two was used.
constexpr const char* kCreatureGroups = R"(FeGrubs { Header { Version = 1; }
    Soldier { Type = GrubClass; GrubClass { Name = S; Desc = D; MeshResource = GrubMesh; ShortName = SD; } }
    Scientist { Type = GrubClass; GrubClass { Name = S; Desc = D; MeshResource = GrubMesh; ShortName = SD; } }
    Scout { Type = GrubClass; GrubClass { Name = S; Desc = D; MeshResource = GrubMesh; ShortName = SD; } }
    Heavy { Type = GrubClass; GrubClass { Name = S; Desc = D; MeshResource = GrubMesh; ShortName = SD; } }
    Plain { Type = GrubClass; GrubClass { Name = P; Desc = D; MeshResource = PlainMesh; ShortName = SD; } }
    Bare { Type = GrubClass; GrubClass { Name = B; Desc = D; MeshResource = BareMesh; ShortName = SD; } }
    TopHat { Type = GrubAttachment; Attachment { Name = T; Desc = D; Resource = TopHat; Locator = HatLocator;
             MappedPath = "bundles:/Hats.bdl"; CoversHead = true; CoversEyes = false; CoversMouth = false; FEToyLocator = S; } }
    Monocle { Type = GrubAttachment; Attachment { Name = M; Desc = D; Resource = Monocle; Locator = EyeLocator;
              CoversHead = false; CoversEyes = true; CoversMouth = false; FEToyLocator = S; } }
    Vital01 { Type = GrubAttachment; Attachment { Name = V; Desc = D; Resource = Crown; Locator = HatLocator;
              CoversHead = true; CoversEyes = false; CoversMouth = false; FEToyLocator = S; } }
    Disco { Type = VictoryDance; VictoryDance { Name = Disco; Desc = D; AnimName = Boogie; MappedPath = P; FrontendResource = F; } }
})";

// The first eight are the faces of kPositive and the other ten are not. A face added here needs a
// decision about kPositive as well.
constexpr const char* const kFaces[] = {"Curious", "Daft",   "EvilGrin", "Happy",  "Normal", "Patronising",
                                        "Incredulity", "Interested", "Angry", "Disgust", "Frown", "Grumpy",
                                        "Sad",     "Scared", "Terror",   "Nervous", "Ill",    "Wounded"};
// A face picked for the positive mood has to be in this set, also when a victory without a dance
// falls back to that mood.
const std::set<std::string> kPositive = {"Curious", "Daft",        "EvilGrin",    "Happy",
                                         "Normal",  "Patronising", "Incredulity", "Interested"};

// Every face with its mouth track, "Base", an action and a victory dance.
std::vector<FakeClip> FrontEndClips()
{
    // These four and the 18 faces with their mouth tracks make 4 + 2 * 18 = 40 clips. Base and
    // Wave have no mouth track.
    std::vector<FakeClip> clips = {{"Base", 1.0f}, {"Wave", 1.0f}, {"Boogie", 2.0f}, {"BoogieMouth", 2.0f}};
    for (const char* pszFace : kFaces) {
        clips.push_back({pszFace, 2.0f});
        // The mouth track is found by name: "Happy" goes with "HappyMouth".
        clips.push_back({std::string(pszFace) + "Mouth", 2.0f});
    }
    return clips;
}

// Compares whole lines, so the speed in six decimals and the closing "loop" or "once" have to
// match too.
bool Logged(const FakeMeshInstance* pMesh, const std::string& line)
{
    return std::count(pMesh->log.begin(), pMesh->log.end(), line) > 0;
}

// The match's world of the pose tests with the GUI's screen at 1024 x 576 (the identity screen
// mode), the front end's creature classes, accessories and dance, and the front end's generator
// seeded.
class FeGrubItemTest : public PoserTest
{
protected:
    // The base set-up goes first because the groups and the resource manager are used after it.
    // The call log and asserts are cleared last, so a test counts just what it causes itself.
    void SetUp() override
    {
        PoserTest::SetUp();
        Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
        Gui::ScreenImpl::PushMode(m_Mode);
        ASSERT_EQ(Load(kCreatureGroups), S_OK);
        // A fixed seed gives the same faces and idle times on each run, so the tests that draw
        // them repeat exactly.
        FeSeedRandom(99);
        // The flag is read here, so a derived fixture has to set it before it calls this set-up.
        if (!bHeadless) {
            UseMesh(FrontEndClips());
            // PlainMesh can play the fallback face Normal but no other face; BareMesh, on the next
            // line, lacks even that. The fallback test depends on this difference.
            grm->resources["PlainMesh"] = {{"Base", 1.0f}, {"Normal", 1.0f}};
            grm->resources["BareMesh"] = {{"Base", 1.0f}};
            for (const char* pszName : {"TopHatSD", "MonocleSD", "CrownSD"}) grm->resources[pszName] = {};
            grm->meshUniforms = {"GrubShaderMorph.q", "GrubShader.DamageNum", "GrubShader.PoisonNum"};
        }
        CallLog().clear();
        asserts.Clear();
    }
    void TearDown() override
    {
        // Undoes the push of SetUp and frees the hit regions before the base fixture goes.
        Gui::ScreenImpl::PopMode();
        Gui::ScreenImpl::FreeHitRegions();
        PoserTest::TearDown();
    }

    // A creature item 80 x 100 of the record's scale 4 (0.25 kept) turned by the angle about y.
    static Gui::Ref<FeGrubItemImpl> MakeItem(float AngleY = 0.0f, uint32_t Flags = Gui::kBaseFlag_Shown)
    {
        // The factory reads the fields one after the other, so the order and width of each write
        // below are part of the format.
        Gui::DataFileWriter Writer(std::endian::native);
        Gui::DataFileWriter::Record& Record = Writer.AddRecord(1);
        Record.U32(Gui::Hash::Of("Preview")).U32(Flags).Byte(255).Byte(255).Float(80.0f).Float(100.0f).U32(Gui::Hash::kSeed);
        // The length 5 has to equal the bytes of the text after it. That text does not become the
        // item's class: a new item still reports an empty class.
        Record.Float(4.0f).Float(2.0f).U32(5).Bytes("Scout", 5).Float(AngleY);
        const std::string& Bytes = Record.GetContent();
        // The cursor points into Bytes, so the writer has to outlive the factory call.
        Gui::DataCursor Cursor{reinterpret_cast<const uint8_t*>(Bytes.data()), static_cast<uint32_t>(Bytes.size()), false};
        Gui::Ref<FeGrubItemImpl> Made(FeGrubItemImpl::Factory(Cursor));
        // The cursor's size shrinks as fields are read. Zero left over shows that the factory used
        // the whole record and that both sides agree on its layout.
        EXPECT_EQ(Cursor.m_Size, 0u);
        return Made;
    }
    // Returns the next free drawing order: starting at 0, a creature with two accessories gives 3.
    // An item that draws nothing gives back the order it was passed.
    static int32_t Draw(FeGrubItemImpl& Item, int32_t Order = 0) { return Item.Draw(Order, Gui::ChildLayout::Identity()); }

    // The cast holds because the fixture's fake manager makes the meshes. The result is null as
    // long as no mesh has been built.
    FakeMeshInstance* Mesh(const FeGrubItemImpl& Item) const { return static_cast<FakeMeshInstance*>(Item.GetMesh()); }
    static std::vector<float> Values(FakeMeshInstance* pMesh, const char* pszUniform)
    {
        return pMesh->floatUniforms.at(pszUniform)->values;
    }
    void SetTurn(bool bNamed)
    {
        // The old statistics are released before the new ones are constructed, so this holder
        // never keeps two alive at once.
        turn = nullptr;
        turn = new BaseTurnStats();
        // The value ~0u stands for a turn in which no team is named.
        turn->SetCurrentTeam(bNamed ? 0u : ~0u);
        turn->SetCurrentGrub(0);
    }

    // Set by the headless fixture before SetUp, which then registers no mesh resources.
    bool bHeadless = false;
    Gui::ScreenMode m_Mode{Gui::ScreenImpl::kBaseLayerName, Gui::Transform3D{}};
};

// Draws a creature of the match for each damage state and checks which values reach its skin. It
// also checks that the vital creature swaps the team's hat for its own while keeping the team's
// monocle and dance.
TEST_F(FeGrubItemTest, TheMatchsCreatureWearsItsTeamsLookAndTheRoundsDamage)
{
    MatchSpec::SetHeadAttachmentGID(0, "TopHat");
    MatchSpec::SetEyesAttachmentGID(0, "Monocle");
    MatchSpec::SetVictoryDanceAnim(0, "Boogie");
    MatchSpec::SetGrubFlag2(0, 0, 1, true);  // creature 1 is the round's vital one
    QelPtr<BaseRoundStats> round = new BaseRoundStats();
    // Creature 1 gets the value 40 and a set flag. The Live rows read them back from the skin as
    // 6.0 for the damage and 1.0 for the poison.
    round->SetGrubValue(0, 1, 40);
    round->SetGrubFlag(0, 1, 1);
    // Max and None give fixed damage, 9.9 and 0.0, whatever the round says; Live takes it from the
    // round. In the last row the uniforms exist but hold no values, which shows that nothing was
    // written to them.
    const struct
    {
        int32_t grub;
        FeGrubDamage damage;
        bool namedTurn;
        const char* head;
        std::vector<float> q, poison;
    } cases[] = {
        {0, kFeGrubDamage_Max, true, "TopHat", {9.9f}, {0.0f}},
        {0, kFeGrubDamage_None, true, "TopHat", {0.0f}, {0.0f}},
        {1, kFeGrubDamage_Live, true, "Vital01", {6.0f}, {1.0f}},
        {1, kFeGrubDamage_Live, false, "Vital01", {}, {}},  // no team named this turn: the skin is left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grub * 10 + c.damage);
        // A new turn is made for each row before the creature is chosen, so no row sees the turn
        // of the row before it.
        SetTurn(c.namedTurn);
        Gui::Ref<FeGrubItemImpl> Item = MakeItem();
        Item->SetGrubByIndex(c.grub, c.damage);
        EXPECT_STREQ(Item->GetClass().CStr(), "Grub");
        // Slot 0 is the head, slot 1 the eyes and slot 2 the mouth.
        EXPECT_STREQ(Item->GetAttachment(0).CStr(), c.head);
        EXPECT_STREQ(Item->GetAttachment(1).CStr(), "Monocle");
        EXPECT_STREQ(Item->GetVictoryDance().CStr(), "Boogie");
        EXPECT_EQ(Draw(*Item.Get()), 3);  // the creature and its two accessories
        FakeMeshInstance* pMesh = Mesh(*Item.Get());
        ASSERT_NE(pMesh, nullptr);
        EXPECT_EQ(Values(pMesh, "GrubShaderMorph.q"), c.q);
        // The morph and the damage uniform carry the same number, so one expected value serves
        // both.
        EXPECT_EQ(Values(pMesh, "GrubShader.DamageNum"), c.q);
        EXPECT_EQ(Values(pMesh, "GrubShader.PoisonNum"), c.poison);
    }
    EXPECT_TRUE(asserts.Entries().empty());
}

// A negative index is ignored without a report, while an index that no team lists raises an
// assert. In both cases the look set earlier stays.
TEST_F(FeGrubItemTest, AMatchCreatureThatCannotBeShownChangesNothing)
{
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    Item->SetAppearance("Scout", "", "", "", "");
    Item->SetGrubByIndex(-1, kFeGrubDamage_Max);
    EXPECT_TRUE(asserts.Entries().empty());
    Item->SetGrubByIndex(9, kFeGrubDamage_Max);  // no team lists it
    EXPECT_TRUE(asserts.Saw("false"));
    EXPECT_STREQ(Item->GetClass().CStr(), "Scout");
    asserts.Clear();
    // Creature 0 exists, so it is the unknown damage state alone that raises this report.
    Item->SetGrubByIndex(0, static_cast<FeGrubDamage>(7));
    EXPECT_TRUE(asserts.Saw("false && \"unhandled FeGrubDamage state in FeGrubItemImpl::SetGrubByIndex()\""));
}

// An empty team is refused with an assert and leaves the item without a class. Otherwise the first
// creature gives the class and the team gives the accessories and the dance.
TEST_F(FeGrubItemTest, ATeamRecordShowsItsFirstCreatureAndAnEmptyOneIsRefused)
{
    UserTeamData Team;
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    Item->SetGrubFromTeamData(Team);
    EXPECT_TRUE(asserts.Saw("Team.GetNumGrubs() > 0"));
    EXPECT_TRUE(Item->GetClass().IsEmpty());

    UserTeamNames Look;
    Look.HeadAttachmentGID = "TopHat";
    // No group called "Pipe" is defined above, yet the item reports the name: setting a look
    // stores accessory names without checking that they exist.
    Look.MouthAttachmentGID = "Pipe";
    const struct
    {
        // The dance is resolved when the look is set: the group Disco gives its clip Boogie, and a
        // name without a group gives the default "Victory1".
        const char* dance;
        const char* shown;
    } cases[] = {{"Disco", "Boogie"}, {"NoSuchDance", "Victory1"}};
    for (const auto& c : cases) {
        Look.VictoryDanceAnim = c.dance;
        Team.SetAppearance(Look);
        UserGrubEntry Grub;
        Grub.SetClass("Heavy");
        // Emptying the list makes the Heavy added next the first creature again on the second
        // pass.
        Team.SetNumGrubs(0);
        Team.AddGrub(Grub);
        Item->SetGrubFromTeamData(Team);
        EXPECT_STREQ(Item->GetClass().CStr(), "Heavy");
        EXPECT_STREQ(Item->GetAttachment(0).CStr(), "TopHat");
        EXPECT_STREQ(Item->GetAttachment(2).CStr(), "Pipe");
        EXPECT_STREQ(Item->GetVictoryDance().CStr(), c.shown);
    }
}

// Plain has no offset of its own. It shows 0 on a fresh item but keeps the -2 of Heavy at the end,
// so the order of the steps matters.
TEST_F(FeGrubItemTest, TheClassSetsTheOffsetAndAnotherClassKeepsTheLastOne)
{
    const struct
    {
        const char* pszClass;
        float offset;
    } steps[] = {{"Plain", 0.0f}, {"Soldier", -16.0f}, {"Scientist", -16.0f}, {"Scout", -23.0f},
                 {"Heavy", -2.0f}, {"Plain", -2.0f}};
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    for (const auto& s : steps) {
        Item->SetAppearance(s.pszClass, "", "", "", "");
        Draw(*Item.Get());
        EXPECT_FLOAT_EQ(Item->GetClassOffset(), s.offset) << s.pszClass;
        const XMatrix43f& Matrix = Mesh(*Item.Get())->placement.matrix;
        EXPECT_FLOAT_EQ(Matrix.m[0][0], 20.0f);  // min(80, 100) / 4, mirrored across its own sides
        // Row 3 holds the position. The offset arrives there unscaled: -16 stays -16 although the
        // creature is drawn at scale 20.
        EXPECT_FLOAT_EQ(Matrix.m[3][1], s.offset);
        EXPECT_FLOAT_EQ(Matrix.m[3][2], FeGrubItemImpl::kDepth);
    }
}

TEST_F(FeGrubItemTest, TheCreatureStandsBetweenTheGuiCameraAndItsItem)
{
    // The renderer tests depth across a layer's meshes: a creature behind its item's plane would
    // be hidden by the backing drawn before it.
    QelPtr<XCamera> Camera = new XCamera;
    FeCamera::Update(1024, 768, Camera, Camera);
    const XVector3f From = Camera->GetPosition();
    const XVector3f To = Camera->GetTarget();
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    Item->SetAppearance("Heavy", "", "", "", "");
    Draw(*Item.Get());
    const XMatrix43f& Matrix = Mesh(*Item.Get())->placement.matrix;
    // This is the dot product of the creature's position with the view direction. The item lies at
    // the origin, so a negative result puts the creature on the camera's side of the item's plane.
    const float fTowardsPlane = Matrix.m[3][0] * (To.x - From.x) + Matrix.m[3][1] * (To.y - From.y) +
                                Matrix.m[3][2] * (To.z - From.z);
    EXPECT_LT(fTowardsPlane, 0.0f);
}

// Measures the angle between the creature's facing and the direction back to the camera, for no
// turn and for a turn to either side.
TEST_F(FeGrubItemTest, TheCreatureFacesTheGuiCameraAndItsTurnStartsFromThere)
{
    // The mesh faces its +Z; the GUI cameras look along +Z, so a creature drawn as modelled would
    // show them its back. The turns are those the versus screen gives its creatures.
    QelPtr<XCamera> Camera = new XCamera;
    FeCamera::Update(1024, 768, Camera, Camera);
    const XVector3f From = Camera->GetPosition();
    const XVector3f To = Camera->GetTarget();
    const XVector3f Look{To.x - From.x, To.y - From.y, To.z - From.z};
    for (const float AngleY : {0.0f, 0.5f, -1.1f}) {
        Gui::Ref<FeGrubItemImpl> Item = MakeItem(AngleY);
        Item->SetAppearance("Heavy", "", "", "", "");
        Draw(*Item.Get());
        const XMatrix43f& Matrix = Mesh(*Item.Get())->placement.matrix;
        // Its facing (its +Z, row 2) against the view and the view's +X.
        const float fFacing = Matrix.m[2][0] * Look.x + Matrix.m[2][1] * Look.y + Matrix.m[2][2] * Look.z;
        const float fAcross = Matrix.m[2][0] * Look.z - Matrix.m[2][2] * Look.x;
        // A creature that faces the camera has a negative fFacing, so a turn of 0 gives atan2(0,
        // positive) = 0, and a turn of 0.5 has to give -0.5. The scale of the row and the length
        // of the view vector cancel out, as atan2 depends on the ratio and the signs alone.
        EXPECT_NEAR(std::atan2(fAcross, -fFacing), -AngleY, 1e-4f) << AngleY;
    }
}

TEST_F(FeGrubItemTest, TheCreatureIsMirroredAgainstTheGuiCamerasMirroredView)
{
    // The GUI cameras mirror their view, which turns the winding of every triangle they draw: a
    // creature drawn unmirrored shows its culled back faces and looks hollow. Its own mirror
    // turns the winding back, on its item and on a locator alike.
    QelPtr<XCamera> Camera = new XCamera;
    FeCamera::Update(1024, 768, Camera, Camera);
    // This is the premise of the test: if the cameras stopped mirroring their view, the creature's
    // own mirror would turn its faces the wrong way.
    ASSERT_GT(Camera->GetFrustum().fLeft, Camera->GetFrustum().fRight) << "the GUI cameras mirror their view";
    // The sign of the upper 3 x 3 determinant tells whether a matrix mirrors: negative means the
    // winding is turned. The position in row 3 plays no part.
    const auto Determinant = [](const XMatrix43f& M) {
        return M.m[0][0] * (M.m[1][1] * M.m[2][2] - M.m[1][2] * M.m[2][1]) -
               M.m[0][1] * (M.m[1][0] * M.m[2][2] - M.m[1][2] * M.m[2][0]) +
               M.m[0][2] * (M.m[1][0] * M.m[2][1] - M.m[1][1] * M.m[2][0]);
    };
    Gui::Ref<FeGrubItemImpl> Item = MakeItem(0.5f);
    Item->SetAppearance("Scout", "", "", "", "");
    Draw(*Item.Get());
    EXPECT_LT(Determinant(Mesh(*Item.Get())->placement.matrix), 0.0f);
    // The basis passed in is the identity, with determinant 1, so a negative result can come only
    // from the mirror that the item adds itself.
    Item->SetTransform({1, 0, 0, 0, 1, 0, 0, 0, 1}, {10, 20, 30});
    Draw(*Item.Get());
    EXPECT_LT(Determinant(Mesh(*Item.Get())->placement.matrix), 0.0f);
}

// A transform set from outside takes the place of the turn, the scale, the class offset and the
// depth, but the mirror across the creature's sides is still applied.
TEST_F(FeGrubItemTest, ACustomTransformReplacesThePlacement)
{
    Gui::Ref<FeGrubItemImpl> Item = MakeItem(0.5f);
    Item->SetAppearance("Scout", "", "", "", "");
    Draw(*Item.Get());
    // The entry is -20 * sin(0.5), about -9.59, where 20 is the smaller side 80 times the kept
    // scale 0.25.
    EXPECT_NEAR(Mesh(*Item.Get())->placement.matrix.m[0][2], -20.0f * std::sin(0.5f), 1e-4f);  // turned about y, mirrored
    Item->SetTransform({1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 20, 30});
    Draw(*Item.Get());
    const XMatrix43f& Matrix = Mesh(*Item.Get())->placement.matrix;
    // Row 0 is negated by the mirror and only the last entry of row 2 is stretched, 9 * 15.214 =
    // 136.926. The position passes through unchanged, without the -23 offset of the Scout.
    const float expected[4][3] = {{-1, -2, -3}, {4, 5, 6}, {7, 8, 9 * 15.214f}, {10, 20, 30}};  // mirrored across its sides
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(Matrix.m[r][c], expected[r][c]) << r << c;
}

// A positive mood asked for again has to bring another face, whereas a victory asked for again has
// to start the same dance anew.
TEST_F(FeGrubItemTest, FacesNeverRepeatAndVictoryRestartsItsDance)
{
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    const XString None;
    // Uses the XString form of the call; the other tests pass plain character pointers.
    Item->SetAppearance(XString("Scout"), None, None, None, None);
    Item->SetMood(kFeGrubMood_Victory);  // no dance: a positive face
    EXPECT_EQ(Item->GetMoodKind(), kFeGrubMood_Positive);
    std::string last;
    for (int i = 0; i < 40; ++i) {
        // The draw starts the face requested before it, and the SetMood at the end of the loop
        // requests the next. The first pass therefore checks the face that came from the victory
        // mood.
        Draw(*Item.Get());
        const std::string face = Item->GetCurrentMood().GetChars();
        EXPECT_EQ(kPositive.count(face), 1u) << face;
        // No face equals the empty text that last starts with, so the first pass meets this check
        // too.
        EXPECT_NE(face, last);
        EXPECT_TRUE(Logged(Mesh(*Item.Get()), "play " + face + "Mouth 1.000000 loop"));
        last = face;
        Item->SetMood(kFeGrubMood_Positive);
    }

    Item->SetAppearance("Scout", "", "", "", "Disco");  // the dance by its group name
    EXPECT_STREQ(Item->GetVictoryDance().CStr(), "Boogie");
    Item->SetMood(kFeGrubMood_Victory);
    Draw(*Item.Get());
    EXPECT_STREQ(Item->GetCurrentMood().GetChars(), "Boogie");
    Item->SetMood(kFeGrubMood_Victory);
    Draw(*Item.Get());
    // One play for each of the two requests, which shows that a dance already running is started
    // again.
    EXPECT_EQ(std::count(Mesh(*Item.Get())->log.begin(), Mesh(*Item.Get())->log.end(), "play Boogie 1.000000 loop"), 2);
}

// Plain falls back to Normal without a report. Bare can play neither the face nor the fallback, so
// no face is current and the failure is reported.
TEST_F(FeGrubItemTest, AnUnplayableFaceFallsBackToNormalThenIsReportedOnce)
{
    const struct
    {
        const char* pszClass;
        const char* current;
        size_t reports;
    } cases[] = {{"Plain", "Normal", 0}, {"Bare", "", 1}};
    for (const auto& c : cases) {
        // The number of reports is checked per class, so those of the previous class have to go.
        asserts.Clear();
        Gui::Ref<FeGrubItemImpl> Item = MakeItem();
        Item->SetAppearance(c.pszClass, "", "", "", "");
        // A request with an empty name comes first; the mood set after it still decides what the
        // draws play.
        Item->PlayMoodAnim(Gui::Text(), true, 1.0f);
        Item->SetMood(kFeGrubMood_Negative);
        // Three draws against one expected report show that a failed face is not tried and
        // reported again at each draw.
        for (int i = 0; i < 3; ++i) Draw(*Item.Get());
        EXPECT_STREQ(Item->GetCurrentMood().GetChars(), c.current) << c.pszClass;
        EXPECT_EQ(asserts.Entries().size(), c.reports) << c.pszClass;
        EXPECT_EQ(asserts.Saw("Invalid anim"), c.reports != 0);
    }
}

// Follows an action through its stages: waiting, playing, seen as finished at a draw, and then
// replaced by a new face at the draw after that.
TEST_F(FeGrubItemTest, AnActionPlaysOnceAndANewFaceFollowsIt)
{
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    Item->SetAppearance("Scout", "", "", "", "");
    Item->SetMood(kFeGrubMood_Positive);
    Draw(*Item.Get());
    const std::string face = Item->GetCurrentMood().GetChars();
    // An action of the face's own name waits: the comparison is with the mood, not the action.
    Item->PlayAction(Item->GetCurrentMood(), 1.0f);
    Draw(*Item.Get());
    // The action is still pending after a draw, so it was held back and not dropped. The request
    // for Wave below takes its place.
    EXPECT_FALSE(Item->GetPendingAction().IsEmpty());

    Gui::Text Wave;
    Wave.FromString("Wave");
    Item->PlayAction(Wave, 2.0f);
    Draw(*Item.Get());
    FakeMeshInstance* pMesh = Mesh(*Item.Get());
    EXPECT_TRUE(Logged(pMesh, "play Wave 2.000000 once"));
    EXPECT_FALSE(Item->IsActionDone());
    // Another draw while the action runs must leave it as the current action.
    Draw(*Item.Get());
    EXPECT_STREQ(Item->GetCurrentAction().GetChars(), "Wave");
    // Marks every play so far as finished in the fake mesh. The item notices this at its next draw
    // and not before.
    pMesh->finishedPlays = pMesh->plays;
    Draw(*Item.Get());
    EXPECT_TRUE(Item->GetCurrentAction().IsEmpty());
    EXPECT_TRUE(Item->IsActionDone());
    // The draw that sees the action end only clears it. The new face starts at this one and must
    // differ from the face before the action.
    Draw(*Item.Get());
    EXPECT_NE(Item->GetCurrentMood().GetChars(), face);
}

// A face or an action starts at a drawing, and an action's end is seen at one: each asks for the
// drawing it waits for, since the GUI is laid out again only on a change.
TEST_F(FeGrubItemTest, AFaceOrAnActionWaitingOrPlayingAsksForTheNextDrawing)
{
    // The steps below alternate between a change, a check for a requested drawing, and the drawing
    // itself. Without the request an action's end would go unseen until something else changed the
    // GUI.
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    Item->SetAppearance("Scout", "", "", "", "");
    Draw(*Item.Get());
    // An invalid layout means that a drawing was asked for. Recycling the hit regions makes it
    // valid again, so each call reports just what happened since the previous one.
    const auto askedForDrawing = [] {
        const bool bAsked = !Gui::ScreenImpl::IsLayoutValid();
        Gui::ScreenImpl::RecycleHitRegions();
        return bAsked;
    };
    // Throws away the request left over from building the item.
    askedForDrawing();
    Item->SetMood(kFeGrubMood_Positive);
    EXPECT_TRUE(askedForDrawing()) << "a face asked for";
    Draw(*Item.Get());
    EXPECT_FALSE(askedForDrawing()) << "the face loops by itself";

    Gui::Text Wave;
    Wave.FromString("Wave");
    Item->PlayAction(Wave, 1.0f);
    EXPECT_TRUE(askedForDrawing()) << "an action asked for";
    Draw(*Item.Get());
    // The first draw starts the action and the second finds it still playing; the request must
    // then stand, as the end of the action can be seen only at a drawing.
    Draw(*Item.Get());
    EXPECT_TRUE(askedForDrawing()) << "the action plays";
    FakeMeshInstance* pMesh = Mesh(*Item.Get());
    pMesh->finishedPlays = pMesh->plays;
    Draw(*Item.Get());
    EXPECT_TRUE(askedForDrawing()) << "the face after the action";
    Draw(*Item.Get());
    EXPECT_FALSE(askedForDrawing());
    EXPECT_TRUE(Item->IsActionDone());
}

// An unknown accessory is left out without a report, and the bundle of a known one is loaded with
// it and unloaded once the look no longer needs it.
TEST_F(FeGrubItemTest, AccessoriesLoadTheirBundleAndGoWithTheCreature)
{
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    // Monocle goes into the mouth slot here although its data covers the eyes: the slot does not
    // limit which accessory it takes.
    Item->SetAppearance("Scout", "TopHat", "NoSuchThing", "Monocle", "");
    // The creature draws at 5, the hat at 6 and the monocle at 7, so 8 is next. The unknown
    // accessory takes no number.
    EXPECT_EQ(Draw(*Item.Get(), 5), 8);
    const FakeMeshInstance* pMesh = Mesh(*Item.Get());
    ASSERT_EQ(pMesh->children.size(), 2u);
    EXPECT_EQ(pMesh->children[0].second, "HatLocator");
    EXPECT_EQ(pMesh->children[1].second, "EyeLocator");
    EXPECT_EQ(static_cast<FakeMeshInstance*>(Item->GetAttachmentMesh(2))->placement.order, 7);
    EXPECT_EQ(grm->requests["TopHatSD"], 1);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"load bundles:/Hats.bdl"}));

    Item->SetAppearance("Scout", "", "", "", "");
    // The old accessories go at this draw, and the creature alone moves the order from 5 to 6.
    EXPECT_EQ(Draw(*Item.Get(), 5), 6);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"load bundles:/Hats.bdl", "unload bundles:/Hats.bdl"}));
    EXPECT_TRUE(asserts.Entries().empty());
}

// A hidden item gives up its meshes and bundles at the next draw but remembers its look and mood,
// so showing it again needs no new calls to set them.
TEST_F(FeGrubItemTest, HidingReleasesTheMeshesAndShowingRebuildsAndRestartsTheMood)
{
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    Item->SetAppearance("Scout", "TopHat", "", "", "");
    Item->SetMood(kFeGrubMood_Ill);
    Draw(*Item.Get());
    EXPECT_FALSE(Item->GetCurrentMood().IsEmpty());
    // The first argument names the flags to set and the second those to clear, so this call hides
    // the item and the later one shows it.
    Item->SetFlags(0, Gui::kBaseFlag_Shown);
    EXPECT_EQ(Draw(*Item.Get()), 0);
    EXPECT_FALSE(Item->IsLoaded());
    EXPECT_TRUE(Item->GetCurrentMood().IsEmpty());
    EXPECT_EQ(CallLog().back(), "unload bundles:/Hats.bdl");

    Item->SetFlags(Gui::kBaseFlag_Shown, 0);
    EXPECT_EQ(Draw(*Item.Get()), 2);
    // The second request shows that the mesh was fetched anew after the item had let it go.
    EXPECT_EQ(grm->requests["GrubMesh"], 2);
    EXPECT_FALSE(Item->GetCurrentMood().IsEmpty());
}

// A failed build sets a flag, so that later draws do not try again each time. A new look clears
// the flag and the next draw builds.
TEST_F(FeGrubItemTest, AFailedBuildWaitsForTheNextChangeOfLook)
{
    const char* const classes[] = {"", "NoClass", "Ghost"};  // none, unknown, a mesh the manager lacks
    for (const char* pszClass : classes) {
        Gui::Ref<FeGrubItemImpl> Item = MakeItem();
        Item->SetAppearance(pszClass, "", "", "", "");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Draw(*Item.Get()), 0);
        EXPECT_TRUE(Item->AreAnyFlags(kFeGrubFlag_BuildFailed)) << pszClass;
        EXPECT_LE(grm->requests["NoSuchMesh"], 1);
        Item->SetAppearance("Scout", "", "", "", "");
        EXPECT_EQ(Draw(*Item.Get()), 1);
        EXPECT_FALSE(Item->AreAnyFlags(kFeGrubFlag_BuildFailed));
    }
}

// Both ends of the range, 300 and 900, are allowed. More than 100 different values in 200 draws
// rules out a generator that is stuck or has a short cycle.
TEST_F(FeGrubItemTest, IdleTimesLieInTheirRangeAndAskForAnUpdatePass)
{
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        const int32_t n = FeRandomIdleTime();
        EXPECT_GE(n, 300);
        EXPECT_LE(n, 900);
        seen.insert(n);
    }
    EXPECT_GT(seen.size(), 100u);
    EXPECT_TRUE(asserts.Entries().empty());
    // With no update type set, no bit of the graphical mask matches, so the call raises its
    // assert. Its return value does not matter here.
    taskManager->SetUpdateType(kUpdateTypeNone);
    FeRandomIdleTime();
    EXPECT_TRUE(asserts.Saw("TaskManager::GetUpdateType() & g_uGraphicalMask"));
}

// Meshes with scene graphs, whose nodes are made by class id through the started engine.
class FeGrubItemGraphTest : public FeGrubItemTest
{
protected:
    // Runs once, before the first test of this suite, so the engine is up when NewNode asks for
    // its first object.
    static void SetUpTestSuite() { UseSceneEngine(); }

    template <class T>
    static QelPtr<T> NewNode()
    {
        // The object is created through its registered class id, as a plain new would bypass the
        // engine's factory.
        QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
        // The casts go down through IXSerializable to T and are valid because the object was made
        // from T's own class id. The returned pointer takes its reference before pUnknown drops
        // its own.
        return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
    }
    // Root > [group of a switch with these ranges > [two children], a plain group > [one child]].
    static QelPtr<XGroup> GraphWithSwitch(QelPtr<XDetailSwitch>& rSwitch, std::initializer_list<float> ranges)
    {
        // The switch is also handed back through the reference, so that a test can read its ranges
        // after the build has changed them.
        rSwitch = NewNode<XDetailSwitch>();
        float* pRanges = rSwitch->EditRanges(static_cast<uint32_t>(ranges.size()));
        for (float f : ranges) *pRanges++ = f;
        QelPtr<XGroup> pSwitchGroup = NewNode<XGroup>();
        // The switch is the group's core, and the two groups appended below are the detail levels
        // it chooses between.
        pSwitchGroup->SetCore(rSwitch);
        pSwitchGroup->AppendChild(NewNode<XGroup>());
        pSwitchGroup->AppendChild(NewNode<XGroup>());
        // A branch without a switch, so that the search also meets a group it has to leave alone.
        QelPtr<XGroup> pPlain = NewNode<XGroup>();
        pPlain->AppendChild(NewNode<XGroup>());
        QelPtr<XGroup> pRoot = NewNode<XGroup>();
        pRoot->AppendChild(pSwitchGroup);
        pRoot->AppendChild(pPlain);
        return pRoot;
    }
};

// A preview keeps the finest detail at every distance: each detail switch of the creature's mesh
// and of its accessories' holds one range of 1e38 after the build, and their groups keep their
// children.
TEST_F(FeGrubItemGraphTest, TheBuildKeepsEveryDetailSwitchOfTheCreatureAndItsAccessoriesOnItsFinestChild)
{
    std::map<std::string, QelPtr<XDetailSwitch>> switches;
    std::map<std::string, QelPtr<XGroup>> roots;
    // The hook gives each mesh a graph of its own under the mesh's name. The two maps keep the
    // nodes within reach for the checks after the draw.
    grm->prepare = [&](const std::string& name, FakeMeshInstance& mesh) {
        roots[name] = GraphWithSwitch(switches[name], {10.0f, 20.0f});
        mesh.graphRoot = static_cast<IXSerializable*>(static_cast<XContainer*>(roots[name].operator->()));
    };
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    Item->SetAppearance("Soldier", "TopHat", "Monocle", "", "");
    Draw(*Item.Get());
    ASSERT_NE(Item->GetMesh(), nullptr);
    ASSERT_EQ(switches.size(), 3u) << "the creature and its two accessories";
    for (const auto& [name, pSwitch] : switches) {
        SCOPED_TRACE(name);
        // The two ranges {10, 20} become the single range {1e38}, so no real distance gets past
        // the first child.
        EXPECT_EQ(std::vector<float>(pSwitch->GetRanges(), pSwitch->GetRanges() + pSwitch->GetRangeCount()),
                  std::vector<float>({1e38f}));
        // Only the ranges may change: the root keeps its two branches and the switch's group both
        // of its children.
        EXPECT_EQ(roots[name]->GetChildCount(), 2u);
        EXPECT_EQ(static_cast<XGroup*>(roots[name]->GetChild(0))->GetChildCount(), 2u);
    }
    EXPECT_TRUE(asserts.Entries().empty());
}

class HeadlessFeGrubItemTest : public FeGrubItemTest
{
protected:
    void SetUp() override
    {
        // Has to come before the base set-up, which reads the flag to decide whether to register
        // meshes.
        bHeadless = true;
        FeGrubItemTest::SetUp();
    }
};

// Without meshes a draw still resolves the class and its offset. The missing mesh is no build
// failure, but an unknown class is one.
TEST_F(HeadlessFeGrubItemTest, TheLogicRunsWithoutMeshesOrReports)
{
    Gui::Ref<FeGrubItemImpl> Item = MakeItem();
    Item->SetAppearance("Soldier", "TopHat", "", "", "");
    Item->SetMood(kFeGrubMood_Positive);
    EXPECT_EQ(Draw(*Item.Get()), 0);
    EXPECT_FLOAT_EQ(Item->GetClassOffset(), -16.0f);
    EXPECT_FALSE(Item->AreAnyFlags(kFeGrubFlag_BuildFailed));
    // The face is chosen but stays pending, as there is no mesh to start it on. The mood still
    // counts as done, so code that waits for it is not held up.
    EXPECT_EQ(kPositive.count(Item->GetPendingMood().GetChars()), 1u);
    EXPECT_TRUE(Item->IsMoodAnimDone());
    Item->SetAppearance("NoClass", "", "", "", "");
    Draw(*Item.Get());
    EXPECT_TRUE(Item->AreAnyFlags(kFeGrubFlag_BuildFailed));
    EXPECT_TRUE(asserts.Entries().empty());
    // The look included the TopHat, yet its bundle was never loaded.
    EXPECT_TRUE(CallLog().empty());
}

}  // namespace
}  // namespace PoserTest
