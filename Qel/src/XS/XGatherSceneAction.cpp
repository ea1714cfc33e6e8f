/*
 * Walks a graph and reports its cameras, lights and proxies to the scene, each with the cores
 * above it. BeginApply resets the state, MatrixMethod grows and shrinks m_Path around the
 * traversal below a core, and the other methods hand over the path as it stands at their node. The
 * rows in RegisterGatherSceneMethods tie these methods to the node classes.
 */
#include "XS/XGatherSceneAction.h"

#include "XS/StdActionMethods.h"
#include "XS/XLight.h"
#include "XS/XMatrix.h"
#include "XS/XProxy.h"
#include "XS/XScene.h"
#include "XS/XSceneCamera.h"
#include "XS/XShape.h"

#include "XBase/ComponentRegistry.h"

XACTION_IMPLEMENT_CLASS(XGatherSceneAction, XAction, &CLSID_XGatherSceneAction);

XGatherSceneAction::XGatherSceneAction() : QelActionImpl(c_class), m_uRoot(0) {}

XGatherSceneAction::~XGatherSceneAction() = default;

// Clearing the path keeps cores of an earlier application out of this one. The root is kept as a
// plain number that labels the entries, so it holds no reference.
HRESULT XGatherSceneAction::BeginApply(XContainer* pRoot)
{
    if (!m_pScene) return E_FAIL;
    m_Path.clear();
    m_uRoot = reinterpret_cast<uintptr_t>(pRoot);
    return S_OK;
}

HRESULT XGatherSceneAction::SetScene(IXScene* pScene)
{
    m_pScene = pScene;
    return S_OK;
}

XContainer* const* XGatherSceneAction::GetPath() const
{
    return m_Path.empty() ? nullptr : m_Path.data();
}

// For a light under core B, itself under core A, the path is {A, B}; once B is done, a sibling of
// B sees {A} again. The pop comes before the result is returned, so a failed traversal leaves the
// path balanced too.
HRESULT XGatherSceneAction::MatrixMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XGatherSceneAction*>(pAction);
    pThis->m_Path.push_back(pContainer);
    const HRESULT hr = TraverseCurrentGroup(pAction);
    pThis->m_Path.pop_back();
    return hr;
}

HRESULT XGatherSceneAction::CameraMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XGatherSceneAction*>(pAction);
    // GetPath points into m_Path, which the next push or pop changes, so the array holds good only
    // during this call.
    pThis->m_pScene->AddCamera(pContainer, pThis->m_uRoot, pThis->GetPath(), static_cast<uint32_t>(pThis->m_Path.size()));
    return S_OK;
}

HRESULT XGatherSceneAction::LightMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XGatherSceneAction*>(pAction);
    pThis->m_pScene->AddLight(pContainer, pThis->m_uRoot, pThis->GetPath(), static_cast<uint32_t>(pThis->m_Path.size()));
    return S_OK;
}

HRESULT XGatherSceneAction::ProxyMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XGatherSceneAction*>(pAction);
    // A proxy placed by no core has no placement worth recording.
    if (pThis->m_Path.empty()) return S_OK;
    pThis->m_pScene->AddProxy(pContainer, pThis->m_uRoot, pThis->GetPath(), static_cast<uint32_t>(pThis->m_Path.size()));
    return S_OK;
}

void RegisterGatherSceneMethods()
{
    // Transforms rebuild their matrices (their strong standard methods) and end in MatrixMethod.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XMatrix, &XGatherSceneAction::MatrixMethod, kActionBindIndex_Own, 0},
        {&CLSID_XSceneCamera, &XGatherSceneAction::CameraMethod, kActionBindIndex_Own, 0},
        {&CLSID_XLight, &XGatherSceneAction::LightMethod, kActionBindIndex_Own, 0},
        {&CLSID_XProxy, &XGatherSceneAction::ProxyMethod, kActionBindIndex_Own, 0},
        {&CLSID_XShape, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    // Static because the registry is given its address, which has to outlive this function.
    static XActionMethodList s_methods(&CLSID_XGatherSceneAction, "XGatherSceneAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
