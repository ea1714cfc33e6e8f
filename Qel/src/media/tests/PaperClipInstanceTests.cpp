/*
 * Checks how a paper clip instance turns a small built library into positions, texture coordinates
 * and colours, and how it answers bad input. FlipBook builds the library, attaches an instance to
 * a group and reads the shape's arrays back by vertex index. Tests pick a moment with Show, then
 * compare vertices with values worked out by hand from the rest pose. Update draws the clip time
 * it finds on entry, so an edit to the time, the modifiers or the clip data must come before the
 * Update meant to show it.
 */
#include "AnimRuntimeSupport.h"

#include "XS/XTextureMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace MediaTest;

struct FlipBook
{
    QelPtr<XGroup> graph = New<XGroup>();
    QelPtr<XPaperClipLibrary> library;
    // Declared last, so it is released before the library and the graph it was initialised with.
    QelPtr<XPaperClipInstance> instance = NewPaperClipInstance();

    explicit FlipBook(const PaperSpec& spec = {}) : library(BuildPaperLibrary(spec))
    {
        // EXPECT rather than ASSERT, because gtest's fatal macros cannot be used in a constructor.
        EXPECT_EQ(instance->Initialise(library, graph), S_OK);
    }

    // Vertices lie in draw order, six to a node, so with the default order node n starts at vertex
    // 6n. Neither the cast nor the index is checked; the default library gives vertices 0 to 17.
    const XCoord3f& Position(uint32_t v) const
    {
        return static_cast<XCoord3fSet*>(instance->GetCoordSet())->GetData()[v];
    }
    const XCoord2f& UV(uint32_t v) const
    {
        return static_cast<XTexCoord2fSet*>(instance->GetTexCoordSet())->GetData()[v];
    }
    const XColor4ub& Colour(uint32_t v) const
    {
        return static_cast<XColor4ubSet*>(instance->GetColorSet())->GetData()[v];
    }
    // Shows the frame for the clip time.
    void Show(float fClipTime, bool bLoop)
    {
        // The time has to be set before Update, which would otherwise draw the previous one.
        // Play's result is not checked here, so a test about refusal calls Play itself.
        instance->Play(0, bLoop);
        instance->SetClipTime(fClipTime);
        instance->Update(0.0f);
    }
};

std::vector<float> Coords(const XCoord3f& c)
{
    return {c.x, c.y, c.z};
}

