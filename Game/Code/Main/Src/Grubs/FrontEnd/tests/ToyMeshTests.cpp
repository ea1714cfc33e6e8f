// The mesh toy on test meshes: its mode chosen once from the resource, the scene modes animating
// the front-end scene, the own mesh's looping and one-shot clips, its commands, and hanging on
// another toy.

#include "Grubs/FrontEnd/tests/ToyTestFixture.h"

#include "Grubs/FrontEnd/ToyMesh.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Users/UserMan.h"

namespace ToyTest {
namespace {

using Strings = std::vector<std::string>;

// The resource is written without quotes, so the same field takes a mesh name such as Pot or a
// word such as BACKGROUND that picks a scene mode. The locator is fixed to "Top", so a toy that
// needs another one has to be built from a ToyDef directly.
std::string MeshToy(const std::string& name, const std::string& resource, const std::string& attachTo = "NOTHING",
                    const std::string& mood = "Idle")
{
    return ToyEntry({.name = name,
                     .type = "Mesh",
                     .locator = "Top",
                     .mood = mood,
                     .more = " MeshInfo { MeshResource = " + resource + "; UseLighting = false; }",
                     .attachTo = attachTo});
}

class ToyMeshTest : public ToyFixture
{
protected:
    // The front-end scene with its clips, and the own meshes' resource.
    GrubsTest::FakeMeshInstance& MakeWorld()
    {
        // MakeScene comes first because it creates the fake resource manager behind grm; the
        // resource line below would otherwise go through a null pointer.
        GrubsTest::FakeMeshInstance& scene = MakeScene({});
        // The order matters, because the tests see these clips by index: Still is 0, Sway is 1 and
        // Bow is 2, so "play 1" in the scene's log means Sway.
        scene.clips = {{"Still", 1.0f}, {"Sway", 2.0f}, {"Bow", 1.0f}};
        grm->resources["Pot"] = {{"Base", 1.0f}, {"Spin", 1.0f}, {"Wobble", 0.5f}};
        return scene;
    }
    // The result of Find is dereferenced unchecked, so the name must be one of the toys passed to
    // the latest Make.
    ToyMesh& Mesh(const char* pszName) const { return *Find<ToyMesh>(pszName); }
    // Only for a toy that has made its own mesh: GetMesh is null in the scene modes. The cast
    // holds because the mesh instances here come from the fake resource manager.
    static GrubsTest::FakeMeshInstance& InstanceOf(const ToyMesh& toy)
    {
        return *static_cast<GrubsTest::FakeMeshInstance*>(toy.GetMesh()->GetMeshInstance());
    }
};

TEST_F(ToyMeshTest, TheModeIsChosenAtTheFirstActivationAndOnlyTheOwnModeMakesAMesh)
{
    MakeWorld();
    Make(MeshToy("Own", "Pot") + MeshToy("Back", "BACKGROUND") + MeshToy("Fore", "FOREGROUND") + MeshToy("Intro", "INTRO"),
         MoodEntry({.name = "Idle"}));
    // Make only reads the definitions. No toy has been activated yet, so the mode is still unset.
    EXPECT_EQ(Mesh("Own").GetMode(), ToyMesh::kMode_None);
    EXPECT_FALSE(Mesh("Own").IsReadyForScript()) << "no mode, not ready";
    // The toys take ToyDef's default background "Menu", so selecting that group is their first
    // activation.
    Toys().SelectToyGroup("Menu");
    const struct
    {
        const char* pszToy;
        int32_t nMode;
        bool bMesh;
    } cases[] = {{"Own", ToyMesh::kMode_Own, true},
                 {"Back", ToyMesh::kMode_Background, false},
                 {"Fore", ToyMesh::kMode_Foreground, false},
                 {"Intro", ToyMesh::kMode_Intro, false}};
    for (const auto& c : cases) {
        ToyMesh& toy = Mesh(c.pszToy);
        EXPECT_EQ(toy.GetMode(), c.nMode) << c.pszToy;
        EXPECT_EQ(toy.GetMesh() != nullptr, c.bMesh) << c.pszToy;
        // The size is the same in all four modes, with or without a mesh.
        EXPECT_EQ(toy.GetDataSize(), 245u);
        // A scene mode shows nothing of its own: visibility is S_OK and always on.
        if (!c.bMesh) {
            EXPECT_EQ(toy.SetVisible(false), S_OK) << c.pszToy;
            EXPECT_TRUE(toy.IsVisible()) << c.pszToy;
        }
    }
    // One request is the baseline for the check after the reactivation below, where a second
    // request would mean the mesh had been loaded again.
    EXPECT_EQ(grm->requests["Pot"], 1);
    EXPECT_EQ(InstanceOf(Mesh("Own")).layers, ToyMesh::kFrontEndLayers);
    EXPECT_EQ(Mesh("Own").SetVisible(false), S_OK);
    EXPECT_FALSE(Mesh("Own").IsVisible());

    // Deactivated the own mesh is hidden and switched off, and kept; the mode stays.
    Mesh("Own").Deactivate(false);
    EXPECT_TRUE(Mesh("Own").GetMesh()->IsDisabled());
    Mesh("Own").Activate(false);
    EXPECT_EQ(Mesh("Own").GetMode(), ToyMesh::kMode_Own);
    EXPECT_EQ(grm->requests["Pot"], 1) << "the mesh is kept across deactivations";
    // The last visibility call was SetVisible(false), so this also shows that activation makes the
    // mesh visible again.
    EXPECT_TRUE(Mesh("Own").IsVisible());
    EXPECT_TRUE(Conditions().empty());
}

TEST_F(ToyMeshTest, TheSceneModesPlayOnTheFrontEndsSceneAndTheIntroWithoutATitleScreenPlaysNothing)
{
    GrubsTest::FakeMeshInstance& scene = MakeWorld();
    Make(MeshToy("Back", "BACKGROUND") + MeshToy("Intro", "INTRO"), MoodEntry({.name = "Idle"}));
    Toys().SelectToyGroup("Menu");
    ToyMesh& back = Mesh("Back");
    back.PlayAnim("Sway");
    EXPECT_FALSE(back.IsReadyForScript()) << "the one-shot clip plays";
    // The fake scene does not end a clip by itself. Counting one play as finished stands for Sway
    // reaching its end, which makes the toy ready again.
    scene.finishedPlays = 1;
    EXPECT_TRUE(back.IsReadyForScript());
    back.PlayLoopingAnim("Bow");
    back.PlayLoopingAnim("Bow");
    back.PlayLoopingAnim("NONE");
    back.SetAnimTimeWeight("Still", 0.5f, 0.25f);
    // Four calls leave three entries: Sway as a one-shot, Bow as a loop, and the stop that "NONE"
    // causes. The second request for Bow adds nothing, because that loop is already running.
    EXPECT_EQ(scene.log, (Strings{"play 1 1.000000", "play 2 1.000000 loop", "stop 2"}))
        << "the looping clip asked for twice starts once";
    // SetAnimTimeWeight sets the pose of clip 0, Still, as time 0.5 and weight 0.25. It leaves no
    // play entry in the log.
    EXPECT_EQ(scene.pose[0], (std::pair<float, float>{0.5f, 0.25f}));

    ToyMesh& intro = Mesh("Intro");
    intro.PlayAnim("Sway");
    intro.PlayLoopingAnim("Bow");
    // Ready straight after PlayAnim, unlike the background toy above: no clip was started, so a
    // script has nothing to wait for.
    EXPECT_TRUE(intro.IsReadyForScript());
    EXPECT_EQ(intro.GetMesh(), nullptr);
    EXPECT_TRUE(Conditions().empty());
}

TEST_F(ToyMeshTest, TheOwnMeshLoopsAClipOnceResetsItsClipsAndIsRemadeOnlyWhenAsked)
{
    MakeWorld();
    Make(MeshToy("Own", "Pot"), MoodEntry({.name = "Idle"}));
    Toys().SelectToyGroup("Menu");
    ToyMesh& own = Mesh("Own");
    // This reference is good only until REMAKEMESH, which replaces the mesh. After that command
    // the test asks the toy for its mesh again.
    BaseMesh& mesh = *own.GetMesh();
    const int32_t nSpin = mesh.GetClipIndex("Spin");
    own.PlayLoopingAnim("Spin");
    own.PlayLoopingAnim("Spin");
    EXPECT_TRUE(mesh.IsAnimPlaying(nSpin));
    // The live data holds the index of the looping clip, and -1 when none loops.
    EXPECT_EQ(own.GetMeshLive().m_LoopingAnim, nSpin);
    own.PlayLoopingAnim("NONE");
    EXPECT_FALSE(mesh.IsAnimPlaying(nSpin));
    EXPECT_EQ(own.GetMeshLive().m_LoopingAnim, -1);

    // A one-shot clip holds the script back, so the reset that follows has a running clip to end.
    own.PlayAnim("Wobble");
    EXPECT_FALSE(own.IsReadyForScript());
    EXPECT_EQ(own.CustomCommand("RESETANIMS", nullptr), S_OK);
    EXPECT_FALSE(mesh.IsAnyAnimPlaying());
    EXPECT_EQ(own.CustomCommand("UpdateLook", nullptr), S_OK) << "no look to follow: nothing changes";
    EXPECT_EQ(own.GetMesh(), &mesh);
    // The answer does not tell whether the mesh was made, since an unknown command such as "Dance"
    // below also gives E_FAIL. The request count does: it goes from 1 to 2.
    EXPECT_EQ(own.CustomCommand("REMAKEMESH", nullptr), E_FAIL);
    EXPECT_EQ(grm->requests["Pot"], 2) << "made again";
    EXPECT_NE(own.GetMesh(), nullptr);
    EXPECT_EQ(own.CustomCommand("Dance", nullptr), E_FAIL);
    EXPECT_TRUE(Conditions().empty());
}

TEST_F(ToyMeshTest, AMeshOnAnotherToyLosesItsPlaceWhileInactiveAndRegainsIt)
{
    GrubsTest::FakeMeshInstance& scene = MakeWorld();
    // The third argument names a toy, not a resource: Lid hangs on the toy Pot, while all three
    // toys use the resource Pot. No toy is called Nobody, so Stray has nothing to hang on.
    Make(MeshToy("Pot", "Pot") + MeshToy("Lid", "Pot", "Pot") + MeshToy("Stray", "Pot", "Nobody"),
         MoodEntry({.name = "Idle"}));
    Toys().SelectToyGroup("Menu");
    ToyMesh& lid = Mesh("Lid");
    GrubsTest::FakeMeshInstance& pot = InstanceOf(Mesh("Pot"));
    // Only Lid is expected here, since Stray found no toy. An ASSERT is used because the next
    // lines index the list.
    ASSERT_EQ(pot.children.size(), 1u);
    EXPECT_EQ(pot.children[0].first, lid.GetMesh()->GetMeshInstance());
    EXPECT_EQ(pot.children[0].second, "Top");
    EXPECT_TRUE(lid.IsAttached());
    EXPECT_FALSE(Mesh("Stray").IsAttached());
    // Both reports come from Stray, one for each lookup of "Nobody".
    EXPECT_EQ(Conditions(), (Strings{"pBase!=NULL && \"There is no toy with that GID\"",
                                     "pBase!=NULL && \"There is no toy with that GID\""}))
        << "its layers and its place looked the toy up";

    lid.Deactivate(false);
    EXPECT_FALSE(lid.IsAttached());
    EXPECT_EQ(InstanceOf(lid).log.back(), "detach from parent");
    lid.Activate(false);
    EXPECT_TRUE(lid.IsAttached());
    // The fake keeps its earlier entry when a child is detached, so 2 counts the attachments made
    // so far and not the children hanging now.
    EXPECT_EQ(pot.children.size(), 2u) << "hung on again";

    // Only an own mesh takes attachments.
    reports.Clear();
    // Make drops the previous toys before it builds new ones, so lid and pot must not be used from
    // here on.
    Make(MeshToy("Back", "BACKGROUND"), MoodEntry({.name = "Idle"}));
    Toys().SelectToyGroup("Menu");
    EXPECT_EQ(Mesh("Back").AttachMeshInstance(&scene, "Top", false), E_FAIL);
    EXPECT_EQ(Conditions(), Strings{"!\"Only valid for local meshes\""});
}

// The looks a team chooses, as resource groups: two stones, a fort and a trinket with its locator.
constexpr const char* kLookGroups = R"(
    StoneA { Type = GraveStone; Gravestone { Name = "A"; Desc = "A"; Resource = "StoneMeshA"; MappedPath = ""; } }
    StoneB { Type = GraveStone; Gravestone { Name = "B"; Desc = "B"; Resource = "StoneMeshB"; MappedPath = ""; } }
    Keep { Type = Fort; Fort { Name = "K"; Desc = "K"; GameName = "FortKeep"; FrontendResource = "KeepMesh"; MappedPath = ""; } }
    Bell { Type = GrubAttachment; Attachment { Name = "B"; Desc = "B"; Resource = "Bell"; Locator = "BellLoc";
        FEToyLocator = "BellLoc"; CoversHead = false; CoversEyes = false; CoversMouth = false; } }
)";

TEST_F(ToyMeshTest, TheWorkingTeamsLooksChooseTheMeshesAndATrinketItsLocator)
{
    MakeWorld();
    // These are the names the looks lead to, registered without clips. The fort's comes from
    // FrontendResource (KeepMesh), not from GameName (FortKeep).
    for (const char* pszMesh : {"StoneMeshA", "StoneMeshB", "KeepMesh", "BellSD"}) grm->resources[pszMesh] = {};
    // The principal player's working team.
    const uint32_t uPeep = 0;
    // The principal set here and the person token used for AddUser must come from the same number,
    // or the toys would not find this team's looks.
    UserMan::SetPrincipal(uPeep);
    UserTeamData team;
    // GetAppearance's result is changed in a local and handed back through SetAppearance. The
    // local is kept, so that later only the gravestone has to be changed.
    UserTeamNames looks = team.GetAppearance();
    looks.GravestoneGID = "StoneA";
    looks.FortGID = "Keep";
    looks.TrinketAttachmentGID = "Bell";
    team.SetAppearance(looks);
    // The team has to be in the cache before the toys are activated, because the first activation
    // picks the meshes from its looks.
    UserDataCache::AddUser(team, UserDataCache::MakePersonToken(uPeep));
    // Built by hand because MeshToy would write the locator "Top", and this toy needs the word
    // TRINKET as both its locator and its resource.
    ToyDef trinket{.name = "Trinket", .type = "Mesh", .locator = "TRINKET", .attachTo = "Stone"};
    trinket.more = " MeshInfo { MeshResource = TRINKET; UseLighting = false; }";
    // The look groups join the toys in the same "Groups" text, so StoneA, Keep and Bell can be
    // found by the names the team holds.
    Make(MeshToy("Stone", "GRAVESTONE") + MeshToy("Fort", "FORT") + ToyEntry(trinket) + kLookGroups,
         MoodEntry({.name = "Idle"}));
    Toys().SelectToyGroup("Menu");

    EXPECT_EQ(grm->requests["StoneMeshA"], 1);
    EXPECT_EQ(grm->requests["KeepMesh"], 1);
    EXPECT_EQ(grm->requests["BellSD"], 1) << "the trinket's name and \"SD\"";
    GrubsTest::FakeMeshInstance& stone = InstanceOf(Mesh("Stone"));
    ASSERT_EQ(stone.children.size(), 1u);
    EXPECT_EQ(stone.children[0].second, "BellLoc") << "the trinket's own locator in place of \"TRINKET\"";

    // Unchanged, "UpdateLook" makes nothing; a changed stone is made again.
    ToyMesh& own = Mesh("Stone");
    BaseMesh* pBefore = own.GetMesh();
    EXPECT_EQ(own.CustomCommand("UpdateLook", nullptr), S_OK);
    EXPECT_EQ(own.GetMesh(), pBefore);
    looks.GravestoneGID = "StoneB";
    // The change goes to the team held in the cache, which is the one the toys look up, and not to
    // the local team.
    UserDataCache::FindTeam(UserDataCache::MakePersonToken(uPeep))->SetAppearance(looks);
    EXPECT_EQ(own.CustomCommand("UpdateLook", nullptr), S_OK);
    // The new resource's count is the evidence of a remake. Comparing mesh pointers would prove
    // less, since a new mesh can be given a freed one's address.
    EXPECT_EQ(grm->requests["StoneMeshB"], 1);
    EXPECT_NE(own.GetMesh(), nullptr);
    EXPECT_EQ(Mesh("Fort").CustomCommand("UpdateLook", nullptr), S_OK);
    EXPECT_EQ(grm->requests["KeepMesh"], 1) << "the fort did not change";

    // The users and the principal are reached through static calls and outlive the fixture, so
    // they are cleared here to keep them from the next test.
    UserDataCache::RemoveAllUsers();
    UserMan::Shutdown();
}

}  // namespace
}  // namespace ToyTest
