/*
 * Draws icon and mesh items against a fake renderer and checks what they ask of it. Items are
 * built from records in memory by their own factories, and the first DrawItem is what makes their
 * render instances. An image, clip or uniform set before that draw is therefore held by the item
 * and applied once the instance exists, and several tests look at both sides of that moment. The
 * shared grm counts requests by name and keeps the fake instances for inspection.
 */
#include "Grubs/Gui/tests/GuiRenderTestSupport.h"
#include "Grubs/tests/GuiTextTestSupport.h"

#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"

#include "XS/XImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace GuiTest {
namespace {

using Gui::IconItemImpl;
using Gui::MeshItemImpl;

// The factory must consume the whole record, so a field added to a class's reader has to be added
// to the matching Make function below. The bytes belong to the record's writer, which has to
// outlive this call; the cursor's third field is fixed at false, and both callers write in native
// order.
template <class Item>
Gui::Ref<Item> FromRecord(const Gui::DataFileWriter::Record& Record)
{
    const std::string& Bytes = Record.GetContent();
    Gui::DataCursor Cursor{reinterpret_cast<const uint8_t*>(Bytes.data()), static_cast<uint32_t>(Bytes.size()), false};
    Gui::Ref<Item> Made(Item::Factory(Cursor));
    EXPECT_EQ(Cursor.m_Size, 0u);
    return Made;
}

// An icon 40 x 20 drawn at factors 0.5 and 2, frame 0x102, colour a 255, r 10, g 20, b 30.
Gui::Ref<IconItemImpl> MakeIcon(const char* pszName, uint32_t Flags = kShownActive, const char* pszPrompt = nullptr)
{
    Gui::DataFileWriter Writer(std::endian::native);
    Gui::DataFileWriter::Record& Record = Writer.AddRecord(1);
    Record.U32(Gui::Hash::Of("Icon")).U32(Flags).Byte(255).Byte(255).Float(40.0f).Float(20.0f);
    // Without a prompt the record still needs its text id, so the empty hash is written in its
    // place.
    if (pszPrompt) Record.TextId(pszPrompt);
    else Record.U32(Gui::Hash::kSeed);
    // The name is stored as a length and its characters, with no terminator.
    const uint32_t Length = static_cast<uint32_t>(std::strlen(pszName));
    Record.U32(Length).Bytes(pszName, Length).Float(0.5f).Float(2.0f).U32(0x102).Colour(255, 10, 20, 30);
    return FromRecord<IconItemImpl>(Record);
}

// A mesh item 200 x 100 of model size 2 x 1.
Gui::Ref<MeshItemImpl> MakeMesh(const char* pszName, uint32_t Flags = kShownActive, const char* pszAnim = "")
{
    Gui::DataFileWriter Writer(std::endian::native);
    Gui::DataFileWriter::Record& Record = WriteBase(Writer.AddRecord(1), Gui::Hash::Of("Mesh"), Flags, 200.0f, 100.0f);
    // The model's size comes first, then the mesh name and the clip name, each with its length in
    // front.
    Record.Float(2.0f).Float(1.0f);
    Record.U32(static_cast<uint32_t>(std::strlen(pszName))).Bytes(pszName, std::strlen(pszName));
    Record.U32(static_cast<uint32_t>(std::strlen(pszAnim))).Bytes(pszAnim, std::strlen(pszAnim));
    return FromRecord<MeshItemImpl>(Record);
}

// Looks for an exact line anywhere in the log, so it says nothing about the order of calls.
bool Logged(const GrubsTest::FakeMeshInstance* pInstance, const std::string& Line)
{
    return std::find(pInstance->log.begin(), pInstance->log.end(), Line) != pInstance->log.end();
}

using IconItemTest = RenderItemTest;

TEST_F(IconItemTest, AnIconWithoutANameShowsWhiteInItsColour)
{
    Gui::Ref<IconItemImpl> Icon = MakeIcon("");
    EXPECT_EQ(DrawItem(Icon.Get()), 1);
    ASSERT_EQ(grm->sprites.size(), 1u);
    const GrubsTest::FakeSpriteSetInstance* pSprite = grm->sprites[0];
    // With an empty name the icon falls back to the "white" sprite set, tinted by the record's
    // colour.
    EXPECT_EQ(pSprite->name, "white");
    ASSERT_EQ(pSprite->sprites.size(), 1u);
    // The record's frame 0x102 arrives as 2, its low byte.
    EXPECT_EQ(pSprite->sprites[0].frame, 2u);
    EXPECT_EQ(pSprite->sprites[0].colour.r, 10);
    EXPECT_EQ(pSprite->sprites[0].colour.b, 30);
    EXPECT_TRUE(pSprite->frameUse);
    EXPECT_TRUE(pSprite->placement.active);
    // The item's size times its draw factors: 40 * 0.5 = 20 and 20 * 2 = 40.
    EXPECT_FLOAT_EQ(pSprite->placement.matrix.m[0][0], 20.0f);
    EXPECT_FLOAT_EQ(pSprite->placement.matrix.m[1][1], 40.0f);
    // The renderer draws a sprite its size each way from its centre: the icon is as wide and as
    // high as the matrix's scale (its sprites of size 1 drew the replays' pictures twice over).
    const GrubsTest::FakeSpritePlacement& drawn = pSprite->sprites[0].placement;
    EXPECT_FLOAT_EQ(2.0f * drawn.width * pSprite->placement.matrix.m[0][0], 20.0f);
    EXPECT_FLOAT_EQ(2.0f * drawn.height * pSprite->placement.matrix.m[1][1], 40.0f);
}

TEST_F(IconItemTest, TheSameNameStillRebuilds)
{
    Gui::Ref<IconItemImpl> Icon = MakeIcon("Flag");
    DrawItem(Icon.Get());
    Icon->SetIconName(MakeText("Flag"));
    DrawItem(Icon.Get());
    // Setting a name asks for the sprite set again even if the name is unchanged, which makes two
    // requests.
    EXPECT_EQ(grm->requests["Flag"], 2);
    EXPECT_EQ(grm->sprites[0]->refreshes, 2);  // made, then released
}

TEST_F(IconItemTest, TheNameBecomesThePromptOnlyWhenTheRecordHadOne)
{
    GrubsTest::ScopedTextTable Table({{"HINT", "Pick a flag"}});
    struct Case
    {
        uint32_t flags;
        const char* prompt;
        bool shown;
    };
    // The prompt flag survives only when the record has both the flag and a text. The prompt's
    // text becomes the icon's name in all three cases, replacing "Pick a flag".
    const Case cases[] = {
        {kShownActive | Gui::kBaseFlag_Prompt, "HINT", true},
        {kShownActive | Gui::kBaseFlag_Prompt, nullptr, false},
        {kShownActive, "HINT", false},
    };
    for (const Case& c : cases) {
        Gui::Ref<IconItemImpl> Icon = MakeIcon("Flag", c.flags, c.prompt);
        EXPECT_EQ(Icon->AreAnyFlags(Gui::kBaseFlag_Prompt), c.shown);
        EXPECT_STREQ(Icon->GetPromptText().GetChars(), "Flag");
    }
}

TEST_F(IconItemTest, AnImageBeforeTheFirstDrawWaitsForIt)
{
    QelPtr<XImage> pImage = new XImage();
    pImage->SetFormat(kImageFormat_R8G8B8);
    pImage->SetWidth(2);
    pImage->SetHeight(1);
    ASSERT_TRUE(XSUCCEEDED(pImage->Allocate()));
    // The first byte is marked so that the copy can be recognised; 2 x 1 pixels of three bytes
    // make the 6 bytes expected below.
    pImage->GetWritableData()[0] = 7;

    Gui::Ref<IconItemImpl> Icon = MakeIcon("Flag");
    Icon->SetImage(pImage);
    // Only one image can wait at a time, so a second call before the draw raises the assert, and
    // an image is still pending afterwards.
    Icon->SetImage(pImage);
    EXPECT_TRUE(m_asserts.Saw("m_pImageToSet == 0 && \"Warning last request hasn't yet happened\""));
    EXPECT_TRUE(Icon->HasPendingImage());
    DrawItem(Icon.Get());
    EXPECT_FALSE(Icon->HasPendingImage());
    const GrubsTest::FakeSpriteSetInstance* pSprite = grm->sprites[0];
    EXPECT_EQ(pSprite->image.size(), 6u);
    EXPECT_EQ(pSprite->image[0], 7);
    EXPECT_EQ(pSprite->imageWidth, 2);
    EXPECT_EQ(pSprite->imageFormat, uint32_t(kImageFormat_R8G8B8));
    // A null image is reported by an assert and is not a way to clear the icon.
    Icon->SetImage(nullptr);
    EXPECT_TRUE(m_asserts.Saw("pImageIn != 0"));
}

using MeshItemTest = RenderItemTest;

TEST_F(MeshItemTest, ScalesTheModelToTheItem)
{
    struct Case
    {
        uint32_t flags;
        bool depthScale;
        float x, y, z;
    };
    // Without the aspect flag the scales are 200 / 2 = 100 and 100 / 1 = 100. Keeping the aspect
    // lowers x to 50 and leaves y at 100. Depth stays at scale 1 unless SetDepthScale was called.
    const Case cases[] = {
        {kShownActive | Gui::kMeshFlag_KeepAspect, false, 50.0f, 100.0f, 1.0f},
        {kShownActive, false, 100.0f, 100.0f, 1.0f},
        {kShownActive, true, 100.0f, 100.0f, 100.0f},
    };
    for (const Case& c : cases) {
        Gui::Ref<MeshItemImpl> Mesh = MakeMesh("Crate", c.flags);
        if (c.depthScale) Mesh->SetDepthScale();
        Mesh->SetDepth(5.0f);
        EXPECT_EQ(DrawItem(Mesh.Get()), 1);
        // The instance is made during the draw, so it can only be fetched after DrawItem.
        const XMatrix43f& Matrix = grm->made.back()->placement.matrix;
        EXPECT_FLOAT_EQ(Matrix.m[0][0], c.x);
        EXPECT_FLOAT_EQ(Matrix.m[1][1], c.y);
        EXPECT_FLOAT_EQ(Matrix.m[2][2], c.z);
        EXPECT_FLOAT_EQ(Matrix.m[3][2], 5.0f);  // the depth
        float Position[3] = {};
        EXPECT_EQ(Mesh->GetWorldPosition(Position), S_OK);
        EXPECT_EQ(Position[2], 5.0f);
    }
}

TEST_F(MeshItemTest, AMissingMeshIsNotAskedForAgainUntilItsNameChanges)
{
    Gui::Ref<MeshItemImpl> Mesh = MakeMesh("Nope");
    // The failed load is remembered in a flag, so three draws cost one request and not one per
    // frame.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DrawItem(Mesh.Get()), 0);
    EXPECT_EQ(grm->requests["Nope"], 1);
    EXPECT_TRUE(Mesh->AreAnyFlags(Gui::kMeshFlag_LoadFailed));
    // With no instance and no clip waiting the animation counts as done, so code that waits for it
    // does not hang on a missing mesh.
    EXPECT_TRUE(Mesh->IsAnimDone());
    float Position[3] = {};
    EXPECT_EQ(Mesh->GetWorldPosition(Position), E_FAIL);

    // A new name clears the failure, and the next draw tries to load again.
    Mesh->SetMeshName(MakeText("Crate"));
    EXPECT_EQ(DrawItem(Mesh.Get()), 1);
    EXPECT_FALSE(Mesh->AreAnyFlags(Gui::kMeshFlag_LoadFailed));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(MeshItemTest, ALoadedMeshIsPosedAtBaseAndPlaysDefault)
{
    Gui::Ref<MeshItemImpl> Mesh = MakeMesh("Crate");
    DrawItem(Mesh.Get());
    const GrubsTest::FakeMeshInstance* pInstance = grm->made.back();
    // Slot 0 is posed with both values at 0, and since the record names no clip, "Default" is
    // played in a loop.
    EXPECT_EQ(pInstance->pose.at(0), std::make_pair(0.0f, 0.0f));
    EXPECT_TRUE(Logged(pInstance, "play Default 1.000000 loop"));
    EXPECT_STREQ(Mesh->GetCurrentAnim().GetChars(), "Default");
    EXPECT_FALSE(Mesh->HasPendingAnim());
}

TEST_F(MeshItemTest, AClipSetBeforeTheFirstDrawPlaysOnceTheInstanceExists)
{
    Gui::Ref<MeshItemImpl> Mesh = MakeMesh("Crate");
    Mesh->SetAnim(MakeText("Spin"), false, 2.0f);
    // A clip that is still waiting for the instance counts as not done, unlike the missing mesh
    // above.
    EXPECT_FALSE(Mesh->IsAnimDone());
    DrawItem(Mesh.Get());
    GrubsTest::FakeMeshInstance* pInstance = grm->made.back();
    EXPECT_TRUE(Logged(pInstance, "play Spin 2.000000 once"));
    // The waiting clip takes the place of "Default"; it is not played after it.
    EXPECT_FALSE(Logged(pInstance, "play Default 1.000000 loop"));
    EXPECT_FALSE(Mesh->IsAnimDone());
    // The clip was set to play once, so one finished play is enough to make it done.
    pInstance->finishedPlays = 1;
    EXPECT_TRUE(Mesh->IsAnimDone());

    Mesh->SetPoseClip(2, 0.25f);
    EXPECT_EQ(pInstance->pose.at(2), std::make_pair(0.25f, 1.0f));
    Mesh->StopAnim();
    EXPECT_TRUE(Logged(pInstance, "stop 1"));
}

TEST_F(MeshItemTest, AUniformSetBeforeTheFirstDrawWaitsForIt)
{
    // The fake mesh must know the uniform before the draw that creates the instance.
    grm->meshUniforms = {"Lid.Glow"};
    Gui::Ref<MeshItemImpl> Mesh = MakeMesh("Crate");
    Mesh->SetUniform("Lid", "Glow", 1.0f);
    // The second request raises an assert but still replaces the first, so only 2 reaches the
    // instance.
    Mesh->SetUniform("Lid", "Glow", 2.0f);
    EXPECT_TRUE(m_asserts.Saw("m_pUniformRequest == NULL && \"Previous request is still in progress\""));
    DrawItem(Mesh.Get());
    const GrubsTest::FakeMeshInstance* pInstance = grm->made.back();
    EXPECT_EQ(pInstance->floatUniforms.at("Lid.Glow")->values, std::vector<float>{2.0f});

    // Clears the earlier assert, so what is seen next comes from the call below.
    m_asserts.Clear();
    // The instance exists now, so the call acts at once. No "Box" is known, so it asserts and
    // leaves the value of "Lid" alone.
    Mesh->SetUniform("Box", "Glow", 3.0f);
    EXPECT_TRUE(m_asserts.Saw("pShader"));
    EXPECT_EQ(pInstance->floatUniforms.at("Lid.Glow")->values.size(), 1u);
}

class HeadlessMeshItemTest : public RenderItemTest
{
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp runs, which is where the test's environment is put
        // together.
        bHeadless = true;
        RenderItemTest::SetUp();
    }
};

TEST_F(HeadlessMeshItemTest, NothingIsMadeOrReported)
{
    Gui::Ref<MeshItemImpl> Mesh = MakeMesh("Crate");
    Gui::Ref<IconItemImpl> Icon = MakeIcon("Flag");
    EXPECT_EQ(DrawItem(Mesh.Get()), 0);
    EXPECT_EQ(DrawItem(Icon.Get()), 0);
    // Drawing nothing in headless mode is not a failed load, so the flag stays clear and no assert
    // is raised.
    EXPECT_FALSE(Mesh->AreAnyFlags(Gui::kMeshFlag_LoadFailed));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
}  // namespace GuiTest
