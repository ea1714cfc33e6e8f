/*
 * Holds a scene script's surfaces, canvases, passes, layers and callbacks in lists, and finds them
 * by index or by name. A pass refers to its layers by their index in the script's list, so
 * positions there must stay stable once passes use them. Lookups by index report a bad index and
 * answer null or -1; lookups by name answer null or -1 silently, and the first match in list order
 * wins. The script owns what is added to its lists, while passes and layers hold counted
 * references to their cameras.
 */
#include "XRm/SceneScript.h"

#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"
#include "XS/XLightScope.h"

#include "app/IXCamera.h"

#include "XBase/QelmoImpl.h"
#include "XBase/IXSerializable.h"
#include "XBase/Logging.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// One sink for the whole process, shared by all scripts; while it is null, lines go to the engine
// log.
SceneScriptDiagnosticSink s_sceneScriptSink = nullptr;

// Holds a counted reference in a raw slot, as the camera slots do.
template <class T>
void AssignSceneReference(T*& pSlot, T* pNew)
{
    // The new object is referenced before the old one is released: if both are the same object and
    // the slot holds its last reference, the other order would destroy it before it is stored
    // again.
    if (pNew) pNew->AddRef();
    if (pSlot) pSlot->Release();
    pSlot = pNew;
}

// A layer's node by class id, reported once per class when the class is missing.
template <class T>
QelPtr<T> NewSceneLayerNode(const GUID& clsid, const char* pszClass)
{
    IXUnknown* pUnknown = Qelmo::Get()->CreateObject(clsid);
    // The static casts are unchecked, so clsid must name a class derived from XContainer; only the
    // step to T below is checked. This pointer also keeps the new object alive until the returned
    // pointer has its own reference, and lets it go when the cast fails.
    QelPtr<XContainer> pContainer =
        pUnknown ? static_cast<XContainer*>(static_cast<IXSerializable*>(pUnknown)) : nullptr;
    T* pNode = pContainer ? QelDynamicCast<T>(static_cast<XContainer*>(pContainer)) : nullptr;
    if (!pNode) {
        // The set belongs to one instantiation of the template, so each node type T keeps its own
        // record of what was reported. insert answers true in second only for a name not yet
        // there, which keeps a script with many layers from repeating the report.
        static std::set<std::string> s_reported;
        const std::string report = std::string("Layer class ") + pszClass + " is not registered";
        if (s_reported.insert(pszClass).second) QelAssertFailed(__FILE__, __LINE__, report.c_str());
    }
    return pNode;
}

void SceneFourCharacterText(uint32_t uCode, XString& text)
{
    // The lowest byte is the first character: 0x44434241 gives "ABCD". The array has no
    // terminator, so the length is passed along, and it ends at the first zero byte: 0x00004241
    // gives "AB".
    char acBytes[4];
    for (uint32_t i = 0; i < 4; ++i) acBytes[i] = static_cast<char>((uCode >> (8 * i)) & 0xFF);
    text.Assign(acBytes, static_cast<uint32_t>(strnlen(acBytes, 4)));
}

}  // namespace

void SceneScriptDiagnostic(const char* pszLine)
{
    if (s_sceneScriptSink)
        s_sceneScriptSink(pszLine);
    else
        WriteLogLine(XLogChannel::kEngine, XLogSeverity::kWarning, pszLine);
}

// ---------------------------------------------------------------------------------------------
// ScenePass

ScenePass::~ScenePass()
{
    // The type is spelled out because a bare nullptr gives the template nothing to deduce T from.
    AssignSceneReference<IXCamera>(m_pCamera, nullptr);
}

// Takes a layer index, not a position in the pass, and drops only its first occurrence; an index
// the pass lacks is ignored. Later layers move down one position, so positions used with GetLayer
// change.
void ScenePass::RemoveLayer(int32_t iLayer)
{
    auto it = std::find(m_Layers.begin(), m_Layers.end(), iLayer);
    if (it != m_Layers.end()) m_Layers.erase(it);
}

