/*
 * Drives animated mesh items through a fake graphical resource manager and checks which meshes
 * they request, how they pose and place them, and which uniforms they write. MakePanel builds an
 * item by writing a binary record and passing it to the item's factory, so the fields written
 * there must follow the order in which the factory reads them. The fixture fills the fake's
 * resources and its prepare hook before an item exists, and the tests then read the outcome from
 * grm->made, grm->requests and the captured asserts. The headless fixture runs the same item
 * without graphics and expects no mesh, no failure flag and no report.
 */
#include "Grubs/Gui/tests/GuiRenderTestSupport.h"

#include "Grubs/FrontEnd/FeAnimMeshImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace GuiTest {
namespace {

constexpr const char* kPanelScale = "FE_Panel.BlueprintscaleColor";
constexpr const char* kCoverFade = "FE_Flat_PanelGlow.FadeNum";

// Strings are stored as a 32-bit length followed by the bare characters, without a terminator:
// "Turn" becomes 4 and then four bytes.
void WriteName(Gui::DataFileWriter::Record& Record, const char* pszName)
{
    const uint32_t Length = static_cast<uint32_t>(std::strlen(pszName));
    Record.U32(Length).Bytes(pszName, Length);
}

// A panel 256 x 128 of model size 1 x 1 posed at "Unfold" 0.5 s and "Turn" 2 s.
Gui::Ref<FeAnimMeshImpl> MakePanel(const char* pszMesh, uint32_t Flags = kShownActive)
{
    Gui::DataFileWriter Writer(std::endian::native);
    Gui::DataFileWriter::Record& Record = WriteBase(Writer.AddRecord(1), Gui::Hash::Of("Panel"), Flags, 256.0f, 128.0f);
    Record.Float(1.0f).Float(1.0f);
    WriteName(Record, pszMesh);
    WriteName(Record, "");
    WriteName(Record, "Unfold");
    WriteName(Record, "Turn");
    Record.Float(0.5f).Float(2.0f);
    // The cursor points straight into this string, so the writer that owns the record has to live
    // until the factory has read it.
    const std::string& Bytes = Record.GetContent();
    Gui::DataCursor Cursor{reinterpret_cast<const uint8_t*>(Bytes.data()), static_cast<uint32_t>(Bytes.size()), false};
    Gui::Ref<FeAnimMeshImpl> Made(FeAnimMeshImpl::Factory(Cursor));
    // Nothing may be left over: a remainder would mean that the fields written above and those the
    // factory reads have drifted apart.
    EXPECT_EQ(Cursor.m_Size, 0u);
    return Made;
}

class FeAnimMeshTest : public RenderItemTest
{
protected:
    void SetUp() override
    {
        RenderItemTest::SetUp();
        // A clip's position in this list is the index under which the fake records its pose, so
        // for "Panel" Base is 0, Unfold 1, Default 2, Turn 3 and Go 4.
        grm->resources["Panel"] = {{"Base", 1.0f}, {"Unfold", 1.0f}, {"Default", 1.0f}, {"Turn", 3.0f}, {"Go", 1.0f}};
        grm->resources["Plain"] = {{"Default", 1.0f}};
        // The cover has no Base clip, which moves Unfold to index 0 and Turn to index 1.
        grm->resources[FeAnimMeshImpl::kCoverMesh] = {{"Unfold", 1.0f}, {"Turn", 3.0f}};
        // Uniforms are given by mesh name. "Plain" gets none, which is what provokes the "pShader"
        // report in the animation name test.
        grm->prepare = [](const std::string& Name, GrubsTest::FakeMeshInstance& Instance) {
            if (Name == "Panel") Instance.vectorUniforms[kPanelScale] = new GrubsTest::FakeUniformVector;
            if (Name == FeAnimMeshImpl::kCoverMesh) Instance.floatUniforms[kCoverFade] = new GrubsTest::FakeUniform;
        };
    }
};

TEST_F(FeAnimMeshTest, ALoadedPanelIsPosedAndScaledToTheItem)
{
    Gui::Ref<FeAnimMeshImpl> Panel = MakePanel("Panel");
    Gui::ChildLayout At = Gui::ChildLayout::Identity();
    At.x = 30.0f;
    // Draw takes the next free order and returns the one after what it used, so one mesh drawn at
    // 4 gives 5.
    EXPECT_EQ(Panel->Draw(4, At), 5);
    const GrubsTest::FakeMeshInstance* pInstance = grm->made.back();
    EXPECT_TRUE(pInstance->placement.active);
    EXPECT_EQ(pInstance->placement.order, 4);
    EXPECT_FLOAT_EQ(pInstance->placement.matrix.m[0][0], 1.0f);  // unscaled by the item's size
    EXPECT_FLOAT_EQ(pInstance->placement.matrix.m[3][0], 30.0f);
    EXPECT_EQ(pInstance->pose.at(1), std::make_pair(0.5f, 1.0f));  // Unfold
    EXPECT_EQ(pInstance->pose.at(3), std::make_pair(2.0f, 1.0f));  // Turn
    EXPECT_EQ(pInstance->pose.at(0), std::make_pair(0.0f, 0.0f));  // Base, weightless
    // The item's 256 x 128 over a model of 1 x 1 arrives as 0.5 and 0.25, that is 256 / 512 and
    // 128 / 512.
    EXPECT_EQ(pInstance->vectorUniforms.at(kPanelScale)->value, (std::vector<float>{0.5f, 0.25f, 1.0f, 1.0f}));
    EXPECT_TRUE(Panel->IsKindOf(Gui::MeshItemImpl::g_TypeId));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(FeAnimMeshTest, GoIsPreferredToDefaultAsTheAnimationName)
{
    const struct
    {
        const char* mesh;
        const char* anim;
    } cases[] = {{"Panel", "Go"}, {"Plain", "Default"}};
    for (const auto& c : cases) {
        Gui::Ref<FeAnimMeshImpl> Panel = MakePanel(c.mesh);
        // Drawn twice so that a report repeated at each draw would raise the count checked after
        // the loop.
        DrawItem(Panel.Get());
        DrawItem(Panel.Get());
        EXPECT_STREQ(Panel->GetAnimationName().GetChars(), c.anim) << c.mesh;
    }
    // "Plain" has no panel shader: reported once for its instance, not at every draw.
    EXPECT_EQ(m_asserts.Count(), 1u);
    EXPECT_TRUE(m_asserts.Saw("pShader"));
}

TEST_F(FeAnimMeshTest, AMissingMeshIsNotAskedForAgainUntilItChanges)
{
    Gui::Ref<FeAnimMeshImpl> Panel = MakePanel("Nope");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DrawItem(Panel.Get()), 0);
    EXPECT_EQ(grm->requests["Nope"], 1);
    // A new name clears the remembered failure, so the next draw asks the manager again.
    Panel->SetMeshName(MakeText("Panel"));
    EXPECT_EQ(DrawItem(Panel.Get()), 1);
    EXPECT_FALSE(Panel->AreAnyFlags(Gui::kMeshFlag_LoadFailed));
}

TEST_F(FeAnimMeshTest, TheCoverIsMadeOnlyForAGlowAndItsFadeSentOnlyForARealChange)
{
    Gui::Ref<FeAnimMeshImpl> Panel = MakePanel("Panel");
    DrawItem(Panel.Get());
    // A glow this close to zero counts as none: DrawGlow hands back the order it was given and
    // requests no cover.
    Panel->SetGlow(0.000005f);
    EXPECT_EQ(Panel->DrawGlow(1, Gui::ChildLayout::Identity()), 1);
    EXPECT_EQ(grm->requests[FeAnimMeshImpl::kCoverMesh], 0);

    Panel->SetGlow(0.5f);
    EXPECT_EQ(Panel->DrawGlow(1, Gui::ChildLayout::Identity()), 2);
    GrubsTest::FakeMeshInstance* pCover = grm->made.back();
    EXPECT_EQ(pCover->placement.order, 1);
    EXPECT_EQ(pCover->pose.at(0), std::make_pair(0.5f, 1.0f));
    EXPECT_EQ(pCover->pose.at(1), std::make_pair(2.0f, 1.0f));

    // The sent lists hold the whole history of writes to the uniform, not just the latest value,
    // so an unwanted repeat shows up as an extra element.
    const struct
    {
        float glow;
        std::vector<float> sent;
    } steps[] = {
        {0.500005f, {0.5f}},  // within the step: not sent again
        {0.6f, {0.5f, 0.6f}},
        {0.6f, {0.5f, 0.6f}},
    };
    for (const auto& s : steps) {
        Panel->SetGlow(s.glow);
        Panel->DrawGlow(1, Gui::ChildLayout::Identity());
        EXPECT_EQ(pCover->floatUniforms.at(kCoverFade)->values, s.sent) << s.glow;
    }
    EXPECT_EQ(grm->requests[FeAnimMeshImpl::kCoverMesh], 1);
}

TEST_F(FeAnimMeshTest, HidingReleasesBothMeshesAndShowingMakesThemAgain)
{
    Gui::Ref<FeAnimMeshImpl> Panel = MakePanel("Panel");
    Panel->SetGlow(0.75f);
    DrawItem(Panel.Get());
    Panel->DrawGlow(1, Gui::ChildLayout::Identity());
    // The first argument of SetFlags adds flags and the second removes them, so this hides the
    // item.
    Panel->SetFlags(0, Gui::kBaseFlag_Shown);
    EXPECT_EQ(DrawItem(Panel.Get()), 0);
    EXPECT_EQ(Panel->DrawGlow(1, Gui::ChildLayout::Identity()), 1);
    EXPECT_FALSE(Panel->IsLoaded());
    for (const auto& pInstance : grm->made) {
        // The reference is added first so that Release can report the count without destroying the
        // instance.
        pInstance->AddRef();
        EXPECT_EQ(pInstance->Release(), 1u);  // only the double holds it
    }

    Panel->SetFlags(Gui::kBaseFlag_Shown, 0);
    EXPECT_EQ(DrawItem(Panel.Get()), 1);
    EXPECT_EQ(Panel->DrawGlow(1, Gui::ChildLayout::Identity()), 2);
    EXPECT_EQ(grm->requests["Panel"], 2);
    EXPECT_EQ(grm->requests[FeAnimMeshImpl::kCoverMesh], 2);
    // The new cover is told the glow the item already had.
    EXPECT_EQ(grm->made.back()->floatUniforms.at(kCoverFade)->values, std::vector<float>{0.75f});
}

TEST_F(FeAnimMeshTest, AFailedCoverIsNeverAskedForAgain)
{
    grm->resources.erase(FeAnimMeshImpl::kCoverMesh);
    Gui::Ref<FeAnimMeshImpl> Panel = MakePanel("Panel");
    Panel->SetGlow(1.0f);
    DrawItem(Panel.Get());
    // Without a cover the order comes back unchanged at each draw, and the single request below
    // shows that the failure is remembered.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Panel->DrawGlow(1, Gui::ChildLayout::Identity()), 1);
    EXPECT_EQ(grm->requests[FeAnimMeshImpl::kCoverMesh], 1);
}

TEST_F(FeAnimMeshTest, MadeInCodeItIsReportedAndKeepsEmptyClips)
{
    Gui::Ref<FeAnimMeshImpl> Panel(new FeAnimMeshImpl);
    EXPECT_TRUE(m_asserts.Saw("false && \"do you really want to create this kind of object on the fly?\""));
    // An item made in code has not read the flags that MakePanel puts in its record, so they are
    // set here before drawing.
    Panel->SetFlags(kShownActive, 0);
    Panel->SetMeshName(MakeText("Panel"));
    EXPECT_EQ(DrawItem(Panel.Get()), 1);
    EXPECT_TRUE(grm->made.back()->pose.count(0) == 1 && grm->made.back()->pose.size() == 1u);  // Base only
}

class HeadlessFeAnimMeshTest : public RenderItemTest
{
protected:
    void SetUp() override
    {
        // Set before the base set-up so that it is already in force while that runs.
        bHeadless = true;
        RenderItemTest::SetUp();
    }
};

TEST_F(HeadlessFeAnimMeshTest, NothingIsMadeOrReported)
{
    Gui::Ref<FeAnimMeshImpl> Panel = MakePanel("Panel");
    Panel->SetGlow(1.0f);
    EXPECT_EQ(DrawItem(Panel.Get()), 0);
    EXPECT_EQ(Panel->DrawGlow(1, Gui::ChildLayout::Identity()), 1);
    // Making nothing for lack of graphics is kept apart from a failed load, so the failure flag
    // stays clear.
    EXPECT_FALSE(Panel->AreAnyFlags(Gui::kMeshFlag_LoadFailed));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
}  // namespace GuiTest
