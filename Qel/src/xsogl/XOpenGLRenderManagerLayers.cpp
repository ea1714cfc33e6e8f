// The render manager's scene-script operations: layer cameras and sort modes, the layer view the
// GUI maps through, the scene record's gather and the full-screen quads.

#include "xsogl/XOpenGLRenderManager.h"
#include "xsogl/XOglNewContainer.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XCamera.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XGroup.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XRenderAttributes.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <cstring>
#include <string>

namespace {

// Adds the default flag to those the attribute already has, so its other flags survive.
template <class T>
void MarkShared(T* pAttribute)
{
    pAttribute->SetChanged();
    pAttribute->SetFlags(static_cast<uint8_t>(pAttribute->GetFlags() | XAttribute::kFlagDefault));
}

}  // namespace

// Guards the operations that need a script. A missing script is reported here, so callers only
// have to return their own failure value.
bool XOpenGLRenderManager::CheckSceneScript()
{
    if (m_pSceneScript) return true;
    QelAssertFailed(__FILE__, __LINE__, "A scene script must exist for this function to work");
    return false;
}

// Uses the script without testing it, so the caller must have passed CheckSceneScript first.
HRESULT XOpenGLRenderManager::SetOneLayerCamera(const char* pszName, IXCamera* pCamera)
{
    SceneLayer* pLayer = m_pSceneScript->FindLayer(pszName);
    if (!pLayer) {
        QelAssertFailed(__FILE__, __LINE__, "The layer could not be found");
        return E_FAIL;
    }
    pLayer->SetCamera(pCamera);
    return S_OK;
}

// Takes one name or several separated by commas, with no spaces trimmed. Names are applied from
// left to right and the first unknown one ends the call: with "sky,hud" and no layer "hud", the
// call fails but "sky" keeps its new camera.
HRESULT XOpenGLRenderManager::SetLayerCamera(const char* pszLayerNames, IXCamera* pCamera)
{
    if (!CheckSceneScript()) return E_FAIL;
    if (!pszLayerNames) return E_INVALIDARG;
    // A name too long for the layer-name buffer refuses the whole list before any layer changes.
    for (const char* p = pszLayerNames; *p;) {
        const size_t nLength = std::strcspn(p, ",");
        // The limit counts the terminating zero, so the longest accepted name has kMaxLayerName -
        // 1 characters.
        if (nLength >= kMaxLayerName) {
            QelAssertFailed(__FILE__, __LINE__, "Layer name too long");
            return E_FAIL;
        }
        p += nLength;
        if (*p == ',') ++p;
    }
    const char* pszStart = pszLayerNames;
    // The loop handles only names that are followed by a comma. The last name, or the only one, is
    // left for the call after the loop and needs no copy because it already ends with the string.
    for (const char* pszComma = std::strchr(pszStart, ','); pszComma; pszComma = std::strchr(pszStart, ',')) {
        const std::string name(pszStart, static_cast<size_t>(pszComma - pszStart));
        const HRESULT hr = SetOneLayerCamera(name.c_str(), pCamera);
        if (XFAILED(hr)) return hr;
        pszStart = pszComma + 1;
    }
    return SetOneLayerCamera(pszStart, pCamera);
}

// Sets the modes on the cull/sort action's bins and not on the layer, whose own modes CullLayers
// reads separately. An unknown layer, or no cull/sort action, changes nothing and still returns
// success.
HRESULT XOpenGLRenderManager::SetLayerSortModes(const char* pszLayerName, uint32_t uOpaqueMode, uint32_t uTransparentMode)
{
    if (!CheckSceneScript()) return E_FAIL;
    SceneLayer* pLayer = m_pSceneScript->FindLayer(pszLayerName);
    if (!pLayer || !m_pCullSort) return S_OK;
    // The bin numbering must match OpaqueBin in the frame code: index 3 means bins 6 and 7.
    const uint32_t uBin = 2 * static_cast<uint32_t>(pLayer->GetIndex());
    m_pCullSort->SetBinSortMode(uBin, uOpaqueMode);
    m_pCullSort->SetBinSortMode(uBin + 1, uTransparentMode);
    return S_OK;
}