TEST(PaperClipInstance, InitialiseHangsOneUnculledShapeShowingTheRestRecords)
{
    FlipBook book;
    XShape* pShape = book.instance->GetShape();
    ASSERT_EQ(book.graph->GetChildCount(), 1u);
    EXPECT_EQ(book.graph->GetChild(0), pShape);
    const XTriangleSet* pTriangles = static_cast<XTriangleSet*>(pShape->GetGeometry());
    // Three nodes of two triangles each.
    EXPECT_EQ(pTriangles->GetPrimitiveCount(), 6u);  // 18 vertices
    EXPECT_EQ(static_cast<uint32_t>(pShape->GetBoundMode()), 0u);
    EXPECT_EQ(pShape->GetBounds().radius, 50000.0f);
    // Frame 0 is the rest records whatever the per-frame flags say: node 1 only moved by (1, 0, 0).
    EXPECT_EQ(Coords(book.Position(0)), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(Coords(book.Position(6)), (std::vector<float>{2, 1, 1}));
    EXPECT_EQ(book.Colour(6).r, 255);
    EXPECT_EQ(book.Colour(6).a, 255);
    EXPECT_EQ(book.UV(5).x, 1.0f);
    EXPECT_EQ(book.UV(5).y, 1.0f);
}

TEST(PaperClipInstance, FrameFollowsTheClipTime)
{
    // The clip has four frames. At 0.1 a frame, 0.45 falls in frame 4, which wraps to 0 when
    // looping and is held at 3, with playing ended, when not. 0.95 falls in frame 9, and 9 mod 4
    // is 1. A frame time of zero stays on frame 0 and still counts as playing.
    const struct
    {
        const char* pszCase;
        float fFrameTime;
        float fClipTime;
        bool bLoop;
        uint32_t uFrame;
        bool bPlaying;
    } cases[] = {
        {"inside the clip", 0.1f, 0.25f, false, 2, true},
        {"past the end, looping", 0.1f, 0.45f, true, 0, true},
        {"past the end, once", 0.1f, 0.45f, false, 3, false},
        {"two lengths past, looping", 0.1f, 0.95f, true, 1, true},
        {"no frame time", 0.0f, 0.25f, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        PaperSpec spec;
        spec.fFrameTime = c.fFrameTime;
        FlipBook book(spec);
        book.Show(c.fClipTime, c.bLoop);
        EXPECT_EQ(book.instance->GetCurrentFrame(), c.uFrame);
        bool bPlaying = false;
        book.instance->IsPlaying(&bPlaying);
        EXPECT_EQ(bPlaying, c.bPlaying);
        // Node 0 stands at its frame number.
        EXPECT_EQ(book.Position(0).x, 1.0f + static_cast<float>(c.uFrame));
    }
}

TEST(PaperClipInstance, ShownFrameLagsOneUpdateAndLoopRestartsTheClipTime)
{
    // Update takes a running time, not a step: the second call with 0.25 adds nothing and draws
    // the 0.25 that the first one reached.
    FlipBook book;
    book.instance->Play(0, true);
    book.instance->Update(0.25f);
    EXPECT_EQ(book.instance->GetCurrentFrame(), 0u);
    book.instance->Update(0.25f);
    EXPECT_EQ(book.instance->GetCurrentFrame(), 2u);
    // The clip time reaches 0.45, which shows frame 0 and restarts the clip.
    book.instance->Update(0.45f);
    // Draws 0.45 as frame 0 and restarts. The repeated call below proves the restart: a clip time
    // left to run on to 0.5 would be frame 5, shown as frame 1.
    book.instance->Update(0.5f);
    EXPECT_EQ(book.instance->GetCurrentFrame(), 0u);
    book.instance->Update(0.5f);
    EXPECT_EQ(book.instance->GetCurrentFrame(), 0u);
    // Frozen, the clip time stays.
    book.instance->SetRunning(false);
    // Two updates are needed, since time wrongly added by the first would show only in the second.
    book.instance->Update(5.0f);
    book.instance->Update(9.0f);
    EXPECT_EQ(book.instance->GetCurrentFrame(), 0u);
}

TEST(PaperClipInstance, NodesTurnAndMoveInTheirPlane)
{
    for (uint32_t uAxis : {uint32_t(kPaperAxis_Z), uint32_t(kPaperAxis_X)}) {
        SCOPED_TRACE(uAxis);
        PaperSpec spec;
        spec.uAxis = uAxis;
        FlipBook book(spec);
        book.Show(0.15f, false);  // frame 1
        // Vertex 1 of node 1 at rest is (2, 3, 4); turned a quarter and moved by (1, 0, 0).
        const std::vector<float> turned =
            uAxis == kPaperAxis_Z ? std::vector<float>{-3 + 1, 2, 4} : std::vector<float>{2 + 1, -4, 3};
        EXPECT_EQ(Coords(book.Position(7)), turned);
        // Node 1 shows texture frame 1: the lower right quarter.
        EXPECT_EQ(book.UV(7).x, 1.0f * 0.5f + 0.5f);
        EXPECT_EQ(book.UV(7).y, 0.5f);

        XMatrix43f m;
        ASSERT_EQ(book.instance->GetNodeTransform(1, &m), S_OK);
        // Rows 0 to 2 are where the x, y and z axes go, and row 3 is the move. About Z, (2, 3, 4)
        // becomes 2*(0, 1, 0) + 3*(-1, 0, 0) + 4*(0, 0, 1) = (-3, 2, 4), then the move adds 1 to
        // x.
        const std::vector<float> rows = {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2],
                                         m.m[2][0], m.m[2][1], m.m[2][2], m.m[3][0], m.m[3][1], m.m[3][2]};
        const std::vector<float> expected = uAxis == kPaperAxis_Z
                                                ? std::vector<float>{0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0}
                                                : std::vector<float>{1, 0, 0, 0, 0, 1, 0, -1, 0, 1, 0, 0};
        EXPECT_EQ(rows, expected);
    }
}

TEST(PaperClipInstance, ModifiersTurnShiftAndColourTheNodesThatShareThem)
{
    FlipBook book;
    // The arguments are node, modifier slot, x and y shift, angle and colour. Nodes 1 and 2 both
    // use slot 5, so a later call for either one changes both.
    book.instance->SetNodeModifier(0, 3, 0.0f, 0.0f, 0.000005f, 0x80FF0000u);
    book.instance->SetNodeModifier(1, 5, 10.0f, 20.0f, 0.0f, 0xFFFFFFFFu);
    book.instance->SetNodeModifier(2, 5, 10.0f, 20.0f, 0.0f, 0xFFFFFFFFu);
    book.Show(0.0f, false);
    // Too small an angle to turn: only the colour changes (0xAARRGGBB).
    EXPECT_EQ(Coords(book.Position(0)), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(book.Colour(0).r, 255);
    EXPECT_EQ(book.Colour(0).g, 0);
    EXPECT_EQ(book.Colour(0).a, 128);
    // Node 2 rests two units along x from node 0, and the shift comes on top of that.
    EXPECT_EQ(Coords(book.Position(12)), (std::vector<float>{1 + 2 + 10, 1 + 20, 1}));

    // Changing the shared modifier moves both of its nodes at the next build.
    book.instance->SetNodeModifier(1, 5, -1.0f, 0.0f, 0.0f, 0xFFFFFFFFu);
    book.Show(0.0f, false);
    EXPECT_EQ(book.Position(6).x, 2.0f - 1.0f);
    EXPECT_EQ(book.Position(12).x, 1.0f + 2.0f - 1.0f);
    book.instance->ClearModifiers();
    book.Show(0.0f, false);
    EXPECT_EQ(book.Position(12).x, 3.0f);
}

TEST(PaperClipInstance, NodesAreFoundByName)
{
    FlipBook book;
    EXPECT_EQ(book.instance->FindNode("Left"), 0);
    EXPECT_EQ(book.instance->FindNode("Right"), 1);
    // An unknown name gives -1, an index that GetNodeTransform refuses.
    EXPECT_EQ(book.instance->FindNode("Middle"), -1);
}

TEST(PaperClipInstance, BadIndicesAreRefused)
{
    FlipBook book;
    for (int nNode : {-1, 3, 70}) {
        // Zeroed first, so the identity compared below must have been written by the refused call.
        XMatrix43f m{};
        EXPECT_EQ(book.instance->GetNodeTransform(nNode, &m), E_INVALIDARG);
        EXPECT_EQ(std::memcmp(&m, &XMatrix43f::Identity, sizeof m), 0);
    }
    // Each call has one index just past its range: nodes end at 63 and modifier slots at 7.
    EXPECT_EQ(book.instance->SetNodeModifier(64, 0, 0, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(book.instance->SetNodeModifier(0, 8, 0, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(book.instance->Play(1, false), E_INVALIDARG);
    // The shader is not a simple one with a texture map: nothing to set.
    EXPECT_EQ(book.instance->SetTexture(nullptr), E_FAIL);
    EXPECT_EQ(book.instance->GetTexture(), nullptr);
    EXPECT_EQ(book.instance->GetShader(), nullptr);
}

TEST(PaperClipInstance, UntrustedLibrariesAreRefusedOrDrawnSafely)
{
    QelPtr<XPaperClipInstance> instance = NewPaperClipInstance();
    QelPtr<XGroup> graph = New<XGroup>();
    PaperSpec many;
    // One more than the 64 nodes that modifiers can address.
    many.nNodes = 65;
    EXPECT_EQ(instance->Initialise(BuildPaperLibrary(many), graph), E_FAIL);
    EXPECT_EQ(instance->Initialise(nullptr, graph), E_FAIL);
    // A shape is no group, so the instance cannot hang its own shape below it.
    QelPtr<XShape> leaf = New<XShape>();
    EXPECT_EQ(instance->Initialise(BuildPaperLibrary(), leaf), E_FAIL);

    const struct
    {
        const char* pszCase;
        void (*pfnBreak)(XPaperClip*);
    } clips[] = {
        {"frame data one word short", [](XPaperClip* p) { p->EditFrameData(p->GetFrameDataCount() - 1); }},
        {"elements beyond the frame record", [](XPaperClip* p) { p->EditNodeOffsets(3)[1] = 4; }},
        {"no frames", [](XPaperClip* p) { p->SetNumFrames(0); }},
    };
    for (const auto& c : clips) {
        SCOPED_TRACE(c.pszCase);
        FlipBook book;
        // The clip is damaged after Initialise has accepted the library, so Play has to check the
        // clip itself.
        c.pfnBreak(book.library->GetPaperClip(0));
        EXPECT_EQ(book.instance->Play(0, true), E_INVALIDARG);
    }

    // Order entries beyond the nodes are skipped; repeated ones stop at the vertices there are.
    FlipBook book;
    uint8_t* pOrder = book.library->GetPaperClip(0)->EditNodeOrder(6);
    // Three draws of node 1 fill the 18 vertices, so the last entries find no room. Vertex 12
    // begins the third draw, where node 2 would have put x at 3.
    const uint8_t order[6] = {1, 200, 1, 1, 1, 0};
    std::copy(order, order + 6, pOrder);
    book.Show(0.0f, false);
    EXPECT_EQ(book.Position(12).x, 2.0f);  // node 1 again
    // A texture frame beyond the atlas gives (0, 0).
    XPaperClip* pClip = book.library->GetPaperClip(0);
    // Rest records are eight words long, so node 1's begins at word 8 and its texture frame is
    // word 15. The order set above still holds, which is why vertex 4 below belongs to node 1.
    pClip->EditFrameData(pClip->GetFrameDataCount())[8 + 7] = 9;  // node 1's rest texture frame
    book.Show(0.0f, false);
    EXPECT_EQ(book.UV(4).x, 0.0f);
    EXPECT_EQ(book.UV(4).y, 0.0f);
}

}  // namespace
