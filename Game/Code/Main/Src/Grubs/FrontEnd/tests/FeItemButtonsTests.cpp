// The item, audio and mission buttons on records written in code: the item's swing and its box's
// tint, the volume segments' meshes and the part under each user's pointer, and the mission
// button's style table, its shared look over its entry boxes, its rig and its activation.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/FrontEnd/FeAudioButton.h"
#include "Grubs/FrontEnd/FeGrubOpButtonImpl.h"
#include "Grubs/FrontEnd/FeItemButton.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"

#include "XBase/QelmoImpl.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace FeTest {
// Named: the unity build joins this file with the other button tests.
namespace ItemButtonsTest {

using Record = Gui::DataFileWriter::Record;
using Children = std::vector<std::function<void(Record&)>>;

// Writes the fields that open each item in these records, in a fixed order: name hash, flags, two
// full bytes, width, height and one more hash. The records are plain sequences without field
// names, so a field left out or of another width would shift the ones after it.
void Base(Record& record, const char* pszName, uint32_t uFlags, float fWidth = 100.0f, float fHeight = 40.0f)
{
    record.U32(H(pszName)).U32(uFlags).Byte(255).Byte(255).Float(fWidth).Float(fHeight).U32(Gui::Hash::kSeed);
}

// A string goes in as its byte count and then its bytes, with no terminator: "Crate" becomes 5 and
// five bytes.
void Name(Record& record, const std::string& name)
{
    record.U32(static_cast<uint32_t>(name.size())).Bytes(name.data(), name.size());
}

// Two children come out as 2, the first child's record, the second's, then 0. The closing zero
// stands where a list with placed children gives the number of positions that follow.
void List(Record& record, const Children& children)
{
    record.U32(static_cast<uint32_t>(children.size()));
    for (const auto& child : children) child(record);
    record.U32(0);
}

// Nothing is written until the returned function runs. It keeps copies of the two pointers, not of
// the characters, so the strings must live until the record has been written.
std::function<void(Record&)> Mesh(const char* pszName, const char* pszMesh)
{
    return [=](Record& record) {
        record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        Base(record, pszName, 0x3);
        record.Float(1.0f).Float(1.0f);
        Name(record, pszMesh);
        Name(record, "");
    };
}

// An entry holding its box mesh.
std::function<void(Record&)> Entry(const char* pszName, const char* pszMesh)
{
    // The inner mesh writer is made only when this one runs, so the mesh name must still be valid
    // by then, as with Mesh.
    return [=](Record& record) {
        record.U32(Gui::GridItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        Base(record, pszName, 0x3);
        List(record, {Mesh("BoxButton", pszMesh)});
    };
}

// Each test writes its panel as a record, opens it under the GUI root grid and then works on the
// one button inside it. Meshes come from a fake resource manager, whose instances keep the
// colours, uniform values and plays that the tests read back.
class FeItemButtonsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // The three animations that the rig test expects by name.
        grm->resources["ButtonLocator"] = {{"Start", 0.5f}, {"Idle", 1.0f}, {"End", 0.5f}};
        for (const char* pszMesh : {"FE_Button_001", "FE_Arrow_Small", "FE_Unknown", "FE_VolumeSegment", "Crate", "FE_Box"})
            grm->resources[pszMesh] = {};
        // A uniform is listed as its material, a dot and its own name. The style test builds the
        // same strings to look its values up.
        grm->meshUniforms = {"FE_Button.Normal_highlightNum", "FE_Arrow.Normal_highlightNum"};
        // Registered under the class id once it is filled, so that code asking Qelmo for the
        // resource manager gets this fake.
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    }
    void TearDown() override
    {
        // Undone in the reverse order of the setup: the items go first, while the resource manager
        // is still registered, and the base's part comes last.
        button = Gui::Ref<Gui::GridItemImpl>();
        panel = Gui::Ref<Gui::GridItemImpl>();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
        FrontEndTest::TearDown();
    }

