// The OpenGL draw action: its interfaces and context, the matrices it loads into GL, and the
// traversal set-up with the stream buffer.
#include "OglTestSupport.h"

#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "XS/XBone.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XMatrixEntry.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XTextureMap.h"
#include "XS/XShape.h"
#include "XS/XSkinShape.h"
#include "XS/XStateManager.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using OglTest::RecordingGl;

// A render context with no entry for IXOglRenderContext in its interface map. It exists to be
// handed to SetRenderContext, so its methods are stubs: commands return E_NOTIMPL, finders return
// null, and the getters that take a buffer hand it back without writing to it.
class ForeignContext : public QelObject<IXRenderContext, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(ForeignContext)
        QEL_INTERFACE_ENTRY(IXUnknown)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    HRESULT Initialize(IXRenderTarget*) override { return E_NOTIMPL; }
    HRESULT MakeCurrent() override { return E_NOTIMPL; }
    HRESULT ReleaseCurrent() override { return E_NOTIMPL; }
    IXRenderTarget* GetTargetWindow() override { return nullptr; }
    HRESULT BeginFrame() override { return E_NOTIMPL; }
    HRESULT EndFrame() override { return E_NOTIMPL; }
    HRESULT Clear(uint32_t) override { return E_NOTIMPL; }
    HRESULT SetClearColour(const float*) override { return E_NOTIMPL; }
    float* GetClearColour(float* p) override { return p; }
    HRESULT SetClearDepth(float) override { return E_NOTIMPL; }
    float GetClearDepth() override { return 0.0f; }
    HRESULT SetClearStencil(int32_t) override { return E_NOTIMPL; }
    int32_t GetClearStencil() override { return 0; }
    HRESULT SetViewport(int32_t, int32_t, int32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT GetViewport(int32_t*, int32_t*, int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT SetProjectionMatrix(const float*) override { return E_NOTIMPL; }
    float* GetProjectionMatrix(float* p) override { return p; }
    HRESULT SetViewMatrix(const float*) override { return E_NOTIMPL; }
    float* GetViewMatrix(float* p) override { return p; }
    HRESULT CreateSurface(const char*, uint32_t, uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT AddSurface(XTextureMap*) override { return E_NOTIMPL; }
    HRESULT CreateCanvas(const char*, const char*, bool, const char*, bool) override { return E_NOTIMPL; }
    XRenderCanvas* FindCanvas(const char*) override { return nullptr; }
    XTextureMap* FindSurface(const char*) override { return nullptr; }
    HRESULT SetFallbackSurface(XTextureMap*) override { return E_NOTIMPL; }
    HRESULT ClearFallbackSurface() override { return E_NOTIMPL; }
    HRESULT SetCanvas(XRenderCanvas*) override { return E_NOTIMPL; }
    HRESULT DropCanvas() override { return E_NOTIMPL; }
    XRenderCanvas* GetCanvas() override { return nullptr; }
    HRESULT ClearSurfacesAndCanvases() override { return E_NOTIMPL; }
    HRESULT AddUniformProxy(XUniformProxy*) override { return E_NOTIMPL; }
    XUniformProxy* FindUniformProxy(const char*) override { return nullptr; }
    HRESULT ClearUniformProxies() override { return E_NOTIMPL; }
    HRESULT SetFallbackUniform(XUniform*) override { return E_NOTIMPL; }
    HRESULT ClearFallbackUniform() override { return E_NOTIMPL; }
    HRESULT MarkUniformProxiesModified() override { return E_NOTIMPL; }
};


// The offsets go into the last row, as for row vectors multiplied from the left. In memory these
// are elements 12 to 14, where GL keeps the translation of its column-major matrices, so no
// transpose is needed.
XMatrix4f Translation(float x, float y, float z)
{
    XMatrix4f m;
    m.SetIdentity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Scales the three axes alike; m[3][3] stays 1 from the identity, so translations are not scaled
// down again.
XMatrix4f Scale(float s)
{
    XMatrix4f m;
    m.SetIdentity();
    m.m[0][0] = m.m[1][1] = m.m[2][2] = s;
    return m;
}

// A new container of class T, made by its class id.
template <class T>
QelPtr<T> New()
{
    // T must be the class its own c_class describes, because the casts below are unchecked. An
    // object that could not be made comes back as null, which the tests assert against before use.
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

QelPtr<XMatrixEntry> NewMatrixEntry(const XMatrix4f& matrix)
{
    QelPtr<XMatrixEntry> entry = New<XMatrixEntry>();
    if (entry) entry->SetMatrix(matrix);
    return entry;
}

// The interface pointer stays alive until the returned pointer has been built, so the action is
// held throughout the change from interface to concrete class.
QelPtr<XOglDrawAction> NewDrawAction()
{
    QelPtr<IXOglDrawAction> pAction = QelCreateInstance<IXOglDrawAction>(CLSID_XOglDrawAction, IID_IXOglDrawAction);
    return static_cast<XOglDrawAction*>(static_cast<IXOglDrawAction*>(pAction));
}

// A cache block of four image units designated while the test runs.
class OglDrawActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = g_pApiState;
        // The state is in place before the action is made, so whatever the action reads from it,
        // then or later, comes from this test's block. The four units set here come back as the
        // stage count after BeginApply.
        g_pApiState = &m_state;
        m_state.m_uImageUnitCount = 4;
        m_state.m_uTextureUnitCount = 4;
        action = NewDrawAction();
        ASSERT_TRUE(action);
    }

    // m_state is a member of the fixture and dies with it, so the previous pointer has to come
    // back first.
    void TearDown() override { g_pApiState = m_pPrevious; }

    // Visits one element the way a traversal would: the action's methods are refreshed and then
    // the element is dispatched. The inner cast gets the raw pointer out of the smart one, the
    // outer picks the base that Dispatch takes.
    HRESULT Play(XContainer* pElement)
    {
        action->RefreshMethods();
        return Dispatch(static_cast<XActionBase*>(static_cast<XOglDrawAction*>(action)), pElement);
    }

    XglApiState m_state;
    XglApiState* m_pPrevious = nullptr;
    QelPtr<XOglDrawAction> action;
};

// What the action held when a shape's post-shape callback ran.
struct CallbackVisit
{
    // Both pointers are borrowed and only compared, not followed, so they may outlive what they
    // point to.
    XShader* pShader;
    uint32_t uBatchKey;
    const QelArray* pBones;
};
std::vector<CallbackVisit> g_visits;

// A plain function cannot carry a test's state, so the visit goes into a global that the tests
// empty first. Key and bones are copied at this moment because the action takes them back when the
// visit ends.
void RecordVisit(XOglDrawAction* pAction, XShader* pShader)
{
    g_visits.push_back({pShader, pAction->GetBatchKey(), pAction->GetCurrentBones()});
}

// Asks for each interface in turn, IXAction being the one not answered, and then sets two
// contexts, of which only the OpenGL one is kept.
TEST_F(OglDrawActionTest, AnswersItsInterfacesAndKeepsOnlyAnOpenGlContext)
{
    const struct
    {
        const GUID* pIid;
        bool bAnswered;
    } cases[] = {
        {&IID_IXOglDrawAction, true}, {&IID_IXDrawAction, true}, {&IID_IXTypedObject, true},
        {&IID_IXUnknown, true},       {&IID_IXAction, false},
    };
    for (const auto& c : cases) {
        IXUnknown* pObject = nullptr;
        EXPECT_EQ(XSUCCEEDED(action->QueryInterface(*c.pIid, reinterpret_cast<void**>(&pObject))), c.bAnswered);
        // A successful query adds a reference that has to be given back; a refused one leaves the
        // pointer null.
        if (pObject) pObject->Release();
    }

    QelPtr<IXOglRenderContext> oglContext = QelCreateInstance<IXOglRenderContext>(CLSID_XOglContext, IID_IXOglRenderContext);
    ASSERT_TRUE(oglContext);
    EXPECT_EQ(action->SetRenderContext(oglContext), S_OK);
    EXPECT_EQ(action->GetContext(), static_cast<IXOglRenderContext*>(oglContext));

    QelPtr<ForeignContext> foreign = new ForeignContext;
    EXPECT_EQ(action->SetRenderContext(foreign), E_INVALIDARG);
    // The refusal also drops the OpenGL context set before, so after E_INVALIDARG the action has
    // no context at all.
    EXPECT_EQ(action->GetRenderContext(), nullptr);
}

// The first flush loads the matrix and the second finds nothing new. Dispatching the same entry
// again counts as a change although the values are equal, so the third flush loads once more and
// the total is 2.
TEST_F(OglDrawActionTest, MatricesReachGlOnlyAfterAChange)
{
    RecordingGl gl;
    action->RefreshMethods();
    QelPtr<XMatrixEntry> world = NewMatrixEntry(Translation(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(world);
    XActionBase* pAction = static_cast<XOglDrawAction*>(action);
    EXPECT_EQ(Dispatch(pAction, world), S_OK);
    EXPECT_EQ(action->FlushMatrices(), S_OK);
    EXPECT_EQ(action->FlushMatrices(), S_OK);
    EXPECT_EQ(gl.Count("glLoadMatrixf"), 1u);
    EXPECT_EQ(Dispatch(pAction, world), S_OK);
    EXPECT_EQ(action->FlushMatrices(), S_OK);
    EXPECT_EQ(gl.Count("glLoadMatrixf"), 2u);
}

TEST_F(OglDrawActionTest, AppliedMatrixIsWorldTimesView)
{
    OglTest::MakeSharedGlCurrent();
    // FlushMatrices works on the model-view matrix; selecting it here makes the glLoadIdentity at
    // the end act on the same one.
    glMatrixMode(GL_MODELVIEW);
    const XMatrix4f world = Translation(1.0f, 2.0f, 3.0f);
    const XMatrix4f view = Scale(2.0f);
    action->SetWorldMatrix(world);
    action->SetViewMatrix(view);
    EXPECT_EQ(action->FlushMatrices(), S_OK);

    XMatrix4f loaded;
    glGetFloatv(GL_MODELVIEW_MATRIX, &loaded.m[0][0]);
    XMatrix4f expected;
    XMatrix4f::Multiply(world, view, expected);
    EXPECT_TRUE(loaded.IsEqual(expected, 1e-5f));
    // This tells the two orders apart: world times view scales the translation, 1 * 2 = 2, whereas
    // view times world would leave it at 1.
    EXPECT_FLOAT_EQ(loaded.m[3][0], 2.0f);
    // The context is shared between tests, so the loaded matrix must not stay behind in it.
    glLoadIdentity();
}

TEST_F(OglDrawActionTest, TraversalStartsWithEveryUnitAndTheStreamBufferOnce)
{
    XStateManager* pManager = action->GetRenderStateManager();
    ASSERT_NE(pManager, nullptr);
    ASSERT_EQ(action->BeginApply(nullptr), S_OK);
    EXPECT_EQ(pManager->GetStageCount(), 4u);

    void* pFirst = action->AllocStreamBuffer(1);
    void* pSecond = action->AllocStreamBuffer(1);
    ASSERT_NE(pFirst, nullptr);
    // Allocations are rounded up to 16 bytes, so a request for a single byte moves the next one on
    // by 16.
    EXPECT_EQ(static_cast<uint8_t*>(pSecond) - static_cast<uint8_t*>(pFirst), 16);

    // The buffer is allocated once and kept: a later size has no effect.
    EXPECT_EQ(action->SetStreamBufferSize(64), S_OK);
    ASSERT_EQ(action->BeginApply(nullptr), S_OK);
    action->ResetStreamBuffer();
    // The reset goes back to the start of the kept buffer, so the first address is handed out
    // again.
    EXPECT_EQ(action->AllocStreamBuffer(1), pFirst);
    EXPECT_EQ(action->GetStreamBufferSize(), XOglDrawAction::kDefaultStreamBufferSize);
}

TEST_F(OglDrawActionTest, StreamAllocationsStayInsideTheBuffer)
{
    QelAssertCapture capture;
    // The buffer is made by BeginApply, so a request before it gets null and one report.
    EXPECT_EQ(action->AllocStreamBuffer(16), nullptr);
    EXPECT_TRUE(capture.Saw("m_pStreamBuffer && \"m_bStreamBufferInitialized\""));

    // The size has to be set before the first BeginApply, which fixes it.
    ASSERT_EQ(action->SetStreamBufferSize(64), S_OK);
    ASSERT_EQ(action->BeginApply(nullptr), S_OK);
    const struct
    {
        uint32_t uBytes;
        bool bGiven;
        // A running total since the count taken before the loop, not the reports of this case
        // alone. 33 rounds up to 48, and 48 + 16 = 64 reaches the end, which is already reported;
        // from there on each request adds one.
        size_t nReports;
    } cases[] = {
        {33, true, 0},  // 48 bytes taken
        {16, true, 1},  // ends exactly at the end: reported, still given
        {1, false, 2},  // would pass the end
        {0, true, 3},   // nothing taken, at the end
    };
    // A request for 0 bytes takes nothing and so gives the address where the buffer starts.
    uint8_t* pBase = static_cast<uint8_t*>(action->AllocStreamBuffer(0));
    action->ResetStreamBuffer();
    const size_t nBefore = capture.Count();
    for (const auto& c : cases) {
        void* p = action->AllocStreamBuffer(c.uBytes);
        EXPECT_EQ(p != nullptr, c.bGiven) << c.uBytes;
        EXPECT_EQ(capture.Count() - nBefore, c.nReports) << c.uBytes;
        if (p) {
            // Equality is allowed because the last case, with 0 bytes, is given the address just
            // past the buffer.
            EXPECT_LE(static_cast<uint8_t*>(p), pBase + 64);
        }
    }
}

// A post-shape callback is good for one shape: the second visit of the same shape does not run it
// and the getter is null again. The skin part sets it anew to look at the bones while the shape is
// being visited.
TEST_F(OglDrawActionTest, ShapesRunAPendingCallbackOnceAndSkinsLendTheirBones)
{
    RecordingGl gl;
    g_visits.clear();
    QelPtr<XShape> empty = New<XShape>();
    ASSERT_TRUE(empty);
    action->SetPostShapeCallback(&RecordVisit);
    EXPECT_EQ(Play(empty), S_OK);
    EXPECT_EQ(Play(empty), S_OK);
    ASSERT_EQ(g_visits.size(), 1u);
    EXPECT_EQ(g_visits[0].pShader, nullptr);
    EXPECT_EQ(action->GetPostShapeCallback(), nullptr);
    // The first shape pushed the matrices; nothing changed for the second.
    EXPECT_EQ(gl.Count("glLoadMatrixf"), 1u);

    QelPtr<XSkinShape> skin = New<XSkinShape>();
    QelPtr<XBone> bone = New<XBone>();
    ASSERT_TRUE(skin && bone);
    skin->AppendBone(bone);
    // The same bone is added twice and counts twice, so the bone count below is 2.
    skin->AppendBone(bone);
    action->SetPostShapeCallback(&RecordVisit);
    EXPECT_EQ(Play(skin), S_OK);
    ASSERT_EQ(g_visits.size(), 2u);
    EXPECT_EQ(g_visits[1].pBones, skin->GetBones());
    // The bones are lent for the visit only: the callback saw the skin's array, and afterwards the
    // pointer is null while the count keeps its last value.
    EXPECT_EQ(action->GetCurrentBones(), nullptr);
    EXPECT_EQ(action->GetBoneCount(), 2u);
}

// Builds outer, bare, inner and shape, each inside the one before. The callback runs at the shape,
// where the cores of outer and inner are both in force and the group without a core has added
// nothing.
TEST_F(OglDrawActionTest, GroupsAddTheirCoreToTheBatchKeyForTheirVisit)
{
    RecordingGl gl;
    g_visits.clear();
    ASSERT_EQ(action->BeginApply(nullptr), S_OK);
    QelPtr<XGroup> outer = New<XGroup>();
    QelPtr<XGroup> inner = New<XGroup>();
    QelPtr<XGroup> bare = New<XGroup>();
    QelPtr<XCore> outerCore = New<XCore>();
    QelPtr<XCore> innerCore = New<XCore>();
    QelPtr<XShape> shape = New<XShape>();
    ASSERT_TRUE(outer && inner && bare && outerCore && innerCore && shape);
    outer->SetCore(outerCore);
    inner->SetCore(innerCore);
    outer->AppendChild(bare);
    bare->AppendChild(inner);
    inner->AppendChild(shape);

    action->SetPostShapeCallback(&RecordVisit);
    EXPECT_EQ(Play(outer), S_OK);
    ASSERT_EQ(g_visits.size(), 1u);
    // The key is the sum of the cores' addresses, each cut to 32 bits, and the sum wraps in
    // uint32_t as well, so it is the same on 64-bit builds.
    const uint32_t uExpected = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(static_cast<XCore*>(outerCore))) +
                               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(static_cast<XCore*>(innerCore)));
    EXPECT_EQ(g_visits[0].uBatchKey, uExpected);
    // Each group takes its share off again when its visit ends, which brings the key back to where
    // it began.
    EXPECT_EQ(action->GetBatchKey(), 0u);
}

TEST_F(OglDrawActionTest, ColouringKeysTakeIndicesInArrivalOrderWhileSeen)
{
    ASSERT_EQ(action->BeginApply(nullptr), S_OK);
    // The 125 keys 1000 to 1124 fill the indices 0 to 124 in order.
    for (uint32_t uKey = 1000; uKey < 1125; ++uKey) EXPECT_EQ(action->AssignReplacementIndex(uKey), uKey - 1000);
    EXPECT_EQ(action->AssignReplacementIndex(2000), 0u);  // the 126th wraps
    EXPECT_EQ(action->AssignReplacementIndex(1002), 2u);  // seen before
    ASSERT_EQ(action->EndApply(nullptr), S_OK);

    // Only 1002 is seen in the next traversal: 1003 was dropped and comes back with a new index.
    ASSERT_EQ(action->BeginApply(nullptr), S_OK);
    EXPECT_EQ(action->AssignReplacementIndex(1002), 2u);
    ASSERT_EQ(action->EndApply(nullptr), S_OK);
    ASSERT_EQ(action->BeginApply(nullptr), S_OK);
    // The count of given indices runs on between traversals: 2000 took 0 after the wrap, so the
    // next new key takes 1. Key 1003 had 3 before, while 1002 was seen in each traversal and keeps
    // its 2.
    EXPECT_EQ(action->AssignReplacementIndex(1003), 1u);
    EXPECT_EQ(action->AssignReplacementIndex(1002), 2u);
}

TEST_F(OglDrawActionTest, ReplacementShadersAreFlatLitColours)
{
    const struct
    {
        // The cases fit five levels a channel, 51 to 255 in steps of 51, which makes 5 * 5 * 5 =
        // 125 colours. Index 0 has every channel at the lowest level, 5 raises the middle channel
        // by one, and 124 is white.
        uint32_t uIndex;
        std::array<uint8_t, 4> colour;
    } cases[] = {{0, {51, 51, 51, 255}}, {5, {51, 102, 51, 255}}, {124, {255, 255, 255, 255}}};
    for (const auto& c : cases) {
        EXPECT_EQ(XOglDrawAction::GetReplacementColour(c.uIndex), c.colour) << c.uIndex;
        QelPtr<XSimpleShader> shader = action->GetReplacementShader(c.uIndex);
        ASSERT_TRUE(shader) << c.uIndex;
        // Asking again gives the same shader, so one is made for an index and then kept.
        EXPECT_EQ(action->GetReplacementShader(c.uIndex), shader);
        ASSERT_EQ(shader->GetTextureStageCount(), 1u);
        auto* pMap = QelDynamicCast<XOglTextureMap>(shader->GetTextureStage(0));
        ASSERT_NE(pMap, nullptr);
        const XImage* pImage = pMap->GetTexture();
        ASSERT_NE(pImage, nullptr);
        EXPECT_EQ(pImage->GetWidth(), 1u);
        EXPECT_EQ(pImage->GetFormat(), kImageFormat_R8G8B8);
        uint32_t nBytes = 0;
        const uint8_t* pData = pImage->GetData(&nBytes);
        // The image may hold more bytes than its one pixel needs, so at least three are asked for
        // and only three compared. The format has no alpha, hence the colour's fourth value is
        // left out.
        ASSERT_GE(nBytes, 3u);
        EXPECT_EQ(std::vector<uint8_t>(pData, pData + 3), std::vector<uint8_t>(c.colour.begin(), c.colour.begin() + 3));
        auto* pLighting = QelDynamicCast<XLightingEnable>(shader->GetAttribute(0));
        ASSERT_NE(pLighting, nullptr);
        EXPECT_TRUE(pLighting->GetEnable());
        EXPECT_TRUE(pLighting->IsChanged());
        EXPECT_EQ(pLighting->GetAmbientColor().r, 1.0f);
    }
    QelAssertCapture capture;
    // The count itself is the first index out of range; it gives null and a report.
    EXPECT_EQ(action->GetReplacementShader(XOglDrawAction::kNumReplacementShaders), nullptr);
    EXPECT_TRUE(capture.Saw("uIndex < kNumReplacementShaders"));
}

TEST_F(OglDrawActionTest, DebugSwitchesAndTheWayBackFromProgrammableDrawing)
{
    RecordingGl gl;
    EXPECT_EQ(action->SetWireframe(true), S_OK);
    EXPECT_EQ(action->SetCullingDisabled(true), S_OK);
    EXPECT_TRUE(action->IsWireframe() && action->IsCullingDisabled());
    EXPECT_EQ(action->SetWireframe(false), S_OK);
    EXPECT_EQ(action->SetCullingDisabled(false), S_OK);
    // The culling switch runs against the GL call: disabled set to true gives glDisable, set to
    // false glEnable. The exact list also shows that each of the four changes makes one call.
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{"glPolygonMode 0x408 0x1b01", "glDisable 0xb44",
                                                    "glPolygonMode 0x408 0x1b02", "glEnable 0xb44"}));

    gl.ClearCalls();
    // Both the current and the wanted side of the cache are marked as on, so that the reset has
    // something to turn off in each. Unit 2 is made active for the same reason.
    for (uint8_t& bArray : m_state.m_aCurClientArray) bArray = 1;
    for (uint8_t& bArray : m_state.m_aWantedClientArray) bArray = 1;
    m_state.m_uClientActiveUnit = 2;
    EXPECT_EQ(action->ResetProgrammableState(), S_OK);
    EXPECT_EQ(m_state.m_uClientActiveUnit, 0u);
    // The cache's change from unit 2, then the direct one it cannot see.
    EXPECT_EQ(gl.Count("glClientActiveTexture 0x84c0"), 2u);
    for (GLenum eArray : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY}) {
        // The four array names are consecutive GL values, so subtracting GL_VERTEX_ARRAY gives the
        // slots 0 to 3.
        EXPECT_EQ(m_state.m_aCurClientArray[eArray - GL_VERTEX_ARRAY], 0u) << eArray;
        EXPECT_EQ(m_state.m_aWantedClientArray[eArray - GL_VERTEX_ARRAY], 0u) << eArray;
    }
}

// The context has no canvas, so there is no depth map to bind: the pass is reported and
// remembered, but no texture is touched.
TEST_F(OglDrawActionTest, ShadowPassWithoutACanvasDepthMapIsOnlyStored)
{
    RecordingGl gl;
    QelPtr<IXOglRenderContext> context = QelCreateInstance<IXOglRenderContext>(CLSID_XOglContext, IID_IXOglRenderContext);
    ASSERT_EQ(action->SetRenderContext(context), S_OK);
    QelAssertCapture capture;
    EXPECT_EQ(action->SetShadowPass(true), S_OK);
    EXPECT_EQ(action->SetShadowPass(true), S_OK);
    EXPECT_TRUE(action->GetShadowPass());
    // Two calls give one report, so setting the value already held does not raise it again.
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(gl.Count("glBindTexture"), 0u);
}

}  // namespace