// Both arrays must hold four floats; the parameters are plain pointers, so the compiler does not
// check it.
void ScenePass::Configure(int32_t iCanvas, bool bClearColour, bool bClearDepth, const float afColour[4],
                          const float afViewport[4])
{
    m_iCanvas = iCanvas;
    m_bClearColour = bClearColour;
    m_bClearDepth = bClearDepth;
    std::copy(afColour, afColour + 4, m_afClearColour);
    std::copy(afViewport, afViewport + 4, m_afViewport);
}

void ScenePass::SetCamera(IXCamera* pCamera)
{
    AssignSceneReference(m_pCamera, pCamera);
}

void ScenePass::SetCanvasIndex(int32_t iCanvas)
{
    m_iCanvas = iCanvas;
    // The pointer belongs to the previous index; clearing it keeps the old canvas from being used
    // with the new number.
    m_pCanvas = nullptr;
}

// Null switches clearing off and keeps the stored colour; a pointer to four floats switches it on
// and replaces the colour.
void ScenePass::SetClearColour(const float* pafColour)
{
    m_bClearColour = pafColour != nullptr;
    if (pafColour) std::copy(pafColour, pafColour + 4, m_afClearColour);
}

void ScenePass::SetViewport(float fX, float fY, float fWidth, float fHeight)
{
    m_afViewport[0] = fX;
    m_afViewport[1] = fY;
    m_afViewport[2] = fWidth;
    m_afViewport[3] = fHeight;
}

void ScenePass::SetShadowSourceName(const XString& name)
{
    m_ShadowSourceName = name;
    // As with the canvas, the pointer found for the old name must not outlive it.
    m_pShadowSource = nullptr;
}

int32_t ScenePass::GetLayer(uint32_t j) const
{
    if (j < m_Layers.size()) return m_Layers[j];
    // The -1 is what GetPassLayer tests for, so no valid layer index may be negative.
    QelAssertFailed(__FILE__, __LINE__, "__n < size()");
    return -1;
}

void ScenePass::GetViewport(float afViewport[4]) const
{
    std::copy(m_afViewport, m_afViewport + 4, afViewport);
}

void ScenePass::GetClearColourText(XString& text) const
{
    // Colours are the script's integers over 255: anything a float holds beyond int32 saturates.
    int32_t aiComponents[4];
    // The cast cuts off the fraction: 0.5 becomes 127.5 and prints as 127, while 1.0 prints as
    // 255. The limits are tested before the cast because converting a value outside int32 is
    // undefined. NaN fails both comparisons, is caught as the only value unequal to itself, and
    // prints as 0. The comparison is in double because a float cannot hold 2147483647 exactly.
    for (uint32_t i = 0; i < 4; ++i) {
        const double dValue = static_cast<double>(m_afClearColour[i] * 255.0f);
        aiComponents[i] = dValue >= 2147483647.0    ? INT32_MAX
                          : dValue <= -2147483648.0 ? INT32_MIN
                          : dValue != dValue        ? 0
                                                    : static_cast<int32_t>(dValue);
    }
    text.Format("%d,%d,%d,%d", aiComponents[0], aiComponents[1], aiComponents[2], aiComponents[3]);
}

void ScenePass::GetClearColourFloatText(XString& text) const
{
    text.Format("%f2,%f2,%f2,%f2", m_afClearColour[0], m_afClearColour[1], m_afClearColour[2], m_afClearColour[3]);
}

void ScenePass::GetCodeText(XString& text) const
{
    SceneFourCharacterText(m_uCode, text);
}

// ---------------------------------------------------------------------------------------------
// SceneLayer

SceneLayer::SceneLayer()
    : m_pRoot(NewSceneLayerNode<XInteriorNode>(CLSID_XInteriorNode, "XInteriorNode")),
      m_pGroup(NewSceneLayerNode<XGroup>(CLSID_XGroup, "XGroup")),
      m_pLightScope(NewSceneLayerNode<XLightScope>(CLSID_XLightScope, "XLightScope"))
{
    // Any of the three nodes may be null when its class is missing, so each link is made only if
    // both ends exist. The group hangs under the root and carries the light scope as its core, and
    // the scope points back to the group.
    if (m_pRoot && m_pGroup) m_pRoot->AppendChild(m_pGroup);
    if (m_pGroup && m_pLightScope) {
        m_pGroup->SetCore(m_pLightScope);
        m_pLightScope->SetGroupNode(m_pGroup);
    }
}

