// The render manager's frame: the scene script's layers culled and sorted once into the cull/sort
// action's bins, then every enabled pass drawn into its canvas (or the window) in script order.

#include "xsogl/XOpenGLRenderManager.h"

#include "xsogl/XDebugText.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XCamera.h"
#include "XS/XDisplayList.h"
#include "XS/XInteriorNode.h"
#include "XS/XRenderCanvas.h"
#include "XS/XTextureMap.h"

#include "XBase/QelAssert.h"
#include "XBase/QelEngine.h"

namespace {

// Layer n owns bins 2n (opaque) and 2n + 1 (transparent).
uint32_t OpaqueBin(const SceneLayer* pLayer)
{
    // A layer with index 3 gets bins 6 and 7. The same arithmetic is repeated in
    // SetLayerSortModes, so both have to change together.
    return 2 * static_cast<uint32_t>(pLayer->GetIndex());
}

// The pass keeps its canvas as a plain engine object.
XRenderCanvas* CanvasOf(IXUnknown* pObject)
{
    // The stored object is known only as IXUnknown, so it is first queried for IXSerializable, and
    // the cast to the canvas type starts from there. Null, or an object without that interface,
    // gives nullptr, which RenderPass hands to SetCanvas as the choice of the window.
    IXSerializable* pSerializable = nullptr;
    if (!pObject || XFAILED(pObject->QueryInterface(IID_IXSerializable, reinterpret_cast<void**>(&pSerializable))))
        return nullptr;
    // The reference the query added is given back at once. The returned pointer is therefore
    // borrowed and relies on the reference held elsewhere for the canvas.
    pSerializable->Release();
    return QelDynamicCast<XRenderCanvas>(pSerializable);
}

// Gives the concrete camera, whose matrices the interface pointer is not used for here. The result
// is borrowed, with no reference added.
XCamera* AsCamera(IXCamera* pCamera)
{
    return QelDynamicCast<XCamera>(pCamera);
}

// Raises the engine's busy counter for a frame's length.
class RenderBusyScope
{
public:
    // Raising in the constructor and lowering in the destructor keeps the counter balanced on
    // every way out of the enclosing function. Copying is deleted because a copy would lower the
    // counter a second time.
    RenderBusyScope() { g_nRenderBusy.fetch_add(1); }
    ~RenderBusyScope() { g_nRenderBusy.fetch_sub(1); }
    RenderBusyScope(const RenderBusyScope&) = delete;
    RenderBusyScope& operator=(const RenderBusyScope&) = delete;
};

}  // namespace

// The order of steps matters: the clock moves first so that culling and drawing use the same time,
// the cull fills the bins, and only then do the passes draw from them. When rendering is
// suspended, updates are suspended or there is no script, the call succeeds without doing
// anything, and the clock stands still too.
HRESULT XOpenGLRenderManager::Render(uint32_t uElapsedMs)
{
    if (m_bRenderingSuspended || !m_pSceneScript || g_bSuspendUpdates) return S_OK;
    const RenderBusyScope busy;
    StepClock(uElapsedMs);

    // The clock counts milliseconds and the actions take seconds, so 1500 becomes 1.5.
    if (m_pDrawAction) m_pDrawAction->SetTime(static_cast<float>(m_nClockMs) / 1000.0f);
    CullAtClock();
    // The light list is fetched after CullAtClock, so the draw action gets the list as this
    // frame's cull left it.
    if (m_pDrawAction && m_pCullSort) m_pDrawAction->SetLightList(m_pCullSort->GetLights());
    if (m_pContext) m_pContext->BeginFrame();

    SceneScript* pScript = m_pSceneScript;
    for (uint32_t uPass = 0; uPass < pScript->GetPassCount(); ++uPass) {
        ScenePass* pPass = pScript->GetPass(uPass);
        // The current pass is recorded even when it is null or disabled, and cleared after the
        // loop, so it is set only while passes are being walked.
        m_pCurrentPass = pPass;
        if (pPass && pPass->IsEnabled()) RenderPass(pPass, uPass);
    }
    m_pCurrentPass = nullptr;

    // The OpenGL context supplies no text items of its own; the debug text written since the last
    // frame is drawn and emptied whenever the overlay is on, so the writer's buffer never grows
    // without bound.
    if (m_pDebugText && IsDebugTextEnabled() && m_pDrawAction) m_pDebugText->DrawDebugText(m_pDrawAction);

    if (m_pContext) m_pContext->EndFrame();
    if (m_pWindow) m_pWindow->Present();
    return S_OK;
}

