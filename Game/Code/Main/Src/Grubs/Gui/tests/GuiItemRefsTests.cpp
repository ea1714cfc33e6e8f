/*
 * Applies the setters and getters of typed item handles to text, flow, icon and mesh items and
 * checks that each call reaches the item behind the handle. The forms are rows of a table;
 * CheckForms runs a row on a newly made item and, if it applies something, also on an empty handle
 * and on a handle that refused an item of another class. Mesh rows look at the instance recorded
 * by the render manager, so the item is drawn first where the check needs an instance. A second
 * test pins down what empty handles answer.
 */
#include "Grubs/Gui/tests/GuiFlowTestSupport.h"
#include "Grubs/Gui/tests/GuiRenderTestSupport.h"
#include "Grubs/tests/GuiTextTestSupport.h"

#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include "XS/XImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace GuiTest {
namespace {

// One reference form: the item's state before (optional), the form applied through a handle (none
// for a form that only answers), and what shows that it reached the item.
template <class Item>
struct ItemRefForm
{
    const char* pszName;
    std::function<void(Item&)> Prepare;
    std::function<void(const Gui::Ref<Item>&)> Apply;
    // With an Apply, this has to be false before it and true after it, or the row would prove
    // nothing.
    std::function<bool(const Gui::Ref<Item>&)> Reached;
};

constexpr Gui::Colour kItemRefsRed = Gui::Colour::FromArgb(255, 200, 0, 0);
// Differs from the red in alpha, red and blue, so a mix-up of the two in SetColours shows.
constexpr Gui::Colour kItemRefsBlue = Gui::Colour::FromArgb(128, 0, 0, 200);

bool ItemRefsTextIs(const Gui::Text& Text, const char* pszExpected)
{
    return std::string(Text.GetChars()) == pszExpected;
}

class ItemRefsTest : public RenderItemTest
{
protected:
    void SetUp() override
    {
        RenderItemTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no row is tried without
        // the GUI file.
        ASSERT_TRUE(LoadFlowGuiFile());
        // The SetUniform row sets Glow on Lid and looks the value up under this joined name.
        grm->meshUniforms = {"Lid.Glow"};
    }

    // Each form reaches a fresh item of the class; on an empty handle, and on a handle that
    // refused an item of another class, it does nothing.
    template <class Item>
    void CheckForms(const std::function<Gui::Ref<Item>()>& Make, const std::vector<ItemRefForm<Item>>& Forms,
                    const Gui::Ref<Gui::BaseItemImpl>& Other)
    {
        for (const ItemRefForm<Item>& Form : Forms) {
            SCOPED_TRACE(Form.pszName);
            // A new item for each row, so that nothing set by one row can satisfy the next.
            const Gui::Ref<Item> Made = Make();
            if (Form.Prepare) Form.Prepare(*Made.Get());
            if (Form.Apply) {
                EXPECT_FALSE(Form.Reached(Made));
                Form.Apply(Made);
            }
            EXPECT_TRUE(Form.Reached(Made));
            EXPECT_EQ(m_asserts.Count(), 0u);
            if (!Form.Apply) continue;

            Form.Apply(Gui::Ref<Item>());
            // The conversion checks the class: it reports once and leaves the handle empty. Apply
            // on this handle and on the empty one before must add no report, hence exactly one.
            const Gui::Ref<Item> Refused(Other);
            EXPECT_TRUE(Refused.IsEmpty());
            Form.Apply(Refused);
            // ASSERT, because Entries()[0] needs an entry. It leaves CheckForms at once, so the
            // rest of this class's rows are not tried, but the test goes on with the next class.
            ASSERT_EQ(m_asserts.Count(), 1u);
            EXPECT_EQ(m_asserts.Entries()[0].condition, "(Item == 0) || Item->IsKindOf(type::g_TypeId)");
            m_asserts.Clear();
        }
    }