SceneLayer::~SceneLayer()
{
    // The scope and its group hold each other: break the ring first or neither goes.
    if (m_pLightScope) m_pLightScope->Disconnect();
    AssignSceneReference<IXCamera>(m_pCamera, nullptr);
}

// "hud" gives "Shared 'hud' " with a trailing space; "main:hud" gives "'hud'", the part after the
// colon, without one.
void SceneLayer::GetNameText(XString& text) const
{
    const int iColon = m_Name.Find(':');
    if (iColon < 0) {
        text = XString("Shared '") + m_Name + "' ";
        return;
    }
    text = XString("'") + m_Name.Mid(static_cast<uint32_t>(iColon) + 1) + "'";
}

void SceneLayer::SetCamera(IXCamera* pCamera)
{
    AssignSceneReference(m_pCamera, pCamera);
}

void SceneLayer::SetSort(SceneSortMode first, SceneSortMode second)
{
    m_aSort[0] = first;
    m_aSort[1] = second;
}

// The argument is stored twice: GetCallbackArgument reads the one in argument, and callArgument is
// a separate copy. Entries are allocated one by one, so a pointer from GetCallback stays valid
// when the list grows.
void SceneLayer::AddCallback(SceneCallbackFn function, const XString& argument, const XString& functionName)
{
    auto pEntry = std::make_unique<SceneLayerCallback>();
    pEntry->argument = argument;
    pEntry->functionName = functionName;
    pEntry->function = function;
    pEntry->callArgument = argument;
    m_Callbacks.push_back(std::move(pEntry));
}

void SceneLayer::ClearLights()
{
    if (m_pLightScope) m_pLightScope->ClearLights();
}

void SceneLayer::AddLight(XContainer* pLight)
{
    // Without a light scope the light is dropped and nothing is reported.
    if (m_pLightScope) m_pLightScope->AppendLight(pLight);
}

// Either pointer may be null when the caller wants only one of the modes.
void SceneLayer::GetSort(SceneSortMode* pFirst, SceneSortMode* pSecond) const
{
    if (pFirst) *pFirst = m_aSort[0];
    if (pSecond) *pSecond = m_aSort[1];
}

SceneLayerCallback* SceneLayer::GetCallback(uint32_t i) const
{
    if (i < m_Callbacks.size()) return m_Callbacks[i].get();
    QelAssertFailed(__FILE__, __LINE__, "uIndex<GetNumCallbacks()");
    return nullptr;
}

// A bad index is reported by GetCallback and leaves an empty name, so the caller's old text never
// survives.
void SceneLayer::GetCallbackName(XString& name, uint32_t i) const
{
    const SceneLayerCallback* pEntry = GetCallback(i);
    name = pEntry ? pEntry->functionName : XString();
}

void SceneLayer::GetCallbackArgument(XString& argument, uint32_t i) const
{
    const SceneLayerCallback* pEntry = GetCallback(i);
    argument = pEntry ? pEntry->argument : XString();
}

void SceneLayer::GetCodeText(XString& text) const
{
    SceneFourCharacterText(m_uCode, text);
}

// ---------------------------------------------------------------------------------------------
// SceneScript

SceneScript::SceneScript(int16_t iScreenWidth, int16_t iScreenHeight)
    : m_iScreenWidth(iScreenWidth), m_iScreenHeight(iScreenHeight)
{
}

SceneScript::~SceneScript()
{
    // Release gets here with the count at 0; a script destroyed directly while still referenced is
    // reported.
    if (m_uRefs != 0) QelAssertFailed(__FILE__, __LINE__, "m_uRefs == 0");
}