// Lets a frame's time pass without culling or drawing, so animations and shader time do not fall
// behind when a frame is dropped.
HRESULT XOpenGLRenderManager::Skip(uint32_t uElapsedMs)
{
    if (m_bRenderingSuspended || !m_pSceneScript || g_bSuspendUpdates) return S_OK;
    StepClock(uElapsedMs);
    return S_OK;
}

// Culls at the clock's present value and adds no time itself. After a Skip it therefore culls for
// the moment that Skip reached, and the elapsed time is not counted twice.
HRESULT XOpenGLRenderManager::CullSkippedFrame()
{
    if (m_bRenderingSuspended || !m_pSceneScript || g_bSuspendUpdates) return S_OK;
    const RenderBusyScope busy;
    CullAtClock();
    return S_OK;
}

void XOpenGLRenderManager::CullAtClock()
{
    if (m_pCullSort) {
        // Time and reset come once, before any layer is applied. Resetting inside the layer loop
        // instead would put the reset between layers that share one frame.
        m_pCullSort->SetTime(static_cast<float>(m_nClockMs) / 1000.0f);
        m_pCullSort->ResetFrame();
    }
    CullLayers();
}

// The frame's time passes for the shaders' clock and the resource instances' animations alike,
// whether the frame is drawn or not.
void XOpenGLRenderManager::StepClock(uint32_t uElapsedMs)
{
    m_nClockMs += static_cast<int64_t>(uElapsedMs);
    if (m_pGrm) m_pGrm->Update(static_cast<float>(uElapsedMs) / 1000.0f);
}

// Sends each layer's tree through the one shared cull/sort action. The bins are chosen on that
// action just before each Apply, so the settings must be renewed for every layer or its geometry
// would land in the previous layer's bins.
void XOpenGLRenderManager::CullLayers()
{
    if (!m_pCullSort) return;
    SceneScript* pScript = m_pSceneScript;
    for (uint32_t i = 0; i < pScript->GetLayerCount(); ++i) {
        SceneLayer* pLayer = pScript->GetLayer(i);
        if (!pLayer) {
            QelAssertFailed(__FILE__, __LINE__, "The layer's gone missing!");
            continue;
        }
        XInteriorNode* pRoot = pLayer->GetRoot();
        if (!pRoot) continue;
        const uint32_t uBin = OpaqueBin(pLayer);
        // The bounding action runs ahead of the cull, and only when at least one of the layer's
        // two bins has a sorting mode. With both unsorted this extra walk over the tree is spared.
        if ((m_pCullSort->GetBinSortMode(uBin) != kSceneSort_Unsorted ||
             m_pCullSort->GetBinSortMode(uBin + 1) != kSceneSort_Unsorted) &&
            m_pBoundAction)
            m_pBoundAction->Apply(pRoot);
        SceneSortMode eOpaque = kSceneSort_State;
        SceneSortMode eTransparent = kSceneSort_State;
        pLayer->GetSort(&eOpaque, &eTransparent);
        // When both of the layer's modes are unsorted, geometry class 1 is sent to the opaque bin
        // as well. For layer index 3 both classes then go to bin 6 instead of 6 and 7, so they are
        // gathered together in one bin and not split into two.
        const bool bOneBin = eOpaque == kSceneSort_Unsorted && eTransparent == kSceneSort_Unsorted;
        m_pCullSort->SetGeomClassBin(0, uBin);
        m_pCullSort->SetGeomClassBin(1, bOneBin ? uBin : uBin + 1);
        m_pCullSort->SetName(pLayer->GetName().CStr());
        m_pCullSort->Apply(pRoot);
    }
}

