// The particle toy over real effect resources: its effect made stopped at the first activation
// and switched by the mood, what deactivation stops, and what it hangs on.

#include "Grubs/FrontEnd/tests/ToyTestFixture.h"
#include "Grubs/tests/ParticleEffectTestSupport.h"

#include "Grubs/FrontEnd/ToyMesh.h"
#include "Grubs/FrontEnd/ToyParticle.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/BaseParticleEffect.h"

namespace ToyTest {
namespace {

using Strings = std::vector<std::string>;

// The resource is quoted, unlike the one of a mesh toy, so that an empty name can be written for a
// toy without an effect.
std::string ParticleToy(const std::string& name, const std::string& resource, const std::string& attachTo = "NOTHING",
                        const std::string& mood = "Idle")
{
    return ToyEntry({.name = name,
                     .type = "Particle",
                     .mood = mood,
                     .more = " ParticleInfo { ParticleResource = \"" + resource + "\"; UseLighting = false; }",
                     .attachTo = attachTo});
}

// Built on the effect resource fixture and not on ToyFixture, so it has its own Make, Frame and
// Conditions. Its Frame updates the toys but not the toy manager itself.
class ToyParticleTest : public GrubsTest::ParticleEffectResourceTest
{
protected:
    void SetUp() override
    {
        ParticleEffectResourceTest::SetUp();
        root = MakeRoot();
        taskMan->SetTime(10000);
        taskManager = new TaskManager();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        // A fixed seed gives each test the same logical random stream.
        taskManager->SeedLogicalRandom(5);
        Property::g_Mode = Property::kMode_Logical;
    }
    void TearDown() override
    {
        // The toys go first, while the task manager and the tree they belong to still exist; the
        // base fixture is torn down last.
        scope.reset();
        taskManager = nullptr;
        root = nullptr;
        ParticleEffectResourceTest::TearDown();
    }

    // Meant to be called once per test: the new scope is built before the assignment releases an
    // old one, so a second call would have two alive together.
    void Make(const std::string& toys, const std::string& moods)
    {
        scope = std::make_unique<GrubsTest::ToyScope>("Groups {\n" + toys + moods + "}", GrubsTest::ToyScope::kFrontEnd);
        Property::g_Mode = Property::kMode_Logical;
    }
    template <class T = ToyParticle>
    T& Toy(const char* pszName) const
    {
        return *scope->Find<T>(pszName);
    }
    // The clock moves first, so the toys see the new time. Empty slots and disabled toys are
    // skipped, which means a deactivated toy's script does not run.
    void Frame()
    {
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        for (uint32_t i = 0; i < ToyMan::kMaxToys; ++i)
            if (ToyBase* pToy = ToyMan::GetInstance()->GetToy(i); pToy && !pToy->IsDisabled())
                pToy->LogicalUpdate(taskMan->GetGameClock());
    }
    bool InTree(TaskObject* pObject) const { return taskMan->FindParent(pObject) != nullptr; }
    // The conditions add up until reports.Clear, so a test that compares the whole list has to
    // clear what it has already checked.
    Strings Conditions() const
    {
        Strings out;
        for (const auto& e : reports.Entries()) out.push_back(e.condition);
        return out;
    }