// Null restores the engine log. The sink is called instead of the log, not in addition to it.
void SceneScript::SetDiagnosticSink(SceneScriptDiagnosticSink sink)
{
    s_sceneScriptSink = sink;
}

HRESULT SceneScript::QueryInterface(const GUID&, void** ppv)
{
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
}

uint32_t SceneScript::AddRef()
{
    return ++m_uRefs;
}

uint32_t SceneScript::Release()
{
    QELASSERT(m_uRefs > 0 && "SceneScript released more often than referenced");
    // Release at 0 returns before the decrement, so the count cannot pass below zero and a script
    // that was never referenced is not deleted here.
    if (m_uRefs == 0) return 0;
    if (--m_uRefs != 0) return m_uRefs;
    delete this;
    return 0;
}

ScenePass* SceneScript::GetPass(uint32_t uIndex) const
{
    if (uIndex < m_Passes.size()) return m_Passes[uIndex].get();
    QelAssertFailed(__FILE__, __LINE__, "uPassIndex < m_Passes.size() && \"Invalid pass index\"");
    return nullptr;
}

ScenePass* SceneScript::FindPass(const char* pszName) const
{
    for (const auto& pPass : m_Passes)
        if (pPass->GetName().Compare(pszName) == 0) return pPass.get();
    return nullptr;
}

HRESULT SceneScript::RegisterCallback(SceneCallbackFn function, const XString& name)
{
    // Names must be unique because FindCallback stops at the first match, which would hide a
    // second entry; the earlier registration is kept.
    if (FindCallback(name)) {
        SceneScriptDiagnostic((XString("Callback already registered with that name! (") + name + ")").CStr());
        return E_FAIL;
    }
    m_Callbacks.push_back({name, function});
    return S_OK;
}

SceneCallbackFn SceneScript::FindCallback(const XString& name) const
{
    for (const SceneCallback& callback : m_Callbacks)
        if (callback.name.Compare(name.CStr()) == 0) return callback.function;
    // Null is the answer for an unknown name, and RegisterCallback reads it as a free name.
    return nullptr;
}

SceneCanvasDef* SceneScript::GetCanvas(uint32_t uCanvasIndex) const
{
    if (uCanvasIndex < m_Canvases.size()) return m_Canvases[uCanvasIndex].get();
    QelAssertFailed(__FILE__, __LINE__, "uCanvasIndex < m_pImpl->m_Canvases.size() && \"Invalid canvas index\"");
    return nullptr;
}

SceneCanvasDef* SceneScript::FindCanvas(const char* pszName) const
{
    const int32_t iIndex = FindCanvasIndex(pszName);
    return iIndex < 0 ? nullptr : m_Canvases[static_cast<uint32_t>(iIndex)].get();
}

int32_t SceneScript::FindCanvasIndex(const char* pszName) const
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        if (m_Canvases[i]->name.Compare(pszName) == 0) return static_cast<int32_t>(i);
    return -1;
}

// Goes through two lists: j is a position in the pass, and the number stored there indexes the
// script's layers. With a pass holding 4 and 1, j = 1 gives the script's layer 1. A bad pass or
// position has been reported by then, so it becomes null without a second report.
SceneLayer* SceneScript::GetPassLayer(uint32_t uPass, uint32_t j) const
{
    const ScenePass* pPass = GetPass(uPass);
    if (!pPass) return nullptr;
    const int32_t iLayer = pPass->GetLayer(j);
    return iLayer < 0 ? nullptr : GetLayer(static_cast<uint32_t>(iLayer));
}

SceneLayer* SceneScript::GetLayer(uint32_t uLayerIndex) const
{
    if (uLayerIndex < m_Layers.size()) return m_Layers[uLayerIndex].get();
    QelAssertFailed(__FILE__, __LINE__, "uLayerIndex < m_pImpl->m_Layers.size() && \"Invalid layer index\"");
    return nullptr;
}

SceneLayer* SceneScript::FindLayer(const char* pszName) const
{
    const int32_t iIndex = FindLayerIndex(pszName);
    return iIndex < 0 ? nullptr : m_Layers[static_cast<uint32_t>(iIndex)].get();
}