// Prepares the shadow matrices, target, viewport, clear and pass tag, then lets DrawPassLayers
// mark bins and draws them. The set-up has to be finished before DrawPassLayers, since that method
// may already draw bins on its way through the layers.
void XOpenGLRenderManager::RenderPass(ScenePass* pPass, uint32_t uPassIndex)
{
    // The canvas is made the first time the pass is drawn and kept on the pass, so later frames
    // skip this. A negative canvas index means that the pass names no canvas.
    if (!pPass->GetCanvas() && pPass->GetCanvasIndex() >= 0) CreatePassCanvas(pPass);

    XMatrix4f shadowView;
    XMatrix4f shadowProjection;
    // Identity matrices are passed when there is no shadow source or it has no usable camera, so
    // matrices of an earlier pass are not carried over.
    shadowView.SetIdentity();
    shadowProjection.SetIdentity();
    if (ScenePass* pSource = pPass->GetShadowSource()) {
        if (XCamera* pCamera = AsCamera(pSource->GetCamera())) {
            shadowView = pCamera->GetViewMatrix();
            shadowProjection = pCamera->GetProjectionMatrix();
        }
    }
    if (m_pDrawAction) m_pDrawAction->SetShadowMatrices(shadowView, shadowProjection);
    // Bins marked by the previous pass would otherwise be drawn again in this one.
    if (m_pCullSort) m_pCullSort->SetAllScenesToRender(false);
    if (!m_pContext) return;

    if (XFAILED(m_pContext->SetCanvas(CanvasOf(pPass->GetCanvas())))) return;
    // The viewport is held as floats and cut towards zero here, so a width of 639.9 becomes 639.
    float afViewport[4];
    pPass->GetViewport(afViewport);
    if (XFAILED(m_pContext->SetViewport(static_cast<int32_t>(afViewport[0]), static_cast<int32_t>(afViewport[1]),
                                        static_cast<int32_t>(afViewport[2]), static_cast<int32_t>(afViewport[3]))))
        return;
    uint32_t uClear = 0;
    if (pPass->GetClearColourFlag()) uClear |= kRenderClearColour;
    if (pPass->GetClearDepthFlag()) uClear |= kRenderClearDepth;
    // With neither flag set nothing is cleared, and the pass draws over what its target already
    // holds. This is how several passes can build up one canvas.
    if (uClear) {
        m_pContext->SetClearColour(pPass->GetClearColour());
        if (XFAILED(m_pContext->Clear(uClear))) return;
    }
    if (m_pDrawAction) {
        m_pDrawAction->SetPassTag(pPass->GetCode());
        m_pDrawAction->SetShadowPass(pPass->IsShadowPass());
    }
    DrawPassLayers(pPass, uPassIndex);
    // Draws the bins still marked when the layer walk ends. Layers without a tag switch or
    // callback after them reach the screen only through this call.
    DrawBins();
    m_pContext->DropCanvas();
}