// Null can mean no script, an unknown layer or a layer without a camera. Only the first two are
// reported. The pointer is handed on as the layer returns it, with no reference added here.
IXCamera* XOpenGLRenderManager::GetLayerCamera(const char* pszLayerName)
{
    if (!CheckSceneScript()) return nullptr;
    SceneLayer* pLayer = m_pSceneScript->FindLayer(pszLayerName);
    if (!pLayer) {
        QelAssertFailed(__FILE__, __LINE__, "The layer could not be found");
        return nullptr;
    }
    return pLayer->GetCamera();
}

// The layer as the first pass that draws it places it: that pass's viewport (x0, x1, y0, y1),
// scale 1, and the view-projection of the camera it is drawn with (the pass's, else the layer's).
HRESULT XOpenGLRenderManager::GetLayerView(const char* pszLayerName, XRenderLayerView& view)
{
    // Unlike the neighbouring operations, this one fails without a report, so it can be used to
    // ask whether a layer is placed at all.
    if (!m_pSceneScript || !pszLayerName) return E_FAIL;
    SceneScript* pScript = m_pSceneScript;
    const int32_t iLayer = pScript->FindLayerIndex(pszLayerName);
    if (iLayer < 0) return E_FAIL;
    for (uint32_t uPass = 0; uPass < pScript->GetPassCount(); ++uPass) {
        const ScenePass* pPass = pScript->GetPass(uPass);
        for (uint32_t j = 0; pPass && j < pPass->GetLayerCount(); ++j) {
            // A pass lists its layers by script index, which is why the name was turned into an
            // index first.
            if (pPass->GetLayer(j) != iLayer) continue;
            float afViewport[4];
            pPass->GetViewport(afViewport);
            // The pass stores x, y, width and height, while the view wants edges. A viewport of
            // 100, 50, 640, 480 becomes 100, 740, 50, 530.
            view.Viewport[0] = afViewport[0];
            view.Viewport[1] = afViewport[0] + afViewport[2];
            view.Viewport[2] = afViewport[1];
            view.Viewport[3] = afViewport[1] + afViewport[3];
            view.Scale = 1.0f;
            // The choice of camera must stay the same as in DrawPassLayers, or positions mapped
            // through this view would not match the picture.
            IXCamera* pCamera = pPass->GetCamera() ? pPass->GetCamera() : pScript->GetLayer(static_cast<uint32_t>(iLayer))->GetCamera();
            if (auto* pXCamera = QelDynamicCast<XCamera>(pCamera))
                XMatrix4f::Multiply(pXCamera->GetViewMatrix(), pXCamera->GetProjectionMatrix(), view.ViewProjection);
            else
                view.ViewProjection.SetIdentity();
            return S_OK;
        }
    }
    return E_FAIL;
}

// Fills the scene record from the light root and then from each layer's group, in script order.
// Both the record and the gather action are kept for the next call.
HRESULT XOpenGLRenderManager::GatherScene()
{
    if (!CheckSceneScript()) return E_FAIL;
    // The record is emptied and reused, not replaced, because the gather action is given its scene
    // only when it is created and would go on filling the old one.
    if (m_pSceneRecord) {
        m_pSceneRecord->Clear();
    } else {
        IXScene* pScene = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XScene, IID_IXScene, reinterpret_cast<void**>(&pScene));
        // Attach takes over the reference that CreateInstance returned, without adding another.
        m_pSceneRecord.Attach(pScene);
    }
    if (!m_pGatherAction) {
        IXGatherSceneAction* pGather = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XGatherSceneAction, IID_IXGatherSceneAction, reinterpret_cast<void**>(&pGather));
        m_pGatherAction.Attach(pGather);
        if (m_pGatherAction) m_pGatherAction->SetScene(m_pSceneRecord);
    }
    if (!m_pGatherAction) return E_FAIL;
    if (m_pGrm && m_pGrm->GetLightRoot()) m_pGatherAction->Apply(m_pGrm->GetLightRoot());
    SceneScript* pScript = m_pSceneScript;
    for (uint32_t i = 0; i < pScript->GetLayerCount(); ++i) {
        SceneLayer* pLayer = pScript->GetLayer(i);
        if (pLayer && pLayer->GetGroup()) m_pGatherAction->Apply(pLayer->GetGroup());
    }
    return S_OK;
}