    // A panel holding one button "Button" of the type, its record's fields written by the caller.
    void AddPanel(const char* pszPanel, uint32_t uType, const Children& children, const std::function<void(Record&)>& fields)
    {
        // This only writes the record. Tests that need several panels call it for each of them
        // before the single Start.
        Record& record = writer.AddItem(H(pszPanel), Gui::GridItemImpl::g_TypeId);
        Base(record, pszPanel, 0x7, 400.0f, 200.0f);
        // The 1 is the panel's child count, followed by the button's type and its record.
        record.U32(1).U32(uType).U32(Gui::Hash::kSeed);
        Base(record, "Button", 0x7, 120.0f, 60.0f);
        List(record, children);
        // Passing nullptr gives an empty function, so nothing is added after the child list. The
        // mission button tests use this.
        if (fields) fields(record);
        // Closes the panel's own child list, as in List, so it has to follow the button's last
        // field.
        record.U32(0);
    }
    // The panel made under the GUI root grid (the one before it taken away).
    void Open(const char* pszPanel)
    {
        // The old panel is taken out of the grid before Create puts the new one in the same
        // reference.
        if (panel) FeGetGuiRootGrid().RemoveChild(panel);
        button = Gui::Ref<Gui::GridItemImpl>();
        // LogPanel is the panel's handler, so events that the button passes up end in the call
        // log.
        Gui::BaseItem::Create(&LogPanel, panel, H(pszPanel));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(panel);
        FeGetGuiRootGrid().AddChild(panel);
        button = Gui::Ref<Gui::GridItemImpl>(panel.GetChildById(H("Button")));
        ASSERT_TRUE(button);
        // Calls and sounds made by the opening are dropped, so a test sees just what it causes
        // itself.
        CallLog().clear();
        sound->TakeOneShots();
    }
    void Make(uint32_t uType, const Children& children, const std::function<void(Record&)>& fields)
    {
        AddPanel("Panel", uType, children, fields);
        Start();
        Open("Panel");
    }
    static bool LogPanel(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
    {
        // Pump events are kept out of the log, which leaves the events a test waits for, such as
        // "panel 30". The false returned below marks the event as not handled.
        if (pEvent->GetKind() != Gui::kEvent_Pump) LogCall("panel " + std::to_string(pEvent->GetKind()));
        return false;
    }
    bool Send(int32_t nKind, int32_t nUser = 0)
    {
        // The event goes straight to the button, without the GUI's own routing, and lives only for
        // this call.
        Gui::UserEventImpl event(nKind, button.Get(), nUser);
        return button->HandleEvent(&event);
    }
    void Draw() { panel->Draw(0, Gui::ChildLayout::Identity()); }
    std::string MeshOf(const std::string& path) const
    {
        return Gui::Ref<Gui::MeshItemImpl>(button.FindPath(path.c_str())).GetMeshName().GetChars();
    }
    GrubsTest::FakeMeshInstance* InstanceOf(const char* pszPath) const
    {
        // Gives null for a path that finds no item. The cast to the fake holds because the
        // registered manager is the fake one.
        auto* pMesh = static_cast<Gui::MeshItemImpl*>(button.FindPath(pszPath).Get());
        return pMesh ? static_cast<GrubsTest::FakeMeshInstance*>(pMesh->GetInstance()) : nullptr;
    }

    // The framework builds a new fixture for each test, so resources or bounds changed in one test
    // do not reach the next.
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    Gui::Ref<Gui::GridItemImpl> panel;
    Gui::Ref<Gui::GridItemImpl> button;
};

// ---- The item button ------------------------------------------------------------------------

void ItemFields(Record& record)
{
    // A value that is easy to recognise, read back through GetItemValue.
    record.U32(42);
}

TEST_F(FeItemButtonsTest, TheItemSwingsWhileFocusedAndTheBoxTintFollowsTheFocus)
{
    // The record names the type by the hash of its class name, while the object it makes answers
    // GetTypeId with its base's id.
    Make(Gui::Hash::Of("FeItemButton"), {Mesh("Item", "Crate"), Mesh("Box", "FE_Box")}, &ItemFields);
    auto* pItem = static_cast<FeItemButton*>(button.Get());
    EXPECT_TRUE(pItem->IsKindOf(FeBaseButtonImpl::g_TypeId));
    uint32_t uType = 0;
    pItem->GetTypeId(uType);
    EXPECT_EQ(uType, FeBaseButtonImpl::g_TypeId) << "it answers as the button base";
    EXPECT_EQ(pItem->GetItemValue(), 42u);
    Draw();
    GrubsTest::FakeMeshInstance* pBox = InstanceOf("Box");
    ASSERT_NE(pBox, nullptr);

    Send(Gui::kEvent_FocusGained);
    EXPECT_EQ(pBox->colour, (std::vector<float>{1.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(pItem->GetWobbleFrames(), FeItemButton::kWobbleFrames);
    // One full sine turn over 66 frames, 30 at its widest. The count runs down, so the first pump,
    // with n = 65, already gives about -2.85, and n = 33 is back near 0.
    const auto Expected = [](int32_t n) { return 30.0f * std::sin(2.0f * std::numbers::pi_v<float> * n / 66.0f); };
    for (int32_t nPump = 1; nPump <= 67; ++nPump) {
        pItem->Pump();
        // Pumps 1 to 65 leave 65 down to 1. Pump 66 starts the count again at 66 instead of
        // stopping at 0, and pump 67 leaves 65, which is why the loop goes one past the wrap.
        const int32_t n = nPump < 66 ? 66 - nPump : nPump == 66 ? 66 : 65;
        EXPECT_NEAR(pItem->GetWobbleAngle(), Expected(n), 1e-4f) << "pump " << nPump;
    }
    Send(Gui::kEvent_FocusLost);
    // Losing the focus sets the angle to zero at once, with no pump between, so the comparison is
    // exact.
    EXPECT_EQ(pItem->GetWobbleAngle(), 0.0f);
    EXPECT_EQ(pItem->GetWobbleFrames(), 0);
    EXPECT_EQ(pBox->colour, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f})) << "the tint goes with the focus";
    pItem->Pump();
    EXPECT_EQ(pItem->GetWobbleAngle(), 0.0f) << "no swing without the focus";
}

// The item fills the button by its bounds; a mesh of no extent keeps the scale it had.
TEST_F(FeItemButtonsTest, TheItemScalesByItsBoundsAndAFlatMeshKeepsItsScale)
{
    Make(Gui::Hash::Of("FeItemButton"), {Mesh("Item", "Crate"), Mesh("Box", "FE_Box")}, &ItemFields);
    auto* pMesh = static_cast<Gui::MeshItemImpl*>(button.FindPath("Item").Get());
    Draw();
    Draw();
    // The reference for the checks below: bounds that give no usable scale must leave exactly this
    // value.
    const float fScale = pMesh->GetModelScaleX();
    EXPECT_TRUE(std::isfinite(fScale) && fScale > 0.0f);
    GrubsTest::FakeMeshInstance* pInstance = InstanceOf("Item");
    ASSERT_NE(pInstance, nullptr);
    // No extent on any axis: a size divided by it would not be finite.
    pInstance->bounds = XBoundBox{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    Draw();
    EXPECT_EQ(pMesh->GetModelScaleX(), fScale);
    // An infinite extent is the opposite case, as a size divided by it would be 0 and the item
    // would shrink to nothing.
    pInstance->bounds = XBoundBox{{0.0f, 0.0f, 0.0f}, {std::numeric_limits<float>::infinity(), 0.0f, 0.0f}};
    Draw();
    EXPECT_EQ(pMesh->GetModelScaleX(), fScale);

    static_cast<FeItemButton*>(button.Get())->SetItemMesh("");
    EXPECT_FALSE(pMesh->AreAnyFlags(Gui::kBaseFlag_Shown));
    static_cast<FeItemButton*>(button.Get())->SetItemMesh("FE_Box");
    // AreAllFlags wants both bits of the mask, so either one alone would fail here.
    EXPECT_TRUE(pMesh->AreAllFlags(0x02000001u));
    EXPECT_STREQ(pMesh->GetMeshName().GetChars(), "FE_Box");
}

// ---- The audio button -----------------------------------------------------------------------

Children Segments(bool bMute, const char* pszMesh = "FE_VolumeSegment")
{
    Children children;
    // Mesh keeps the bare pointers from c_str, so the names must outlive this call. The static
    // vector is filled once and not changed again, which keeps them valid.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (int i = 0; i < 10; ++i) names.push_back("BoxMusicSegment" + std::to_string(i));
        return names;
    }();
    for (const std::string& name : kNames) children.push_back(Mesh(name.c_str(), pszMesh));
    // The mute goes last, so segment i is child i with or without it. The pointer test relies on
    // this when it expects index 4 for segment 4.
    if (bMute) children.push_back(Mesh("BoxMusicMute", "FE_Box"));
    return children;
}

void ButtonFields(Record& record)
{
    // Four zero fields of 4, 1, 4 and 1 bytes. The panel's closing zero comes right after them, so
    // the widths matter as much as the values.
    record.U32(0).Byte(0).U32(0).Byte(0);
}

TEST_F(FeItemButtonsTest, TheVolumeShowsItsLevelInTheSegments)
{
    // The segments start with "FE_Box", a mesh the button does not use for a level, so a segment
    // that was never written can be told from one that was.
    Make(FeAudioButton::g_TypeId, Segments(true, "FE_Box"), &ButtonFields);
    auto* pAudio = static_cast<FeAudioButton*>(button.Get());
    const auto Meshes = [&] {
        std::vector<std::string> meshes;
        for (int i = 0; i < 10; ++i) meshes.push_back(MeshOf("BoxMusicSegment" + std::to_string(i)));
        return meshes;
    };
    EXPECT_EQ(pAudio->GetLevel(), 10u);
    pAudio->SetLevel(10);
    EXPECT_EQ(Meshes(), std::vector<std::string>(10, "FE_Box")) << "an unchanged level keeps the file's meshes";
    pAudio->SetLevel(0);
    EXPECT_EQ(Meshes(), std::vector<std::string>(10, "FE_VolumeSegment_Red"));
    pAudio->SetLevel(3);
    // Level 3 leaves segments 0 to 2 plain and turns 3 to 9 red; resize adds the seven red names.
    std::vector<std::string> three(3, "FE_VolumeSegment");
    three.resize(10, "FE_VolumeSegment_Red");
    EXPECT_EQ(Meshes(), three);
    // A level above the ten segments is cut to 10.
    pAudio->SetLevel(15);
    EXPECT_EQ(pAudio->GetLevel(), 10u);
    EXPECT_EQ(Meshes(), std::vector<std::string>(10, "FE_VolumeSegment"));
}

// Each user's pointer: entering a part names it, leaving any part names none (the order of the
// GUI's events decides), other users are not counted, and the events go on up.
TEST_F(FeItemButtonsTest, ThePartUnderEachUsersPointerIsKept)
{
    // Both panels are written before the one Start and then opened in turn by the loop.
    AddPanel("WithMute", FeAudioButton::g_TypeId, Segments(true), &ButtonFields);
    AddPanel("SegmentsOnly", FeAudioButton::g_TypeId, Segments(false), &ButtonFields);
    Start();
    for (bool bMute : {true, false}) {
        SCOPED_TRACE(bMute ? "with the mute" : "segments only");
        Open(bMute ? "WithMute" : "SegmentsOnly");
        auto* pAudio = static_cast<FeAudioButton*>(button.Get());
        const auto Pointer = [&](int32_t nKind, const char* pszPart, int32_t nUser) {
            Gui::BaseItemImpl* pPart = button.FindPath(pszPart).Get();
            // The panel without the mute has no such part, so the call does nothing there and the
            // hover stays as it was.
            if (!pPart) return true;
            EXPECT_TRUE(pPart->AreAnyFlags(Gui::kBaseFlag_Active)) << pszPart;
            Gui::PositionalEventImpl event(nKind, pPart, nUser, 0.0f, 0.0f);
            return pPart->HandleEvent(&event);
        };
        // False means the part did not use the event up, so it can go on to the parents.
        EXPECT_FALSE(Pointer(Gui::kEvent_PointerEntered, "BoxMusicSegment4", 2));
        // The parts have their own numbers: segment 4 is 7, the mute is 2, and 13 stands for no
        // part.
        EXPECT_EQ(pAudio->GetHoverPart(2), 7);
        EXPECT_EQ(static_cast<Gui::ListItemImpl*>(button.Get())->GetUserIndex(2), 4) << "the part is the user's current item";
        Pointer(Gui::kEvent_PointerEntered, "BoxMusicMute", 2);
        EXPECT_EQ(pAudio->GetHoverPart(2), bMute ? 2 : 7);
        Pointer(Gui::kEvent_PointerLeft, "BoxMusicSegment4", 2);
        EXPECT_EQ(pAudio->GetHoverPart(2), 13) << "a leave after the next enter names none";
        // User 7 is outside the users that are kept, so entering a part leaves the answer at 13.
        // User 0, who has entered nothing, is not touched by user 2's moves either.
        Pointer(Gui::kEvent_PointerEntered, "BoxMusicSegment0", 7);
        EXPECT_EQ(pAudio->GetHoverPart(7), 13);
        EXPECT_EQ(pAudio->GetHoverPart(0), 13);
        pAudio->Refresh();
        EXPECT_EQ(pAudio->GetHoverPart(2), 13);
    }
}

// ---- The mission button ---------------------------------------------------------------------

TEST_F(FeItemButtonsTest, TheMissionButtonsStyleComesFromItsFirstEntryBox)
{
    // Two meshes that the style table knows and one it does not. The unknown one still gets a
    // style, the end entry, whose material is null.
    const struct
    {
        const char* pszMesh;
        const char* pszMaterial;  // null: the end entry
    } cases[] = {{"FE_Button_001", "FE_Button"}, {"FE_Arrow_Small", "FE_Arrow"}, {"FE_Unknown", nullptr}};
    // Each panel takes its mesh's name, so the same string opens it later.
    for (const auto& c : cases)
        AddPanel(c.pszMesh, FeGrubOpButtonImpl::g_TypeId,
                 {Entry("Entry0", c.pszMesh), Entry("Entry1", c.pszMesh), Entry("Entry2", c.pszMesh)}, nullptr);
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszMesh);
        Open(c.pszMesh);
        auto* pOp = static_cast<FeGrubOpButtonImpl*>(button.Get());
        ASSERT_NE(pOp->GetStyle(), nullptr);
        if (c.pszMaterial) EXPECT_STREQ(pOp->GetStyle()->pszMaterial, c.pszMaterial);
        else EXPECT_EQ(pOp->GetStyle()->pszMaterial, nullptr);
        // One draw for each look: normal, focused, and with the Active flag taken off. The uniform
        // keeps each value it was given, so these draws should leave 0, 1 and 2 in that order.
        Draw();
        Send(Gui::kEvent_FocusGained);
        Draw();
        button->SetFlags(0, Gui::kBaseFlag_Active);
        Draw();
        // The unknown mesh has no material to look under, so a known uniform is used to show that
        // nothing was written to it.
        const std::string uniform = std::string(c.pszMaterial ? c.pszMaterial : "FE_Button") + ".Normal_highlightNum";
        int32_t nBoxes = 0;
        // The style is chosen from the first entry's box, but all three boxes must show the same
        // values.
        for (const char* pszBox : {"Entry0.BoxButton", "Entry1.BoxButton", "Entry2.BoxButton"}) {
            GrubsTest::FakeMeshInstance* pBox = InstanceOf(pszBox);
            ASSERT_NE(pBox, nullptr) << pszBox;
            ++nBoxes;
            const std::vector<float> expected = c.pszMaterial ? std::vector<float>{0.0f, 1.0f, 2.0f} : std::vector<float>{};
            EXPECT_EQ(pBox->floatUniforms[uniform]->values, expected) << pszBox;
        }
        EXPECT_EQ(nBoxes, 3);
    }
}