// Mostly marks bins and does not draw, so that neighbouring layers can go out in one display list.
// An early draw is forced only by a layer with its own tag or by a layer's callbacks.
void XOpenGLRenderManager::DrawPassLayers(ScenePass* pPass, uint32_t uPassIndex)
{
    SceneScript* pScript = m_pSceneScript;
    IXCamera* pPassCamera = pPass->GetCamera();
    for (uint32_t j = 0; j < pPass->GetLayerCount(); ++j) {
        SceneLayer* pLayer = pScript->GetPassLayer(uPassIndex, j);
        if (!pLayer) {
            QelAssertFailed(__FILE__, __LINE__, "The layer's gone missing!");
            continue;
        }
        if (pLayer->IsEnabled() && m_pCullSort) {
            const uint32_t uLayerTag = *pLayer->GetCode();
            // A layer tag of zero, or one equal to the pass's, needs no switch and the layer joins
            // the running batch. Any other tag makes the layer draw on its own.
            const bool bSwitchTag = uLayerTag != 0 && uLayerTag != *pPass->GetCode();
            if (bSwitchTag) {
                // The bins marked so far belong to the pass's tag, so they are drawn before the
                // tag changes. Clearing the marks afterwards keeps them from being drawn again
                // with this layer.
                DrawBins();
                m_pCullSort->SetAllScenesToRender(false);
                if (m_pDrawAction) m_pDrawAction->SetPassTag(pLayer->GetCode());
            }
            // A camera on the pass overrides the cameras of its layers, so a pass can show the
            // same culled layers from its own view.
            XCamera* pCamera = AsCamera(pPassCamera ? pPassCamera : pLayer->GetCamera());
            const uint32_t uBin = OpaqueBin(pLayer);
            m_pCullSort->SetBinCamera(uBin, pCamera);
            m_pCullSort->SetSceneToRender(uBin, true);
            m_pCullSort->SetBinCamera(uBin + 1, pCamera);
            m_pCullSort->SetSceneToRender(uBin + 1, true);
            // The layer is drawn at once under its own tag, then the marks are cleared and the
            // pass's tag is put back for the layers that follow.
            if (bSwitchTag) {
                DrawBins();
                m_pCullSort->SetAllScenesToRender(false);
                if (m_pDrawAction) m_pDrawAction->SetPassTag(pPass->GetCode());
            }
        }
        RunLayerCallbacks(pLayer);
    }
}

// A layer's callbacks run whether or not the layer is drawn; what was marked so far is drawn
// before the first of them, so a callback sees the frame as far as it goes.
void XOpenGLRenderManager::RunLayerCallbacks(SceneLayer* pLayer)
{
    bool bFirst = true;
    for (uint32_t i = 0; i < pLayer->GetNumCallbacks(); ++i) {
        SceneLayerCallback* pCall = pLayer->GetCallback(i);
        if (!pCall || !pCall->enabled) continue;
        // Drawing and clearing happen once, before the first enabled callback. Disabled ones do
        // not break the batch, and the cleared marks keep the same bins from being drawn again
        // after the callbacks.
        if (bFirst) {
            DrawBins();
            if (m_pCullSort) m_pCullSort->SetAllScenesToRender(false);
            bFirst = false;
        }
        if (pCall->function) pCall->function(pCall, pCall->argument);
    }
}

// Draws whatever bins are marked at the moment and leaves the marks set. A caller that goes on
// marking must call SetAllScenesToRender(false) afterwards, or the same bins are drawn twice.
HRESULT XOpenGLRenderManager::DrawBins()
{
    if (!m_pCullSort) return S_OK;
    QelPtr<XContainer> pList(m_pCullSort->SortAndBuildDisplayList());
    auto* pDisplayList = QelDynamicCast<XDisplayList>(static_cast<XContainer*>(pList));
    // An empty list is not sent to the draw action and counts as success.
    if (pDisplayList && pDisplayList->GetChildCount() > 0 && m_pDrawAction) return m_pDrawAction->Apply(pList);
    return S_OK;
}

