// The platform-neutral draw action: cached matrices, overriding attributes, lights, shadow
// matrices, and the proxies it resolves through the render context.
#include "SceneTestSupport.h"

#include "XS/IXRenderContext.h"
#include "XS/XDrawAction.h"
#include "XS/XImage.h"
#include "XS/XMatrixEntry.h"
#include "XS/XPsLight.h"
#include "XS/XPsTextureReference.h"
#include "XS/XPsTexFont.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShape.h"
#include "XS/XStateManager.h"
#include "XS/XTexFont.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace XSTest;

// Hands out the plain pointer where a QelPtr would not do, as in the EXPECT_EQ comparisons and the
// call to Dispatch. The caller's QelPtr must stay alive while the result is in use.
template <class T>
T* Raw(const QelPtr<T>& p)
{
    return p;
}

XMatrix4f Translation(float x, float y, float z)
{
    XMatrix4f m;
    m.SetIdentity();
    // The offset goes in the fourth row, the layout for row vectors, where a point is multiplied
    // from the left.
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

XMatrix4f Scale(float s)
{
    XMatrix4f m;
    m.SetIdentity();
    // The fourth diagonal element stays 1, so even Scale(0) is not an all-zero matrix.
    m.m[0][0] = m.m[1][1] = m.m[2][2] = s;
    return m;
}

XMatrix4f Product(const XMatrix4f& a, const XMatrix4f& b)
{
    XMatrix4f out;
    // The tests pass the transform that acts first as a: world before view, projection before
    // bias.
    XMatrix4f::Multiply(a, b, out);
    return out;
}

void ExpectMatrix(const XMatrix4f& actual, const XMatrix4f& expected)
{
    // Compared within a small tolerance, as products and inverses carry rounding errors.
    EXPECT_TRUE(actual.IsEqual(expected, 1e-5f));
}

// A render context that knows surfaces and uniform proxies by name and records projections.
class FakeRenderContext : public QelObject<IXRenderContext, QEL::OnHeap>
{
public:
    // Only IXUnknown is listed: the action is given the context pointer directly and needs no
    // query for it here.
    QEL_BEGIN_INTERFACE_MAP(FakeRenderContext)
        QEL_INTERFACE_ENTRY(IXUnknown)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    // Plain pointers that own nothing: a test that registers an object keeps its own QelPtr to it
    // for as long as the action may look it up. Names must match exactly, including case.
    std::map<std::string, XTextureMap*> surfaces;
    std::map<std::string, XUniformProxy*> proxies;
    // Counts failed lookups as well as successful ones, so a test can tell a kept result from a
    // repeated search.
    int nSurfaceLookups = 0;
    XMatrix4f projection{};

    // Apart from SetProjectionMatrix, FindSurface and FindUniformProxy the methods do no work.
    // Those returning HRESULT answer E_NOTIMPL, so an action that starts to depend on one gets a
    // failure instead of a silent success.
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
    HRESULT SetProjectionMatrix(const float* p) override
    {
        // Reads a whole matrix through the float pointer, so the caller must supply sixteen
        // consecutive floats.
        std::memcpy(&projection, p, sizeof projection);
        return S_OK;
    }
    float* GetProjectionMatrix(float* p) override { return p; }
    HRESULT SetViewMatrix(const float*) override { return E_NOTIMPL; }
    float* GetViewMatrix(float* p) override { return p; }
    HRESULT CreateSurface(const char*, uint32_t, uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT AddSurface(XTextureMap*) override { return E_NOTIMPL; }
    HRESULT CreateCanvas(const char*, const char*, bool, const char*, bool) override { return E_NOTIMPL; }
    XRenderCanvas* FindCanvas(const char*) override { return nullptr; }
    XTextureMap* FindSurface(const char* pszName) override
    {
        ++nSurfaceLookups;
        auto it = surfaces.find(pszName);
        return it == surfaces.end() ? nullptr : it->second;
    }
    HRESULT SetFallbackSurface(XTextureMap*) override { return E_NOTIMPL; }
    HRESULT ClearFallbackSurface() override { return E_NOTIMPL; }
    HRESULT SetCanvas(XRenderCanvas*) override { return E_NOTIMPL; }
    HRESULT DropCanvas() override { return E_NOTIMPL; }
    XRenderCanvas* GetCanvas() override { return nullptr; }
    HRESULT ClearSurfacesAndCanvases() override { return E_NOTIMPL; }
    HRESULT AddUniformProxy(XUniformProxy*) override { return E_NOTIMPL; }
    XUniformProxy* FindUniformProxy(const char* pszName) override
    {
        // Uses find and not operator[], which would add an empty entry for each unknown name.
        auto it = proxies.find(pszName);
        return it == proxies.end() ? nullptr : it->second;
    }
    HRESULT ClearUniformProxies() override { return E_NOTIMPL; }
    HRESULT SetFallbackUniform(XUniform*) override { return E_NOTIMPL; }
    HRESULT ClearFallbackUniform() override { return E_NOTIMPL; }
    HRESULT MarkUniformProxiesModified() override { return E_NOTIMPL; }
};

class DrawActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        action = NewAction<XDrawAction>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use action
        // without checking it.
        ASSERT_TRUE(action);
        action->RefreshMethods();
        context = new FakeRenderContext;
        ASSERT_EQ(action->SetRenderContext(context), S_OK);
    }

    // Sends one element straight to the method for its class. Apply is no way in here, because
    // this action answers it with E_NOTIMPL.
    HRESULT Play(XContainer* pElement) { return Dispatch(Raw(action), pElement); }

    QelPtr<XDrawAction> action;
    QelPtr<FakeRenderContext> context;
};