    QelAssertCapture reports;
    QelPtr<GrubsTest::Recorder> root;
    QelPtr<TaskManager> taskManager;
    std::unique_ptr<GrubsTest::ToyScope> scope;
};

TEST_F(ToyParticleTest, TheEffectIsMadeStoppedAtTheFirstActivationAndTheMoodSwitchesIt)
{
    // Smoker's mood starts the effect and Dud has an empty resource name, so one test covers both
    // a toy with an effect and a toy without one.
    Make(ParticleToy("Smoker", "Smoke", "NOTHING", "Puff") + ParticleToy("Dud", ""),
         MoodEntry({.name = "Puff", .start = {"Do = StartParticle"}}) + MoodEntry({.name = "Idle"}));
    ToyParticle& smoker = Toy("Smoker");
    ToyParticle& dud = Toy("Dud");
    EXPECT_EQ(smoker.GetDataSize(), 209u);
    EXPECT_EQ(smoker.GetEffect(), nullptr) << "nothing is made before the first activation";

    ToyMan::GetInstance()->SelectToyGroup("Menu");
    ASSERT_NE(smoker.GetEffect(), nullptr);
    BaseParticleEffect& effect = *smoker.GetEffect();
    EXPECT_TRUE(InTree(&effect));
    // Selecting the group activates the toy but does not run its mood script. StartParticle comes
    // with the first Frame.
    EXPECT_FALSE(smoker.IsVisible()) << "a new effect starts stopped";
    EXPECT_TRUE(smoker.IsReadyForScript());
    // Without a resource there is never an effect: never ready, and switching it answers S_OK.
    EXPECT_EQ(dud.GetEffect(), nullptr);
    EXPECT_FALSE(dud.IsReadyForScript());
    EXPECT_EQ(dud.SetVisible(true), S_OK);

    Frame();
    EXPECT_TRUE(smoker.IsVisible()) << "StartParticle plays it";
    EXPECT_FALSE(smoker.IsReadyForScript()) << "the script waits while it emits";

    // Off only switches the effect's task off; a stop stops it too. The effect is kept.
    smoker.Deactivate(false);
    // Disabled and active are separate states here: after Deactivate(false) the effect is off but
    // still counts as playing, so activating the toy lets it go on.
    EXPECT_TRUE(effect.IsDisabled());
    EXPECT_TRUE(effect.IsEffectActive());
    smoker.Activate(false);
    EXPECT_FALSE(effect.IsDisabled());
    EXPECT_EQ(smoker.GetEffect(), &effect);
    smoker.Deactivate(true);
    EXPECT_FALSE(effect.IsEffectActive());
    EXPECT_TRUE(Conditions().empty());

    // The toy manager's end takes the effect out of the tree with the toy.
    ToyMan::Kill();
    // Only the address is used for this lookup. The toys are gone after Kill, so nothing may be
    // read through effect, smoker or dud any more.
    EXPECT_FALSE(InTree(&effect));
}

TEST_F(ToyParticleTest, ItHangsOnlyOnWhatItsDefinitionNamesAndNothingHangsOnIt)
{
    // The four particle toys cover a mesh toy, nothing, a name no toy has, and the word
    // BACKGROUND. Pot is a mesh toy that uses the same Sparks resource as the effects.
    Make(ToyEntry({.name = "Pot", .type = "Mesh", .more = " MeshInfo { MeshResource = Sparks; UseLighting = false; }"}) +
             ParticleToy("OnPot", "Sparks", "Pot") + ParticleToy("Loose", "Sparks") +
             ParticleToy("Lost", "Sparks", "Nobody") + ParticleToy("Scene", "Sparks", "BACKGROUND"),
         MoodEntry({.name = "Idle"}));
    ToyMan::GetInstance()->SelectToyGroup("Menu");
    const struct
    {
        const char* pszToy;
        bool bAttached;
    } cases[] = {{"OnPot", true}, {"Loose", false}, {"Lost", false}, {"Scene", true}};
    for (const auto& c : cases) EXPECT_EQ(Toy(c.pszToy).IsAttached(), c.bAttached) << c.pszToy;
    EXPECT_NE(Toy<ToyMesh>("Pot").GetMesh()->GetMeshInstance(), nullptr) << "the effect went onto a made mesh";
    // Only Lost is reported, and once; "NOTHING" and "BACKGROUND" are not looked up as toy names.
    EXPECT_EQ(Conditions(), Strings{"pBase!=NULL && \"There is no toy with that GID\""});

    // Taken off while inactive, hung on again by "REATTACH"; other commands are refused.
    ToyParticle& scene = Toy("Scene");
    scene.Deactivate(false);
    EXPECT_FALSE(scene.IsAttached());
    // The toy is still inactive here: the command hangs the effect on again without activating the
    // toy.
    EXPECT_EQ(scene.CustomCommand("REATTACH", nullptr), S_OK);
    EXPECT_TRUE(scene.IsAttached());
    EXPECT_EQ(scene.CustomCommand("UpdateLook", nullptr), E_FAIL);

    reports.Clear();
    BaseMesh& pot = *Toy<ToyMesh>("Pot").GetMesh();
    EXPECT_EQ(scene.AttachMesh(&pot, "", false), E_FAIL);
    EXPECT_EQ(scene.AttachParticle(Toy("Loose").GetEffect(), "", false), E_FAIL);
    // AttachTo answers S_OK and reports nothing, so the two reports below belong to AttachMesh and
    // AttachParticle, which refuse with E_FAIL.
    EXPECT_EQ(scene.AttachTo(&Toy<ToyMesh>("Pot"), ""), S_OK);
    EXPECT_EQ(Conditions(), (Strings{"!\"You can not attach to paricles in the toy system\"",
                                     "!\"You can not attach to paricles in the toy system\""}));
}

}  // namespace
}  // namespace ToyTest