int32_t SceneScript::FindLayerIndex(const char* pszName) const
{
    for (size_t i = 0; i < m_Layers.size(); ++i)
        if (m_Layers[i]->GetName().Compare(pszName) == 0) return static_cast<int32_t>(i);
    return -1;
}

SceneSurfaceDef* SceneScript::GetSurface(uint32_t uSurfaceIndex) const
{
    if (uSurfaceIndex < m_Surfaces.size()) return m_Surfaces[uSurfaceIndex].get();
    QelAssertFailed(__FILE__, __LINE__, "uSurfaceIndex < m_pImpl->m_Surfaces.size() && \"Invalid surface index\"");
    return nullptr;
}

SceneSurfaceDef* SceneScript::FindSurface(const char* pszName) const
{
    const int32_t iIndex = FindSurfaceIndex(pszName);
    return iIndex < 0 ? nullptr : m_Surfaces[static_cast<uint32_t>(iIndex)].get();
}

int32_t SceneScript::FindSurfaceIndex(const char* pszName) const
{
    for (size_t i = 0; i < m_Surfaces.size(); ++i)
        if (m_Surfaces[i]->name.Compare(pszName) == 0) return static_cast<int32_t>(i);
    return -1;
}

// Takes ownership: the surface must come from new, be added once and not be deleted by the caller.
// It gets the next index, the list's size before the call. Names are not compared, so a duplicate
// is stored but FindSurface keeps answering the earlier one.
HRESULT SceneScript::AddSurface(SceneSurfaceDef* pSurface)
{
    m_Surfaces.emplace_back(pSurface);
    return S_OK;
}

HRESULT SceneScript::RemoveSurface(SceneSurfaceDef*)
{
    return 1;
}

HRESULT SceneScript::AddCanvas(SceneCanvasDef* pCanvas)
{
    m_Canvases.emplace_back(pCanvas);
    return S_OK;
}

HRESULT SceneScript::RemoveCanvas(SceneCanvasDef*)
{
    return 1;
}

HRESULT SceneScript::AddPass(ScenePass* pPass)
{
    m_Passes.emplace_back(pPass);
    return S_OK;
}

HRESULT SceneScript::RemovePass(ScenePass*)
{
    return 1;
}

// Takes ownership like AddSurface. The layer's own index is not set here; ReindexLayers does that.
HRESULT SceneScript::AddLayer(SceneLayer* pLayer)
{
    m_Layers.emplace_back(pLayer);
    return S_OK;
}

HRESULT SceneScript::RemoveLayer(SceneLayer*)
{
    return 1;
}

// Both names must match. No reference is added for the caller.
IXUnknown* SceneScript::FindKeyedObject(XString firstName, XString secondName) const
{
    for (const SceneKeyedObject& entry : m_KeyedObjects)
        if (entry.firstName.Compare(firstName.CStr()) == 0 && entry.secondName.Compare(secondName.CStr()) == 0)
            return entry.object;
    return nullptr;
}

// Pairs are not checked for duplicates; with the same two names added twice, FindKeyedObject keeps
// answering the first object.
void SceneScript::AddKeyedObject(IXUnknown* pObject, const XString& firstName, const XString& secondName)
{
    m_KeyedObjects.push_back({firstName, secondName, pObject});
}

// Gives each layer its position in the list as its index, so it has to run after the last AddLayer
// and before anyone relies on the layers' own indexes.
HRESULT SceneScript::ReindexLayers()
{
    for (size_t i = 0; i < m_Layers.size(); ++i) m_Layers[i]->SetIndex(static_cast<int32_t>(i));
    return S_OK;
}

HRESULT SceneScript::PrepareSurfaces()
{
    // Devices make their surfaces when a pass first draws; nothing is prepared ahead.
    return S_OK;
}

// Only stores the size; existing canvases and surfaces are not touched.
HRESULT SceneScript::SetScreenSize(int16_t iWidth, int16_t iHeight)
{
    m_iScreenWidth = iWidth;
    m_iScreenHeight = iHeight;
    return S_OK;
}