TEST_F(DrawActionTest, MatrixEntriesFeedCachedProducts)
{
    const XMatrix4f view = Translation(0.0f, 0.0f, -5.0f);
    action->SetViewMatrix(view);
    QelPtr<XMatrixEntry> first = New<XMatrixEntry>();
    QelPtr<XMatrixEntry> second = New<XMatrixEntry>();
    first->SetMatrix(Translation(1.0f, 2.0f, 3.0f));
    second->SetMatrix(Scale(2.0f));
    QelPtr<XProjectionMatrixEntry> projection = New<XProjectionMatrixEntry>();
    projection->SetMatrix(Scale(3.0f));
    EXPECT_EQ(Play(first), S_OK);
    EXPECT_EQ(Play(second), S_OK);
    EXPECT_EQ(Play(projection), S_OK);
    // The second world entry replaced the first instead of being multiplied with it: no trace of
    // the (1, 2, 3) offset is left.
    ExpectMatrix(action->GetWorldViewMatrix(), Product(Scale(2.0f), view));
    // The projection is passed on to the render context, where the fake has recorded it.
    ExpectMatrix(context->projection, Scale(3.0f));

    QelPtr<XViewMatrixEntry> viewEntry = New<XViewMatrixEntry>();
    viewEntry->SetMatrix(Translation(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(Play(viewEntry), S_OK);
    // The world-view product was already read once, so this fails if a new view matrix does not
    // make the kept product stale. The world part, Scale(2), survives the change of view.
    ExpectMatrix(action->GetWorldViewMatrix(), Product(Scale(2.0f), Translation(4.0f, 0.0f, 0.0f)));
    // Undoing a move by 4 along x is a move by -4.
    ExpectMatrix(action->GetInverseViewMatrix(), Translation(-4.0f, 0.0f, 0.0f));
}

TEST_F(DrawActionTest, InverseOfSingularViewIsItsAdjugate)
{
    XMatrix4f singular = Scale(0.0f);
    // The diagonal is now (2, 0, 0, 1), so the determinant is 0 and there is nothing to divide by.
    // The action then answers the undivided adjugate, which is all zeros here because each
    // cofactor contains one of the two zeros.
    singular.m[0][0] = 2.0f;
    action->SetViewMatrix(singular);
    XMatrix4f adjugate;
    XMatrix4f::Adjugate(adjugate, singular);
    ExpectMatrix(action->GetInverseViewMatrix(), adjugate);
}

// The neutral action cannot push matrices: each push is the override report, so the reports
// count the pushes.
TEST_F(DrawActionTest, FlushPushesOnlyAfterChange)
{
    QelAssertCapture capture;
    // Has to follow the wording of the action's own check, because the capture is searched for
    // this text.
    const std::string kText =
        "false && \"You must overide this function with the functionality required by the target platform\"";
    action->FlushMatrices();
    action->FlushMatrices();
    // A new action counts as changed, so the first flush pushes once; the second finds nothing
    // new.
    EXPECT_EQ(capture.Count(), 1u);
    action->SetWorldMatrix(Scale(2.0f));
    action->FlushMatrices();
    action->FlushMatrices();
    // One more push for the new world matrix, and again none for the flush that repeats it.
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Saw(kText));
}

TEST_F(DrawActionTest, OverridesKeepOnePerIndexAndBecomeManagerDefaults)
{
    // The action serves as its own render state manager, so the overrides can be read back from it
    // as default states.
    action->BindRenderStateManager(Raw(action));
    QelPtr<XCullFace> firstCull = New<XCullFace>();
    QelPtr<XCullFace> secondCull = New<XCullFace>();
    QelPtr<XFillMode> fill = New<XFillMode>();
    EXPECT_EQ(action->AddAttribute(firstCull), S_OK);
    EXPECT_EQ(action->AddAttribute(fill), S_OK);
    // Same attribute index as firstCull, so it takes over that place: the count stays at 2 and the
    // new one is found at position 0, ahead of fill.
    EXPECT_EQ(action->AddAttribute(secondCull), S_OK);
    uint32_t nCount = 0;
    XAttribute* const* ppOverrides = action->GetAttributes(&nCount);
    ASSERT_EQ(nCount, 2u);
    EXPECT_EQ(ppOverrides[0], Raw(secondCull));
    // Only the test's own pointer is left, so replacing an override must release the old one
    // everywhere, in the override list and in the default states.
    EXPECT_EQ(RefCount(firstCull), 1u);

    uint32_t nDefaults = 0;
    XAttribute* const* ppDefaults = action->GetDefaultStates(&nDefaults);
    // The defaults are indexed by attribute index, so the array must reach past the one used next;
    // fatal to avoid reading beyond its end.
    ASSERT_GT(nDefaults, secondCull->GetAttributeIndex());
    EXPECT_EQ(ppDefaults[secondCull->GetAttributeIndex()], Raw(secondCull));
    EXPECT_EQ(ppDefaults[fill->GetAttributeIndex()], Raw(fill));

    EXPECT_EQ(action->RemoveAttribute(&XFillMode::c_class), S_OK);
    // Removing what is no longer there is a plain failure, different from the E_INVALIDARG given
    // for a class that cannot be an override at all.
    EXPECT_EQ(action->RemoveAttribute(&XFillMode::c_class), E_FAIL);
    action->GetAttributes(&nCount);
    EXPECT_EQ(nCount, 1u);
}

TEST_F(DrawActionTest, BadOverridesAreRefusedAndChangeNothing)
{
    QelPtr<XCullFace> cull = New<XCullFace>();
    action->AddAttribute(cull);
    QelAssertCapture capture;
    EXPECT_EQ(action->AddAttribute(nullptr), E_INVALIDARG);
    EXPECT_EQ(action->RemoveAttribute(nullptr), E_INVALIDARG);
    // A valid class, but not that of a render attribute, so it has no place among the overrides.
    EXPECT_EQ(action->RemoveAttribute(&XMatrixEntry::c_class), E_INVALIDARG);
    EXPECT_TRUE(capture.Saw("pAttr != 0"));
    EXPECT_TRUE(capture.Saw("pClass != 0"));
    // One report for each of the three refused calls.
    EXPECT_EQ(capture.Count(), 3u);
    uint32_t nCount = 0;
    // This call also fills nCount, so it has to come before the count is checked.
    EXPECT_EQ(action->GetAttributes(&nCount)[0], Raw(cull));
    EXPECT_EQ(nCount, 1u);
}

TEST_F(DrawActionTest, NoDefaultStatesAnswerNull)
{
    QelAssertCapture capture;
    // Starts at a value other than 0, so the check below proves that the call wrote the count.
    uint32_t nCount = 7;
    EXPECT_EQ(action->GetDefaultStates(&nCount), nullptr);
    EXPECT_EQ(nCount, 0u);
    EXPECT_TRUE(capture.Saw("__n < size()"));
}

TEST_F(DrawActionTest, LightsCountOnlyThoseInScope)
{
    EXPECT_EQ(action->GetLight(0), nullptr);
    EXPECT_EQ(action->FindLight("Sun"), nullptr);
    // Changing the view must work before any light list has been set.
    EXPECT_EQ(action->SetViewMatrix(Scale(1.0f)), S_OK);

    QelPtr<XPsLight> lights[3] = {New<XPsLight>(), New<XPsLight>(), New<XPsLight>()};
    const char* kNames[3] = {"Key", "Rim", "Fill"};
    XLightRecordList records(3);
    for (int i = 0; i < 3; ++i)
    {
        lights[i]->SetName(kNames[i]);
        // Leaves the middle light out of scope, so that skipping it shifts the numbering of the
        // one behind it.
        lights[i]->SetInScope(i != 1);
        records[i].pLight = lights[i];
        records[i].ViewPosition = XVector4f{1.0f, 2.0f, 3.0f, 1.0f};
    }
    // The action is given the address of the list and answers with pointers into it, so records
    // must stay alive and must not be resized while it is in use.
    action->SetLightList(&records);
    EXPECT_EQ(action->GetLight(0), &records[0]);
    // Index 1 is the second light in scope, which is the third record: Key, then Fill, with Rim
    // passed over.
    EXPECT_EQ(action->GetLight(1), &records[2]);
    EXPECT_EQ(action->GetLight(2), nullptr);
    // Names are matched without regard to case. The next search shows that a matching name is not
    // enough, since Rim is out of scope.
    EXPECT_EQ(action->FindLight("fILL"), &records[2]);
    EXPECT_EQ(action->FindLight("rim"), nullptr);

    action->SetViewMatrix(Scale(2.0f));
    // A new view matrix makes the kept view-space positions out of date. Their w goes from 1 to 0
    // in every record, the one out of scope included.
    for (const XLightRecord& record : records) EXPECT_EQ(record.ViewPosition.w, 0.0f);
}

TEST_F(DrawActionTest, ShadowMatrixUniformIsWorldShadowViewAndBiasedProjection)
{
    const XMatrix4f shadowView = Translation(0.0f, -1.0f, 0.0f);
    const XMatrix4f shadowProjection = Scale(0.25f);
    action->SetShadowMatrices(shadowView, shadowProjection);
    const XMatrix4f expectedTexture = Product(shadowProjection, XDrawActionBase::c_ShadowBias);
    ExpectMatrix(action->GetShadowTextureMatrix(), expectedTexture);
    XVector4f origin;
    action->GetShadowTextureMatrix().TransformVector4(XVector4f{0.0f, 0.0f, 0.0f, 1.0f}, origin);
    // The projection leaves the origin at 0 and the bias moves it by 0.5, to the middle of the
    // texture range.
    EXPECT_FLOAT_EQ(origin.x, 0.5f);

    // Set after the shadow matrices: the uniform's value is worked out when it is played, from the
    // world matrix in force at that moment.
    action->SetWorldMatrix(Translation(3.0f, 0.0f, 0.0f));
    QelPtr<XUniformShadowMatrix> uniform = New<XUniformShadowMatrix>();
    EXPECT_EQ(Play(uniform), S_OK);
    ExpectMatrix(uniform->GetValue(), Product(Product(Translation(3.0f, 0.0f, 0.0f), shadowView), expectedTexture));
}

TEST_F(DrawActionTest, ProxyTextureResolvesOnceFoundAndTakesSampling)
{
    QelPtr<XPsProxyTexture> proxy = New<XPsProxyTexture>();
    proxy->SetRenderCanvasBufferName("Shadow");
    QelPtr<XTextureStage> sampling = New<XTextureStage>();
    sampling->SetAddressModeS(kAddressModeClamp);
    sampling->SetMagFilter(kFilterModeNearest);
    proxy->SetSamplingSettings(sampling);
    {
        QelAssertCapture capture;
        // The context has no surface of this name yet. The failure is reported, but it is not
        // final: the same proxy resolves later in this test.
        EXPECT_EQ(Play(proxy), E_FAIL);
        EXPECT_TRUE(capture.Saw("pTexture && \"Proxy texture not found - see log for details\""));
        // Running unattended silences the report while the result stays E_FAIL, so the count
        // remains 1. The switch is global and has to be put back, or later tests would miss their
        // reports.
        g_bUnattended = true;
        EXPECT_EQ(Play(proxy), E_FAIL);
        g_bUnattended = false;
        EXPECT_EQ(capture.Count(), 1u);
    }
    EXPECT_EQ(proxy->GetTextureMap(), nullptr);

    QelPtr<XTextureMap> surface = New<XTextureMap>();
    context->surfaces["Shadow"] = surface;
    EXPECT_EQ(Play(proxy), S_OK);
    EXPECT_EQ(proxy->GetTextureMap(), Raw(surface));
    EXPECT_FALSE(proxy->IsChanged());
    // The sampling settings are written into the surface itself, so others using the same surface
    // see them too.
    EXPECT_EQ(surface->GetAddressModeS(), kAddressModeClamp);
    EXPECT_EQ(surface->GetMagFilter(), kFilterModeNearest);
    const int nLookups = context->nSurfaceLookups;
    EXPECT_EQ(Play(proxy), S_OK);
    // Once resolved, the proxy keeps its texture: another visit succeeds without asking the
    // context again.
    EXPECT_EQ(context->nSurfaceLookups, nLookups);
}

TEST_F(DrawActionTest, TextureSizeUniformTakesImageSize)
{
    QelPtr<XUniformTextureSize> uniform = New<XUniformTextureSize>();
    uniform->SetRenderCanvasBufferName("Scene");
    QelPtr<XTextureMap> surface = New<XTextureMap>();
    context->surfaces["Scene"] = surface;
    {
        QelAssertCapture capture;
        // The surface is found here but holds no image, which has its own report, distinct from
        // that of the missing surface below.
        EXPECT_EQ(Play(uniform), E_FAIL);
        EXPECT_TRUE(capture.Saw("false && \"XUniformTextureSize: Proxy texture has no image - see log for details\""));
    }
    QelPtr<XImage> image = New<XImage>();
    image->SetWidth(320);
    image->SetHeight(200);
    surface->SetTexture(image);
    // The earlier failure did not stick: with an image in place the same uniform now resolves.
    EXPECT_EQ(Play(uniform), S_OK);
    EXPECT_EQ(uniform->GetValue().x, 320.0f);
    EXPECT_EQ(uniform->GetValue().y, 200.0f);

    QelPtr<XUniformTextureSize> missing = New<XUniformTextureSize>();
    missing->SetRenderCanvasBufferName("Nowhere");
    QelAssertCapture capture;
    EXPECT_EQ(Play(missing), E_FAIL);
    EXPECT_TRUE(capture.Saw("pTexture && \"XUniformTextureSize: Proxy texture not found - see log for details\""));
}

// The resolved uniform is dispatched: a shadow-matrix uniform behind the proxy gets its value.
TEST_F(DrawActionTest, UniformProxyResolvesAndDispatchesItsUniform)
{
    // Two proxies take part: user only carries a name, as an element in a scene would, while
    // provider is what the context finds under that name and holds the real uniform.
    QelPtr<XUniformProxy> user = New<XUniformProxy>();
    user->SetProxyName("ShadowMatrix");
    {
        QelAssertCapture capture;
        EXPECT_EQ(Play(user), E_FAIL);
        EXPECT_TRUE(capture.Saw("pProxy && \"XUniformProxy: Proxy uniform not found - see log for details\""));
    }
    QelPtr<XUniformShadowMatrix> target = New<XUniformShadowMatrix>();
    QelPtr<XUniformProxy> provider = New<XUniformProxy>();
    provider->SetUniform(target);
    context->proxies["ShadowMatrix"] = provider;
    // The shadow view is the identity and the world matrix was not set, so only projection times
    // bias remains in the expected value.
    action->SetShadowMatrices(Scale(1.0f), Scale(2.0f));
    EXPECT_EQ(Play(user), S_OK);
    EXPECT_EQ(user->GetUniform(), Raw(target));
    ExpectMatrix(target->GetValue(), Product(Scale(2.0f), XDrawActionBase::c_ShadowBias));
}

TEST_F(DrawActionTest, FontsBecomeCurrentOnTheirVisit)
{
    QelPtr<XTexFont> texFont = New<XTexFont>();
    QelPtr<XPsTexFont> psFont = New<XPsTexFont>();
    // The two font classes are brought to their common base so that one loop can play both. The
    // second visit must replace the font left by the first.
    for (XContainer* pFont : {static_cast<XContainer*>(texFont), static_cast<XContainer*>(psFont)})
    {
        EXPECT_EQ(Play(pFont), S_OK);
        EXPECT_EQ(action->GetCurrentFont(), pFont);
    }
    QelPtr<XShape> empty = New<XShape>();
    // A shape without any geometry is no error.
    EXPECT_EQ(Play(empty), S_OK);
}

TEST_F(DrawActionTest, NeutralActionRefusesToApplyAndNeedsAContext)
{
    QelPtr<XMatrixEntry> entry = New<XMatrixEntry>();
    EXPECT_EQ(action->Apply(entry), E_NOTIMPL);
    EXPECT_EQ(action->SetRenderContext(nullptr), E_INVALIDARG);
    // Passing null is refused, yet it also drops the context set in SetUp. This differs from a
    // refused override, which leaves the list as it was.
    EXPECT_EQ(action->GetRenderContext(), nullptr);
}

}  // namespace
