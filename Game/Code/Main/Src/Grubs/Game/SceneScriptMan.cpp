#include "Grubs/Game/SceneScriptMan.h"

#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Landscape/Landscape3D.h"

#include "XRm/SceneScript.h"
#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOpenGLRenderManager.h"

#include "port/gl/GlFunctions.h"

#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"
#include "XS/XInteriorNode.h"
#include "XS/XGroup.h"
#include "app/QelAppServices.h"

#include <iterator>
#include <vector>

QEL_IMPLEMENT_TASK_CLASS(SceneScriptMan, Service, XServiceClass, &CLSID_SceneScriptMan);

namespace {

struct SceneScriptFunction
{
    const char* pszName;
    SceneCallbackFn pfnFunction;
};

const SceneScriptFunction kSceneScriptFunctions[] = {
    {"ClearZ", &SceneScriptMan::ClearZ},
    {"DisableActivePass", &SceneScriptMan::DisableActivePass},
    {"UpdateLandscape", &Landscape3D::UpdateLandscapeHook},
    {"EnableAlphaWrite", &SceneScriptMan::EnableAlphaWrite},
    {"DisableAlphaWrite", &SceneScriptMan::DisableAlphaWrite},
};

// What hung under a layer's root when the layer contents were kept.
struct SavedLayer
{
    int32_t iLayer;
    std::vector<QelPtr<XNode>> nodes;
};
std::vector<SavedLayer> g_SavedLayers;

QelPtr<IXOpenGLRenderManager> FindSceneRenderManager()
{
    return QueryGameObject<IXOpenGLRenderManager>(QelGetRenderManager(), IID_IXOpenGLRenderManager);
}

// The whole file, terminated after the bytes the read delivered: a file that reads short is
// parsed as far as it was read, never past it.
bool ReadSceneScriptText(const char* pszPath, std::vector<char>& text)
{
    IXStream* pRaw = nullptr;
    const HRESULT hOpen = GetDefaultFileSystemStorage()->OpenStream(pszPath, kStorageMode_Read, &pRaw);
    QelPtr<IXStream> pStream;
    pStream.Attach(pRaw);
    if (XFAILED(hOpen) || !pStream) return false;
    XStreamStats stats = {};
    if (XFAILED(pStream->Stat(&stats))) return false;
    text.assign(static_cast<size_t>(stats.nSize) + 1, '\0');
    uint32_t nRead = 0;
    if (stats.nSize && XFAILED(pStream->Read(text.data(), stats.nSize, &nRead))) nRead = 0;
    text[nRead] = '\0';
    return true;
}

bool IsUnderRoot(const XInteriorNode* pRoot, const XNode* pNode)
{
    for (uint32_t i = 0; i < pRoot->GetChildCount(); ++i)
        if (pRoot->GetChild(i) == pNode) return true;
    return false;
}

void SetColourWriteMask(bool bAlpha)
{
    port::gl::Gl().glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, bAlpha ? GL_TRUE : GL_FALSE);
}

}  // namespace

SceneScriptMan::SceneScriptMan()
{
    QELASSERT(c_pTheInstance == NULL);
    if (!c_pTheInstance) c_pTheInstance = this;
    g_SavedLayers.clear();
    LoadSceneScript();
}

SceneScriptMan::~SceneScriptMan()
{
    if (c_pTheInstance != this) return;
    c_pTheInstance = nullptr;
    // The kept nodes belong to the render set-up the manager rebuilds; none outlives it.
    g_SavedLayers.clear();
}

