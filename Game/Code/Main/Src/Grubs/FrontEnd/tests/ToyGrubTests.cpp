// The creature toy and its poser on test meshes: the electrocution's timing on the game clock, the
// extra looping clip, attachments onto the creature, the saved run; the shared creature table,
// where the creature hangs, and what the script sends.

#include "Grubs/FrontEnd/tests/ToyTestFixture.h"

#include "Grubs/FrontEnd/ToyGrub.h"
#include "Grubs/FrontEnd/ToyGrubPoser.h"
#include "Grubs/Game/Trackable.h"

namespace ToyTest {
namespace {

using Strings = std::vector<std::string>;

// A single creature class with two meshes, the normal body and the one shown during an
// electrocution. Having just one class matters to the table tests, where a second creature already
// exceeds the number of classes.
constexpr const char* kClasses =
    "Grub { Type = GrubClass; GrubClass { Name = Grub; Desc = D; MeshResource = GrubMesh; "
    "ElectrocutedMeshResource = GrubZap; ShortName = SD; EyeLevel = 5; } }\n";

// With the default "NOTHING" the creature hangs on no other object. Any other name is looked up as
// a toy, and "Seat" is the locator it is then attached at.
std::string CreatureToy(const std::string& name, const std::string& attachTo = "NOTHING",
                        const std::string& mood = "Idle")
{
    return ToyEntry({.name = name,
                     .type = "Grub",
                     .locator = "Seat",
                     .mood = mood,
                     .more = " Grub { GrubGID = Grub; HeadGID = DEFAULT; EyesGID = DEFAULT; MouthGID = DEFAULT; "
                             "TrinketGID = DEFAULT; UseLighting = true; }",
                     .attachTo = attachTo});
}

// Gives the tests fake meshes that record what is done to them, so poses, clip orders and
// attachments can be read back directly.
class ToyGrubTest : public ToyFixture
{
protected:
    // The front-end scene, the creature mesh (its last clip "Electrocuted", 0.95 s) and the
    // electrocution mesh with its own "Electrocuted" clip.
    GrubsTest::FakeMeshInstance& MakeWorld()
    {
        GrubsTest::FakeMeshInstance& scene = MakeScene({});
        // The order of the clips is their number: Base 0, Wave 1, Shrug 2, Electrocuted 3. The
        // tests rely on it in pose[3], "play 1" and "play 2", so a new clip put in between would
        // shift them.
        grm->resources["GrubMesh"] = {{"Base", 1.0f}, {"Wave", 1.0f}, {"Shrug", 0.5f}, {"Electrocuted", 0.95f}};
        grm->resources["GrubZap"] = {{"Electrocuted", 0.95f}};
        grm->descriptors["GrubMesh"] = new GrubsTest::FakeDescriptor;
        grm->descriptors["GrubZap"] = new GrubsTest::FakeDescriptor;
        return scene;
    }
    ToyGrub& Creature(const char* pszName) const { return *Find<ToyGrub>(pszName); }
    static GrubsTest::FakeMeshInstance& MeshOf(const ToyGrubPoser& poser)
    {
        // The inner cast gets the plain interface pointer and the outer one the fake behind it.
        // This holds because MakeWorld is called first and the meshes come from its fake
        // resources; the poser must already have its mesh, as the result is dereferenced.
        return *static_cast<GrubsTest::FakeMeshInstance*>(static_cast<IXMeshInstance*>(poser.GetMeshInstance()));
    }
    static GrubsTest::FakeMeshInstance& ZapOf(const ToyGrubPoser& poser)
    {
        return *static_cast<GrubsTest::FakeMeshInstance*>(static_cast<IXMeshInstance*>(poser.GetCompanionMesh()));
    }
    // Reports of the core's missing mesh parts are not this test's matter.
    Strings ToyConditions() const
    {
        // Reports are dropped by the words "pShader" and "Blend", so a message that a test wants
        // to check must contain neither.
        Strings out;
        for (const std::string& condition : Conditions())
            if (condition.find("pShader") == std::string::npos && condition.find("Blend") == std::string::npos)
                out.push_back(condition);
        return out;
    }
};

TEST_F(ToyGrubTest, AnElectrocutionStartsAtTheNextStepAndEndsAfterItsClipEvenFromGameTimeZero)
{
    MakeWorld();
    Make(CreatureToy("Bud"), MoodEntry({.name = "Idle"}) + kClasses);
    Toys().SelectToyGroup("Menu");
    ToyGrubPoser& poser = *Creature("Bud").GetPoser();
    // The clip's 0.95 seconds counted in milliseconds of the game clock.
    EXPECT_EQ(poser.GetElectrocutionLength(), 950u);
    GrubsTest::FakeMeshInstance& body = MeshOf(poser);
    GrubsTest::FakeMeshInstance& zap = ZapOf(poser);

    // Asked for at game time 0: pending until the step, then running from 0.
    poser.StartElectrocution();
    // Busy from the request on, though the electrocution itself begins with the first step.
    EXPECT_TRUE(poser.IsBusy());
    const struct
    {
        uint32_t uTime;
        bool bRunning;
        float fPosedTime;
        float fWeight;
    } steps[] = {{0, true, 0.0f, 1.0f}, {500, true, 0.5f, 1.0f}, {950, true, 0.95f, 1.0f}, {951, false, 0.0f, 0.0f}};
    // The posed time is the game time since the start, in seconds: 500 gives 0.5. The end is
    // inclusive, so 950 still shows the last pose at full weight and 951 takes the weight away.
    // Starting at 0 also shows that a start time of zero is not mistaken for no start.
    for (const auto& s : steps) {
        poser.Step(s.uTime);
        EXPECT_EQ(poser.IsElectrocuting(), s.bRunning) << s.uTime;
        EXPECT_EQ(body.pose[3], (std::pair<float, float>{s.fPosedTime, s.fWeight})) << s.uTime;
        // The same clip is number 3 on the body but number 0 on the electrocution mesh, where it
        // stands alone. Both are posed with the same time, and the second mesh is active just
        // while the clip runs.
        EXPECT_EQ(zap.pose[0], (std::pair<float, float>{s.fPosedTime, s.fWeight})) << s.uTime;
        EXPECT_EQ(zap.placement.active, s.bRunning) << s.uTime;
    }
    EXPECT_FALSE(poser.IsBusy());
}

TEST_F(ToyGrubTest, TheExtraClipPlaysOnceAndTheRunKeepsItWithTheClassAndTheElectrocution)
{
    MakeWorld();
    Make(CreatureToy("Bud"), MoodEntry({.name = "Idle"}) + kClasses);
    Toys().SelectToyGroup("Menu");
    ToyGrubPoser& poser = *Creature("Bud").GetPoser();
    GrubsTest::FakeMeshInstance& body = MeshOf(poser);
    // Drops what was logged while the creature was set up, so the log can be compared as a whole
    // below.
    body.log.clear();
    EXPECT_EQ(poser.PlayExtraAnim("Wave"), S_OK);
    EXPECT_EQ(poser.PlayExtraAnim("Wave"), S_OK);
    EXPECT_EQ(poser.GetToyPoserLive().m_ExtraAnim, 1);
    // "NONE", an empty name and null all mean no extra clip. The first one stops Wave; the other
    // two find nothing playing and log nothing. The cast gives the list a single element type,
    // which a bare nullptr would prevent.
    for (const char* pszStop : {"NONE", "", static_cast<const char*>(nullptr)}) EXPECT_EQ(poser.PlayExtraAnim(pszStop), S_OK);
    EXPECT_EQ(body.log, (Strings{"play 1 1.000000 loop", "stop 1"})) << "asked twice, played once; each stop only stops";
    EXPECT_EQ(poser.PlayExtraAnim("Dance"), E_FAIL) << "no such clip";

    // The run: saved with the clip and a pending electrocution, changed, restored.
    poser.PlayExtraAnim("Shrug");
    // Not stepped before saving, so the saved state is pending rather than running.
    poser.StartElectrocution();
    std::vector<uint8_t> saved(poser.GetDataSize());
    poser.SaveLiveData(saved.data());
    // Pins the size of the saved block, so a field added to or taken from the live data shows up
    // here.
    EXPECT_EQ(saved.size(), 497u);
    // Clip and electrocution are both moved away from their saved state, so that the restore has
    // something to undo.
    poser.PlayExtraAnim("NONE");
    poser.Step(taskMan->GetGameClock());
    poser.RestoreLiveData(saved.data());
    // Restoring brings back the data; this second call brings the mesh into line with it, which is
    // where Shrug, clip 2, is started again.
    poser.OnPostRestore();
    EXPECT_STREQ(poser.GetClassName(), "Grub");
    EXPECT_EQ(poser.GetToyPoserLive().m_ExtraAnim, 2);
    EXPECT_EQ(poser.GetToyPoserLive().m_ElectrocutionFlags, ToyGrubPoserLive::kFlag_Pending);
    EXPECT_EQ(body.log.back(), "play 2 1.000000 loop") << "the restored clip plays again";

    // A restored clip the mesh does not have is none.
    std::vector<uint8_t> damaged = saved;
    // The mesh has clips 0 to 3, so 40 is out of range. It is written over the clip number, which
    // lies 4 bytes into the saved block.
    const int32_t nNoClip = 40;
    std::memcpy(damaged.data() + 4, &nNoClip, sizeof nNoClip);
    poser.RestoreLiveData(damaged.data());
    reports.Clear();
    poser.OnPostRestore();
    // The bad number is reported and replaced by -1, which stands for no extra clip.
    EXPECT_EQ(poser.GetToyPoserLive().m_ExtraAnim, -1);
    EXPECT_EQ(ToyConditions(),
              Strings{"m_Ld.m_iExtraAnim<GetAnimCount() && \"The extra animation is no clip of the creature\""});
}

TEST_F(ToyGrubTest, ACreatureTakesThingsOntoItsMeshAndSharesShadersOnlyWhereBothAllowIt)
{
    MakeWorld();
    Make(CreatureToy("Bud"), MoodEntry({.name = "Idle"}) + kClasses);
    Toys().SelectToyGroup("Menu");
    ToyGrub& bud = Creature("Bud");
    GrubsTest::FakeMeshInstance& body = MeshOf(*bud.GetPoser());
    const QelPtr<GrubsTest::FakeMeshInstance> hat = new GrubsTest::FakeMeshInstance;
    reports.Clear();
    // The result tells whether the shaders are shared, not whether the mesh was attached: it fails
    // here, and yet the hat is found among the body's children.
    EXPECT_EQ(bud.AttachMeshInstance(hat, "Head", true), E_FAIL) << "the creature's mesh does not share";
    ASSERT_FALSE(body.children.empty());
    EXPECT_EQ(body.children.back().first, hat.operator->()) << "but the hat is on";
    body.bLighting = true;
    hat->bLighting = true;
    // Now that both meshes have lighting on, the same call succeeds and the hat takes its light
    // scope from the body.
    EXPECT_EQ(bud.AttachMeshInstance(hat, "Head", true), S_OK);
    EXPECT_EQ(hat->lightScopeFrom, &body);
    EXPECT_EQ(bud.AttachMeshInstance(nullptr, "Head", false), E_FAIL);
    EXPECT_EQ(ToyConditions(), Strings{"!\"No mesh yet\""});
}

TEST_F(ToyGrubTest, CreaturesShareTheTableByClassAndAToyBeyondTheClassesStillGetsOne)
{
    MakeWorld();
    Make(CreatureToy("A") + CreatureToy("B") + CreatureToy("C"), MoodEntry({.name = "Idle"}) + kClasses);
    ToyGrub& a = Creature("A");
    ToyGrub& b = Creature("B");
    ToyGrub& c = Creature("C");
    // Activated one by one without selecting a group, so the order in which the records are taken
    // is fixed: A gets record 0.
    a.Activate(false);
    b.Activate(false);
    c.Activate(false);
    EXPECT_EQ(ToyGrub::GetCreatureCount(), 3u);
    EXPECT_NE(a.GetPoser(), b.GetPoser());
    EXPECT_NE(b.GetPoser(), c.GetPoser());
    const std::string kMore =
        "c_TotalGrubClasses>c_ToyGrubData.size() && \"We are trying to create more grubs than there are classes\"";
    // Three creatures of one class take three records; the second and the third are each reported
    // but still get a poser of their own.
    EXPECT_EQ(ToyConditions(), (Strings{kMore, kMore})) << "one class: every record past the first is reported";

    // A record given back is taken by the next toy of its class, poser and all.
    ToyGrubPoser* pFirst = a.GetPoser();
    // Giving the record back disables its poser and clears the toy's pointer to it, but the poser
    // stays in the table for the next taker.
    a.Deactivate(false);
    EXPECT_FALSE(ToyGrub::IsCreatureInUse(0));
    EXPECT_TRUE(pFirst->IsDisabled());
    EXPECT_EQ(a.GetPoser(), nullptr);
    reports.Clear();
    // Record 0 is free and of the right class, so it is reused: the count stays at 3 and nothing
    // is reported.
    a.Activate(false);
    EXPECT_EQ(a.GetPoser(), pFirst);
    EXPECT_FALSE(pFirst->IsDisabled());
    EXPECT_EQ(ToyGrub::GetCreatureCount(), 3u);
    EXPECT_TRUE(ToyConditions().empty());

    // The manager's end releases the table and takes the posers out of the tree.
    ToyMan::Kill();
    EXPECT_EQ(ToyGrub::GetCreatureCount(), 0u);
    EXPECT_EQ(taskMan->FindParent(pFirst), nullptr);
}

TEST_F(ToyGrubTest, ACreatureHangsOnTheSceneUnlessItNamesNothingAndTheScriptsOrdersReachTheCore)
{
    GrubsTest::FakeMeshInstance& scene = MakeWorld();
    // "Nobody" is the name of no toy, so Stray is reported and falls back to the scene, while Free
    // asks for "NOTHING" and is attached nowhere. That leaves the scene with one child.
    Make(CreatureToy("Stray", "Nobody") + CreatureToy("Free"), MoodEntry({.name = "Idle"}) + kClasses);
    Toys().SelectToyGroup("Menu");
    ToyGrub& stray = Creature("Stray");
    ToyGrub& free = Creature("Free");
    EXPECT_STREQ(stray.GetLayerName(), ToyGrub::kGrubLayers);
    EXPECT_STREQ(free.GetLayerName(), ToyGrub::kGrubLayers);
    ASSERT_EQ(scene.children.size(), 1u) << "a GID of no toy hangs the creature on the background";
    EXPECT_EQ(scene.children[0].first, stray.GetPoser()->GetMeshInstance());
    EXPECT_EQ(scene.children[0].second, "Seat");
    EXPECT_EQ(ToyConditions(),
              (Strings{"pBase!=NULL && \"There is no toy with that GID\"",
                       "c_TotalGrubClasses>c_ToyGrubData.size() && \"We are trying to create more grubs than there are classes\""}));

    // Gesturing at itself sends nothing; at another toy its handle.
    ToyGrubPoser& poser = *free.GetPoser();
    const TrackableHandle before = poser.GetCoreLive().m_Actor.m_Gesture;
    // A refused gesture leaves the earlier handle in place, whereas "NOTHING" further down
    // succeeds and clears it.
    EXPECT_EQ(free.GestureAt("Free"), E_FAIL);
    EXPECT_EQ(poser.GetCoreLive().m_Actor.m_Gesture, before);
    EXPECT_EQ(free.GestureAt("Stray"), S_OK);
    EXPECT_EQ(poser.GetCoreLive().m_Actor.m_Gesture, stray.GetHandle());
    EXPECT_EQ(free.GestureAt("NOTHING"), S_OK);
    EXPECT_EQ(poser.GetCoreLive().m_Actor.m_Gesture, g_ClearTrackable);

    // The electrocution is the poser's, never an "Anim" order; other clips are.
    free.PlayAnim("Electrocuted");
    // The name "Electrocuted" is diverted to the poser, so the actor's animation stays unset. The
    // script is held back at once, but the electrocution runs from the next frame.
    EXPECT_EQ(poser.GetCoreLive().m_Actor.m_uAnimation, ActorState::kNone);
    EXPECT_FALSE(free.IsReadyForScript());
    Frame();
    EXPECT_TRUE(poser.IsElectrocuting());
    free.PlayAnim("Wave");
    // Ordinary clips reach the core as the number of their name in the dictionary.
    EXPECT_EQ(poser.GetCoreLive().m_Actor.m_uAnimation, static_cast<uint32_t>(Dictionary::FindText("Wave")));
    // Without a team every look slot differs: "UpdateLook" applies the look.
    EXPECT_EQ(free.CustomCommand("UpdateLook", nullptr), S_OK);
    EXPECT_EQ(free.CustomCommand("Dance", nullptr), E_FAIL);
}

}  // namespace
}  // namespace ToyTest