    // Needs a mesh instance, as back() on an empty list is undefined. Rows reach it after Load or
    // Drawn has drawn the item.
    GrubsTest::FakeMeshInstance* LastMesh() const { return grm->made.back(); }

    // Gui.None is not here, which the unknown-id rows rely on. Gui.Pair marks its two places in
    // different ways, #A# and %B%, and one call has to fill both: A = x and B = y give "x and y".
    GrubsTest::ScopedTextTable m_table{{"Gui.Hello", "Hello"}, {"Gui.Greet", "Hi #NAME#"}, {"Gui.Pair", "#A# and %B%"}};
};

TEST_F(ItemRefsTest, EachFormReachesItsItemAndNothingElse)
{
    // Forms of the text and flow items that make the text.
    const auto TextForms = [](auto* pTag) {
        using Item = std::remove_pointer_t<decltype(pTag)>;
        using R = const Gui::Ref<Item>&;
        // The null pointer argument only carries the class and is not dereferenced. Rows whose
        // result is an empty text set "Old" first, as Reached must fail before the form is
        // applied.
        return std::vector<ItemRefForm<Item>>{
            {"SetText", nullptr, [](R r) { r.SetText(MakeText("Hi")); }, [](R r) { return ItemRefsTextIs(r.GetText(), "Hi"); }},
            {"SetTextString", nullptr, [](R r) { r.SetTextString("Hi"); }, [](R r) { return ItemRefsTextIs(r.GetText(), "Hi"); }},
            {"SetTextString null", [](Item& i) { i.SetText(MakeText("Old")); }, [](R r) { r.SetTextString(nullptr); },
             [](R r) { return r.GetText().IsEmpty(); }},
            {"SetTextF", nullptr, [](R r) { r.SetTextF("%s %d", "page", 2); }, [](R r) { return ItemRefsTextIs(r.GetText(), "page 2"); }},
            {"SetTextId", nullptr, [](R r) { r.SetTextId(Gui::Hash::Of("Gui.Hello")); },
             [](R r) { return ItemRefsTextIs(r.GetText(), "Hello"); }},
            {"SetTextId unknown", [](Item& i) { i.SetText(MakeText("Old")); }, [](R r) { r.SetTextId(Gui::Hash::Of("Gui.None")); },
             [](R r) { return r.GetText().IsEmpty(); }},
            {"SetTextId pair", nullptr, [](R r) { r.SetTextId(Gui::Hash::Of("Gui.Greet"), "NAME", "Bo"); },
             [](R r) { return ItemRefsTextIs(r.GetText(), "Hi Bo"); }},
            {"SetTextId pairs", nullptr, [](R r) { r.SetTextId(Gui::Hash::Of("Gui.Pair"), "A", "x", "B", "y"); },
             [](R r) { return ItemRefsTextIs(r.GetText(), "x and y"); }},
            {"SetTextIdReplace", nullptr, [](R r) { r.SetTextIdReplace(Gui::Hash::Of("Gui.Greet"), "NAME", "Bo"); },
             [](R r) { return ItemRefsTextIs(r.GetText(), "Hi Bo"); }},
            {"SetTextIdReplace pairs", nullptr, [](R r) { r.SetTextIdReplace(Gui::Hash::Of("Gui.Pair"), "A", "x", "B", "y"); },
             [](R r) { return ItemRefsTextIs(r.GetText(), "x and y"); }},
        };
    };
    using RT = const Gui::Ref<Gui::TextItemImpl>&;
    std::vector<ItemRefForm<Gui::TextItemImpl>> Text = TextForms(static_cast<Gui::TextItemImpl*>(nullptr));
    // SetAlignCentre starts from the left, so a centred default could not pass for the call's
    // effect. StartFade is judged by the pump flag, which shows that the item was queued for the
    // pump, and not by the colour.
    const std::vector<ItemRefForm<Gui::TextItemImpl>> TextOnly = {
        {"SetFont", nullptr, [](RT r) { r.SetFont(MakeText("Big")); }, [](RT r) { return ItemRefsTextIs(r.GetFont(), "Big"); }},
        {"SetColour", nullptr, [](RT r) { r.SetColour(kItemRefsRed); }, [](RT r) { return r.GetColour() == kItemRefsRed; }},
        {"SetColours", nullptr, [](RT r) { r.SetColours(kItemRefsRed, kItemRefsBlue); },
         [](RT r) { return r.GetColour() == kItemRefsRed && r->GetSecondColour() == kItemRefsBlue && r.AreAnyFlags(Gui::kTextFlag_TwoColour); }},
        {"SetShadowColour", nullptr, [](RT r) { r.SetShadowColour(kItemRefsBlue); }, [](RT r) { return r.GetShadowColour() == kItemRefsBlue; }},
        {"StartFade", [](Gui::TextItemImpl& i) { DrawItem(&i); }, [](RT r) { r.StartFade(kItemRefsBlue, 1000); },
         [](RT r) { return r.AreAnyFlags(Gui::kBaseFlag_PumpPending); }},
        {"SetAlignLeft", nullptr, [](RT r) { r.SetAlignLeft(); }, [](RT r) { return r->GetAlignment() == Gui::TextItemImpl::kAlign_Left; }},
        {"SetAlignRight", nullptr, [](RT r) { r.SetAlignRight(); }, [](RT r) { return r->GetAlignment() == Gui::TextItemImpl::kAlign_Right; }},
        {"SetAlignCentre", [](Gui::TextItemImpl& i) { i.SetAlignLeft(); }, [](RT r) { r.SetAlignCentre(); },
         [](RT r) { return r->GetAlignment() == Gui::TextItemImpl::kAlign_Centre; }},
        {"SetFontSize float", nullptr, [](RT r) { r.SetFontSize(20.5f); }, [](RT r) { return r.GetFontSize() == 20.5f; }},
        {"SetFontSize byte", nullptr, [](RT r) { r.SetFontSize(uint8_t{30}); },
         [](RT r) {
             // uint8_t{30} selects the byte overload; a plain 30 would convert equally well to
             // float and to a byte. Both getters then have to agree on 30.
             uint8_t Size = 0;
             r.GetFontSize(Size);
             return Size == 30 && r.GetFontSize() == 30.0f;
         }},
    };
    Text.insert(Text.end(), TextOnly.begin(), TextOnly.end());
    CheckForms<Gui::TextItemImpl>(
        [] {
            Gui::Ref<Gui::TextItemImpl> Made(new Gui::TextItemImpl);
            Made->SetSize(400.0f, 20.0f);
            Made->SetFlags(kShownActive, 0);
            Made->SetFont(MakeText("Font"));
            Made->SetText(MakeText("x"));
            return Made;
        },
        Text, Gui::Ref<Gui::BaseItemImpl>(new Gui::IconItemImpl));

    using RF = const Gui::Ref<Gui::FlowItemImpl>&;
    std::vector<ItemRefForm<Gui::FlowItemImpl>> Flow = TextForms(static_cast<Gui::FlowItemImpl*>(nullptr));
    Flow.push_back({"SetPage", nullptr, [](RF r) { r.SetPage(1); }, [](RF r) { return r->GetPage() == 1; }});
    CheckForms<Gui::FlowItemImpl>(
        [] {
            Gui::Ref<Gui::FlowItemImpl> Made(new Gui::FlowItemImpl);
            Made->SetSize(600.0f, 400.0f);
            // The mark divides the text into two pages, so that index 1, which SetPage asks for,
            // exists.
            Made->SetText(MakeText("One{Page}Two"));
            return Made;
        },
        Flow, Gui::Ref<Gui::BaseItemImpl>(new Gui::TextItemImpl));

    QelPtr<XImage> pImage = new XImage();
    pImage->SetFormat(kImageFormat_R8G8B8);
    pImage->SetWidth(1);
    pImage->SetHeight(1);
    ASSERT_TRUE(XSUCCEEDED(pImage->Allocate()));
    using RI = const Gui::Ref<Gui::IconItemImpl>&;
    // SetIconName without a frame must keep the frame: 3 is set before and is still there after.
    // These items are not drawn, so SetImage is seen as a pending image.
    CheckForms<Gui::IconItemImpl>([] { return Gui::Ref<Gui::IconItemImpl>(new Gui::IconItemImpl); },
                             {
                                 {"SetIconName frame", nullptr, [](RI r) { r.SetIconName(MakeText("Flag"), 3); },
                                  [](RI r) { return ItemRefsTextIs(r.GetIconName(), "Flag") && r.GetFrame() == 3; }},
                                 {"SetIconName", [](Gui::IconItemImpl& i) { i.SetFrame(3); }, [](RI r) { r.SetIconName(MakeText("Flag")); },
                                  [](RI r) { return ItemRefsTextIs(r.GetIconName(), "Flag") && r.GetFrame() == 3; }},
                                 {"SetColour", nullptr, [](RI r) { r.SetColour(kItemRefsRed); }, [](RI r) { return r.GetColour() == kItemRefsRed; }},
                                 {"SetFrame", nullptr, [](RI r) { r.SetFrame(7); }, [](RI r) { return r.GetFrame() == 7; }},
                                 {"SetImage", nullptr, [&](RI r) { r.SetImage(pImage); }, [](RI r) { return r->HasPendingImage(); }},
                             },
                             Gui::Ref<Gui::BaseItemImpl>(new Gui::FlowItemImpl));

    // A mesh item 200 x 100 of model size 2 x 1; the forms that need the instance draw it first.
    using RM = const Gui::Ref<Gui::MeshItemImpl>&;
    const auto Load = [](Gui::MeshItemImpl& i) { DrawItem(&i); };
    // Draws again on each call, so the matrix read is one made after the setter ran. The explicit
    // return type keeps a reference into the instance; without it the matrix would be copied.
    const auto Drawn = [this](RM r) -> const XMatrix43f& {
        DrawItem(r.Get());
        return LastMesh()->placement.matrix;
    };
    const auto Logged = [this](const char* pszLine) {
        const std::vector<std::string>& Log = LastMesh()->log;
        return std::find(Log.begin(), Log.end(), pszLine) != Log.end();
    };
    // The checks follow from these numbers. The x scale is 200 * 0.5 = 100 at first and 200 * 0.25
    // = 50 after SetModelScale(0.25f, 0.5f). SetRotation's quarter turn multiplies the 100 by a
    // cosine near -4.4e-8, well inside the 1e-3 margin. SetDepth's 5 is read from m[3][2], the z
    // of the translation row.
    CheckForms<Gui::MeshItemImpl>(
        [] {
            Gui::Ref<Gui::MeshItemImpl> Made(new Gui::MeshItemImpl);
            Made->SetSize(200.0f, 100.0f);
            Made->SetFlags(kShownActive, 0);
            Made->SetModelScale(0.5f, 1.0f);
            Made->SetMeshName(MakeText("Crate"));
            return Made;
        },
        {
            {"SetMeshName", nullptr, [](RM r) { r.SetMeshName(MakeText("Other")); }, [](RM r) { return ItemRefsTextIs(r.GetMeshName(), "Other"); }},
            {"SetAnim", nullptr, [](RM r) { r.SetAnim(MakeText("Spin"), false, 2.0f); },
             [](RM r) { return r.HasPendingAnim() && !r.IsAnimDone(); }},
            {"StopAnim", Load, [](RM r) { r.StopAnim(); }, [&](RM) { return Logged("stop 1"); }},
            {"GetAnimIndex", Load, nullptr, [](RM r) { return r.GetAnimIndex("Spin") == 2; }},
            {"GetAnimDuration", Load, nullptr, [](RM r) { return r.GetAnimDuration(2) == 0.5f; }},
            {"SetPoseClip", Load, [](RM r) { r.SetPoseClip(2, 0.25f); },
             [this](RM) { return LastMesh()->pose.count(2) && LastMesh()->pose.at(2) == std::make_pair(0.25f, 1.0f); }},
            {"GetWorldPosition", Load, nullptr,
             [](RM r) {
                 float Position[3] = {};
                 return r.GetWorldPosition(Position) == S_OK;
             }},
            {"SetUniform", Load, [](RM r) { r.SetUniform("Lid", "Glow", 2.0f); },
             [this](RM) { return LastMesh()->floatUniforms.count("Lid.Glow") && !LastMesh()->floatUniforms.at("Lid.Glow")->values.empty(); }},
            {"SetDepth", nullptr, [](RM r) { r.SetDepth(5.0f); }, [&](RM r) { return Drawn(r).m[3][2] == 5.0f; }},
            {"SetDepthScale", nullptr, [](RM r) { r.SetDepthScale(); }, [&](RM r) { return Drawn(r).m[2][2] == 100.0f; }},
            {"SetModelScale", nullptr, [](RM r) { r.SetModelScale(0.25f, 0.5f); }, [&](RM r) { return Drawn(r).m[0][0] == 50.0f; }},
            {"SetRotation", nullptr, [](RM r) { r.SetRotation(0.0f, 0.0f, 1.5707964f); },
             [&](RM r) { return std::abs(Drawn(r).m[0][0]) < 1e-3f; }},
        },
        Gui::Ref<Gui::BaseItemImpl>(new Gui::IconItemImpl));
}

TEST_F(ItemRefsTest, EmptyHandlesAnswerTheEmptyValues)
{
    const Gui::Ref<Gui::TextItemImpl> Text;
    // Starts at 7 so that the written 0 can be told from an untouched variable.
    uint8_t Size = 7;
    Text.GetFontSize(Size);
    EXPECT_EQ(Size, 0);
    EXPECT_EQ(Text.GetFontSize(), 0.0f);
    EXPECT_TRUE(Text.GetText().IsEmpty());
    EXPECT_TRUE(Text.GetFont().IsEmpty());
    EXPECT_EQ(Text.GetColour(), Gui::Colour());

    const Gui::Ref<Gui::MeshItemImpl> Mesh;
    float Position[3] = {};
    EXPECT_EQ(Mesh.GetWorldPosition(Position), E_FAIL);
    // An empty mesh handle says that its animation is done, so code waiting for the end does not
    // wait forever. The index -1 below cannot be taken for a first clip at 0.
    EXPECT_TRUE(Mesh.IsAnimDone());
    EXPECT_FALSE(Mesh.HasPendingAnim());
    EXPECT_EQ(Mesh.GetAnimIndex("Spin"), -1);
    EXPECT_EQ(Gui::Ref<Gui::IconItemImpl>().GetFrame(), 0u);

    // The byte form of the size truncates, and gives the nearer end outside 0..255.
    struct Case
    {
        float size;
        uint8_t expected;
    };
    const Gui::Ref<Gui::TextItemImpl> Item(new Gui::TextItemImpl);
    // Converting a float to uint8_t is undefined in C++ when the truncated value does not fit, so
    // 300 and -4 have to be clamped before they are converted. 12.7 gives 12 and not 13, and 255
    // is the last value kept as it is.
    for (const Case& c : {Case{12.7f, 12}, Case{300.0f, 255}, Case{-4.0f, 0}, Case{255.0f, 255}}) {
        Item.SetFontSize(c.size);
        Item.GetFontSize(Size);
        EXPECT_EQ(Size, c.expected) << c.size;
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
}  // namespace GuiTest