// Builds a shape from a prototype with the two programs, a shader instance with the render state
// and the quad geometry. Returns null if one of these objects cannot be created; a missing program
// is only reported and the shape is still returned.
XPsShape* XOpenGLRenderManager::CreateFullScreenQuad(const XString& vertexProgram, const XString& fragmentProgram)
{
    // These three attributes are made once and shared by all quads, so changing one later changes
    // every quad. They are created together, which is why testing the first is enough.
    if (!m_pQuadCullFace) {
        m_pQuadCullFace = new XCullFace;
        m_pQuadCullFace->SetCullMode(kCullModeOff);
        MarkShared(static_cast<XCullFace*>(m_pQuadCullFace));
        m_pQuadDepthTest = new XDepthTest;
        m_pQuadDepthTest->SetCompareFunction(kCompareFunctionNever);
        m_pQuadDepthTest->SetEnable(false);
        MarkShared(static_cast<XDepthTest*>(m_pQuadDepthTest));
        m_pQuadDepthWrite = new XZBufferWriteEnable;
        m_pQuadDepthWrite->SetEnable(false);
        MarkShared(static_cast<XZBufferWriteEnable*>(m_pQuadDepthWrite));
    }
    QelPtr<XPsShaderPrototype> pPrototype = NewContainer<XPsShaderPrototype>(CLSID_XPsShaderPrototype);
    QelPtr<XPsShaderInstance> pInstance = NewContainer<XPsShaderInstance>(CLSID_XPsShaderInstance);
    QelPtr<XPsShape> pShape = NewContainer<XPsShape>(CLSID_XPsShape);
    QelPtr<XFullScreenQuad> pQuad = NewContainer<XFullScreenQuad>(CLSID_XFullScreenQuad);
    if (!pPrototype || !pInstance || !pShape || !pQuad) return nullptr;
    // A name the program library lacks is left out rather than put into the prototype as a hole.
    XPsProg* pFragment = m_pGrm ? m_pGrm->GetShaderProg(fragmentProgram.CStr()) : nullptr;
    XPsProg* pVertex = m_pGrm ? m_pGrm->GetShaderProg(vertexProgram.CStr()) : nullptr;
    if (pVertex)
        pPrototype->AppendProgram(pVertex);
    else
        QelAssertFailed(__FILE__, __LINE__, "The full-screen quad's vertex program is not in the library");
    if (pFragment)
        pPrototype->AppendProgram(pFragment);
    else
        QelAssertFailed(__FILE__, __LINE__, "The full-screen quad's fragment program is not in the library");
    pInstance->SetPrototype(pPrototype);
    // The blend mode belongs to this quad alone. It mixes by source alpha: at alpha 0.25 the
    // result is a quarter of the quad's colour and three quarters of what was there.
    QelPtr<XBlendModeGL> pBlend = new XBlendModeGL;
    pBlend->SetSourceFactor(kBlendFactorSrcAlpha);
    pBlend->SetDestFactor(kBlendFactorOneMinusSrcAlpha);
    XShader::SetAttribute(pInstance, pBlend);
    XShader::SetAttribute(pInstance, m_pQuadCullFace);
    XShader::SetAttribute(pInstance, m_pQuadDepthTest);
    XShader::SetAttribute(pInstance, m_pQuadDepthWrite);
    pShape->SetName("Full-screen quad");
    pShape->SetShader(pInstance);
    // The qualified name calls the XShape version directly, whatever a derived class may define.
    pShape->XShape::SetGeometry(pQuad);
    // Detach gives the reference to the caller, who has to release it. The other objects' local
    // references end here, and the shape keeps what it needs.
    return pShape.Detach();
}