// Focus gained and lost plays "Start", "Idle" and "End" on the one rig, which a second refresh
// keeps; an activation sends one event and the select cue, and ends with the rig's animation.
TEST_F(FeItemButtonsTest, TheMissionButtonsRigAndActivation)
{
    Make(FeGrubOpButtonImpl::g_TypeId, {Entry("Entry0", "FE_Button_001")}, nullptr);
    auto* pOp = static_cast<FeGrubOpButtonImpl*>(button.Get());
    auto* pRig = static_cast<GrubsTest::FakeMeshInstance*>(pOp->GetRig());
    ASSERT_NE(pRig, nullptr);
    EXPECT_EQ(pRig->layers, "PostProcess:Gui1");
    Send(Gui::kEvent_FocusGained);
    EXPECT_EQ(pOp->GetVisualState(), FeGrubOpButtonImpl::kVisual_Focused);
    EXPECT_STREQ(pOp->GetAnimName().GetChars(), "Start");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Shift"});
    pOp->Refresh();
    EXPECT_EQ(pOp->GetRig(), pRig) << "the rig is kept";
    EXPECT_STREQ(pOp->GetAnimName().GetChars(), "Start") << "and its animation runs on";
    // Marks every play so far as finished. RefreshState then sees that "Start" has ended and goes
    // on to "Idle".
    pRig->finishedPlays = pRig->plays;
    pOp->RefreshState();
    EXPECT_STREQ(pOp->GetAnimName().GetChars(), "Idle");
    Send(Gui::kEvent_FocusLost);
    // The "End" animation is looked for only after a pump that follows the loss of focus.
    pOp->Pump();
    EXPECT_STREQ(pOp->GetAnimName().GetChars(), "End");
    EXPECT_EQ(pOp->GetVisualState(), FeGrubOpButtonImpl::kVisual_Normal);

    CallLog().clear();
    pOp->Activate(0);
    EXPECT_EQ(Logged("panel 30"), std::vector<std::string>{"panel 30"});
    // Sounds were last read after the focus gain, so this also shows that losing the focus played
    // no cue.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Select"});
    EXPECT_TRUE(pOp->AreAnyFlags(kButtonFlag_Activating));
    // The activation lasts as long as its animation, so the flag stays set until the rig's plays
    // are marked finished.
    pRig->finishedPlays = pRig->plays;
    pOp->RefreshState();
    EXPECT_FALSE(pOp->AreAnyFlags(kButtonFlag_Activating)) << "the activation ends with the animation";
    pOp->Close();
    EXPECT_TRUE(pOp->IsClosed());
    // Wrapping one side in std::string makes this compare characters, not pointers.
    EXPECT_EQ(pOp->GetAnimName().GetChars(), std::string()) << "the close stops the animation";
}

}  // namespace ItemButtonsTest
}  // namespace FeTest