HRESULT SceneScriptMan::LoadSceneScript()
{
    std::vector<char> text;
    if (!ReadSceneScriptText(kSceneScriptFile, text)) {
        QelAssertFailed(__FILE__, __LINE__, "Scene script file could not be found");
        return E_FAIL;
    }
    const QelPtr<IXOpenGLRenderManager> pRender = FindSceneRenderManager();
    if (!pRender) return S_FALSE;
    int32_t nWidth = 0, nHeight = 0;
    pRender->GetScreenSize(&nWidth, &nHeight);

    SceneScript* pScript = new SceneScript(static_cast<int16_t>(nWidth), static_cast<int16_t>(nHeight));
    pScript->AddRef();
    for (const SceneScriptFunction& function : kSceneScriptFunctions)
        pScript->RegisterCallback(function.pfnFunction, XString(function.pszName));
    const HRESULT hParse = pScript->Parse(text.data());
    if (XFAILED(hParse)) QelAssertFailed(__FILE__, __LINE__, "Scene script error - see log for details");
    text.clear();
    pRender->SetSceneScript(pScript);

    // The resource manager hands a layer's nodes to the new layer of the same name; the kept
    // nodes go to the layer of the same index, unless they are there already.
    for (const SavedLayer& saved : g_SavedLayers) {
        SceneLayer* pLayer = saved.iLayer >= 0 && static_cast<uint32_t>(saved.iLayer) < pScript->GetLayerCount()
                                 ? pScript->GetLayer(static_cast<uint32_t>(saved.iLayer))
                                 : nullptr;
        XInteriorNode* pRoot = pLayer ? pLayer->GetRoot() : nullptr;
        if (!pRoot) continue;
        for (const QelPtr<XNode>& pNode : saved.nodes)
            if (!IsUnderRoot(pRoot, pNode)) pRoot->AppendChild(pNode);
    }
    pScript->Release();
    return XFAILED(hParse) ? hParse : S_OK;
}

void SceneScriptMan::SaveLayerContents()
{
    g_SavedLayers.clear();
    const QelPtr<IXOpenGLRenderManager> pRender = FindSceneRenderManager();
    SceneScript* pScript = pRender ? pRender->GetSceneScript() : nullptr;
    if (!pScript) return;
    for (uint32_t i = 0; i < pScript->GetLayerCount(); ++i) {
        const SceneLayer* pLayer = pScript->GetLayer(i);
        const XInteriorNode* pRoot = pLayer ? pLayer->GetRoot() : nullptr;
        SavedLayer saved{static_cast<int32_t>(i), {}};
        // The layer's own group stays with its layer.
        if (pRoot)
            for (uint32_t n = 0; n < pRoot->GetChildCount(); ++n)
                if (XNode* pNode = pRoot->GetChild(n); pNode && pNode != pLayer->GetGroup()) saved.nodes.emplace_back(pNode);
        g_SavedLayers.push_back(std::move(saved));
    }
}

uint32_t SceneScriptMan::GetSavedNodeCount(int32_t iLayer)
{
    for (const SavedLayer& saved : g_SavedLayers)
        if (saved.iLayer == iLayer) return static_cast<uint32_t>(saved.nodes.size());
    return 0;
}

// ---- The code functions -------------------------------------------------------------------------

// The render context answers only its OpenGL interface: asked for the plain one, it answers
// nothing, and the depth of what came before the call (the HUD's meshes) stayed to hide the
// screens drawn after it.
void SceneScriptMan::ClearZ(SceneLayerCallback*, XString)
{
    if (const QelPtr<IXOglRenderContext> pContext = GameRender::GetRenderContext()) pContext->Clear(kRenderClearDepth);
}

void SceneScriptMan::DisableActivePass(SceneLayerCallback*, XString)
{
    const QelPtr<IXOpenGLRenderManager> pRender = FindSceneRenderManager();
    if (ScenePass* pPass = pRender ? pRender->GetCurrentPass() : nullptr) pPass->SetEnabled(false);
}

// The GL state cache keeps no colour mask, so the mask goes straight through the GL call table.
void SceneScriptMan::EnableAlphaWrite(SceneLayerCallback*, XString)
{
    SetColourWriteMask(true);
}

void SceneScriptMan::DisableAlphaWrite(SceneLayerCallback*, XString)
{
    SetColourWriteMask(false);
}