// Surfaces are shared by name: if the context already has one with this name it is kept as it is,
// and the definition's filter and address settings are not applied again. A null definition is
// success, since a canvas may lack a colour or a depth surface.
HRESULT XOpenGLRenderManager::CreatePassSurface(const SceneSurfaceDef* pDefinition, bool bDepth)
{
    if (!pDefinition || !m_pContext) return S_OK;
    const char* pszName = pDefinition->name.CStr();
    if (m_pContext->FindSurface(pszName)) return S_OK;
    const HRESULT hr = m_pContext->CreateSurface(pszName, static_cast<uint16_t>(pDefinition->width),
                                                 static_cast<uint16_t>(pDefinition->height), pDefinition->format);
    if (XFAILED(hr)) {
        QelAssertFailed(__FILE__, __LINE__,
                        bDepth ? "Failed to create a depth render surface" : "Failed to create a colour render surface");
        return hr;
    }
    XTextureMap* pSurface = m_pContext->FindSurface(pszName);
    if (!pSurface) {
        QelAssertFailed(__FILE__, __LINE__, "This surface was just created - it should exist!");
        return S_OK;
    }
    // Only the repeating case is set here. For a clamped surface the address modes stay as
    // CreateSurface left them.
    if (!pDefinition->clamp) {
        pSurface->SetAddressModeS(kAddressModeRepeat);
        pSurface->SetAddressModeT(kAddressModeRepeat);
    }
    // Colour surfaces sample nearest unless linear is asked for; depth surfaces the other way.
    const auto Filter = [bDepth](uint32_t eWanted) {
        // Any other mode falls back to the kind's default. A mipmapped filter, for example,
        // becomes linear on a depth surface and nearest on a colour surface.
        if (bDepth) return eWanted != kFilterModeNearest ? kFilterModeLinear : kFilterModeNearest;
        return eWanted != kFilterModeLinear ? kFilterModeNearest : kFilterModeLinear;
    };
    if (bDepth || pDefinition->minFilter != kFilterModeLinear) pSurface->SetMinFilter(Filter(pDefinition->minFilter));
    if (bDepth || pDefinition->magFilter != kFilterModeLinear) pSurface->SetMagFilter(Filter(pDefinition->magFilter));
    if (m_pDrawAction) m_pDrawAction->Apply(pSurface);
    return S_OK;
}

// Canvases are shared by name, so two passes that refer to the same definition get the same canvas
// and the second finds what the first created. The result is stored on the pass, where RenderPass
// reads it back.
HRESULT XOpenGLRenderManager::CreatePassCanvas(ScenePass* pPass)
{
    if (!pPass || !m_pSceneScript || !m_pContext || pPass->GetCanvasIndex() < 0) return E_FAIL;
    SceneScript* pScript = m_pSceneScript;
    const SceneCanvasDef* pCanvasDef = pScript->GetCanvas(static_cast<uint32_t>(pPass->GetCanvasIndex()));
    if (!pCanvasDef) return E_FAIL;
    XRenderCanvas* pCanvas = m_pContext->FindCanvas(pCanvasDef->name.CStr());
    if (!pCanvas) {
        // A negative surface index means the canvas has no surface of that kind. The null then
        // passes through CreatePassSurface as success and reaches CreateCanvas as a null name.
        const SceneSurfaceDef* pColour =
            pCanvasDef->colourSurface >= 0 ? pScript->GetSurface(static_cast<uint32_t>(pCanvasDef->colourSurface)) : nullptr;
        const SceneSurfaceDef* pDepth =
            pCanvasDef->depthSurface >= 0 ? pScript->GetSurface(static_cast<uint32_t>(pCanvasDef->depthSurface)) : nullptr;
        // Both surfaces must exist before the canvas, because CreateCanvas refers to them by name
        // only.
        HRESULT hr = CreatePassSurface(pColour, false);
        if (XFAILED(hr)) return hr;
        hr = CreatePassSurface(pDepth, true);
        if (XFAILED(hr)) return hr;
        hr = m_pContext->CreateCanvas(pCanvasDef->name.CStr(), pColour ? pColour->name.CStr() : nullptr,
                                      pCanvasDef->resolveColour, pDepth ? pDepth->name.CStr() : nullptr,
                                      pCanvasDef->resolveDepth);
        if (XFAILED(hr)) {
            QelAssertFailed(__FILE__, __LINE__, "Failed to create a render canvas");
            return hr;
        }
        pCanvas = m_pContext->FindCanvas(pCanvasDef->name.CStr());
    }
    // The cast goes through IXSerializable to pick one definite IXUnknown base. CanvasOf makes the
    // way back by querying for the same interface.
    pPass->SetCanvas(pCanvas ? static_cast<IXUnknown*>(static_cast<IXSerializable*>(pCanvas)) : nullptr);
    return S_OK;
}
