/*
 * Gives each placement of a mesh its own scene graph, cloned from the descriptor's and hung under
 * a transform root. Initialise calls BuildGraph and puts the result under the root, with a light
 * group between when the mesh is lit; Recycle undoes this before the pooled object is used again.
 * Several methods reach into the graph by a walk: a small method is registered for a class, and
 * its argument passes through a thread_local pointer set just before Apply and cleared just after.
 * m_uMeshFlags, filled from the descriptor, steers both the cloning and the later changes.
 */
#include "XRm/XMeshInstance.h"

#include "XRm/SceneScript.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XMeshDescriptor.h"
#include "XRm/XShaderValue.h"

#include "XS/IXSearchAction.h"
#include "XS/StdActionMethods.h"
#include "XS/XChildSelector.h"
#include "XS/XCloneAction.h"
#include "XS/XGatherSceneAction.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"
#include "XS/XInterleavedGeoSet.h"
#include "XS/XJointTransform.h"
#include "XS/XLight.h"
#include "XS/XLightScope.h"
#include "XS/XPfxModuleBase.h"
#include "XS/XProxy.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XScene.h"
#include "XS/XShader.h"
#include "XS/XSkin.h"
#include "XS/XSkinShape.h"
#include "XS/XSlShader.h"
#include "XS/XNamedAttribute.h"
#include "XS/XData.h"
#include "XS/XTextureGen.h"
#include "XS/XTextureMap.h"
#include "XS/XTransform.h"
#include "XS/XUniform.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XViewPlaneAlignTransform.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <cstring>
#include <set>
#include <string>

QEL_IMPLEMENT_CLASS_EX(XMeshInstance, "XMeshInstance", XGraphBasedInstance, nullptr, 0, nullptr, nullptr);

namespace {

// A container of class T made by id through the object manager; null when the class cannot make
// one.
template <class T>
QelPtr<T> NewMeshNode()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    XContainer* pContainer =
        pUnknown ? static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))) : nullptr;
    return QelDynamicCast<T>(pContainer);
}

// A run-time object by class id as interface I; a class that is not registered is reported once.
template <class I>
QelPtr<I> NewMeshObject(const GUID& clsid, const GUID& iid, const char* pszClass)
{
    I* pObject = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(clsid, iid, reinterpret_cast<void**>(&pObject))) || !pObject) {
        static std::set<std::string> s_reported;
        const std::string report = std::string("Instance class ") + pszClass + " is not registered";
        if (s_reported.insert(pszClass).second) QelAssertFailed(__FILE__, __LINE__, report.c_str());
        return nullptr;
    }
    QelPtr<I> p;
    p.Attach(pObject);
    return p;
}

// A plain action whose own table handles the given classes; the rest walks by the standard
// methods.
QelPtr<IXAction> NewMeshWalk(std::initializer_list<std::pair<XContainerClass*, QelActionMethod_t>> methods)
{
    QelPtr<IXAction> pAction = NewMeshObject<IXAction>(CLSID_XAction, IID_IXAction, "XAction");
    if (!pAction) return nullptr;
    for (const auto& m : methods) {
        m.first->EnsureInitialised();
        pAction->GetDispatchTable()->AddMethod(m.first, m.second, kActionBind_Inherit);
    }
    return pAction;
}

// What the walks below hand to their methods; one walk at a time on a thread.
thread_local std::vector<QelPtr<XGroup>>* t_pSelectors = nullptr;
thread_local XConstColorSet* t_pColourSet = nullptr;

// Collects groups whose core is an XChildSelector, leaving out names that start with '$': "Doors"
// is kept, "$Doors" is not. The standard method then carries the walk on below the group, so a
// nested selector comes after its parent. The resulting order is the selector index that
// GetSelectorName and SetSelectedChild take.
HRESULT CollectSelectorMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pGroup = static_cast<XGroup*>(pContainer);
    if (QelDynamicCast<XChildSelector>(static_cast<XContainer*>(pGroup->GetCore())) &&
        pGroup->GetName().CStr()[0] != '$' && t_pSelectors)
        t_pSelectors->emplace_back(pGroup);
    return StdGroupMethod(pAction, pContainer);
}

// Answers without calling a standard method, so the walk goes no deeper at a geo set. It also
// serves XInterleavedGeoSet, which must therefore derive from XGeoSet.
HRESULT AssignColourSetMethod(XActionBase*, XContainer* pContainer)
{
    static_cast<XGeoSet*>(pContainer)->SetColorSet(t_pColourSet);
    return S_OK;
}

bool IsMeshKind(XContainer* pContainer, const QelClass& cls)
{
    return pContainer->GetClass()->IsKindOf(&cls);
}

}  // namespace

XMeshInstance::XMeshInstance() : m_Seam(*this) {}

XMeshInstance::~XMeshInstance()
{
    if (!((m_uRefs & kCountMask) == 0)) QelAssertFailed(__FILE__, __LINE__, "m_uRefs == 0");
    ReleaseLightGroup();
}

HRESULT XMeshInstance::QueryInterface(const GUID& iid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (QelIsEqualGUID(iid, IID_IXMeshInstance)) {
        *ppv = static_cast<IXMeshInstance*>(&m_Seam);
        // The reference is counted on the instance itself: m_Seam is a member and lives exactly as
        // long.
        AddRef();
        return S_OK;
    }
    return XGraphBasedInstance::QueryInterface(iid, ppv);
}

XMeshDescriptor* XMeshInstance::GetMeshDescriptor() const
{
    return QelDynamicCast<XMeshDescriptor>(m_pDescriptor);
}

uint8_t XMeshInstance::GetSectionId()
{
    if (!(m_pDescriptor)) QelAssertFailed(__FILE__, __LINE__, "m_pDescriptor != 0");
    return m_pDescriptor ? m_pDescriptor->GetSectionId() : 0;
}

// Prepares a pooled object for a new use. The flags are reset even when the base call fails, so
// that none of the previous use shows through. E_FAIL comes back if the descriptor is no
// XMeshDescriptor or the root cannot be made.
HRESULT XMeshInstance::Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag)
{
    const HRESULT hr = XGraphBasedInstance::Initialise(pDescriptor, layers, bUserFlag);
    m_uMeshFlags = kMeshMayRegister;
    m_bAnimatedPlacement = false;
    m_bPaper = false;
    m_bPaused = false;
    if (XFAILED(hr)) return hr;
    if (!(pDescriptor)) QelAssertFailed(__FILE__, __LINE__, "pDescriptor != 0");
    if (!(pDescriptor && pDescriptor->GetType() == kRDT_Mesh))
        QelAssertFailed(__FILE__, __LINE__, "pDescriptor->GetType() == kRDT_Mesh");
    if (!(pDescriptor && pDescriptor->IsLoaded())) QelAssertFailed(__FILE__, __LINE__, "pDescriptor->IsLoaded()");
    auto* pMesh = QelDynamicCast<XMeshDescriptor>(pDescriptor);
    if (!pMesh) return E_FAIL;

    m_pAnimScheduler = nullptr;
    m_pAnimInstance = nullptr;
    m_pGraphRoot = nullptr;
    m_pClipLibrary = nullptr;
    m_pPaperClipLibrary = nullptr;
    m_pPaperClipInst = nullptr;

    const QelPtr<XNode> pMeshGraph = BuildGraph(pMesh);
    if (!m_pGraphRoot) return E_FAIL;
    ReleaseLightGroup();
    // A lit mesh is laid out as root, light group, mesh graph, with the scope as the group's core;
    // an unlit one as root, mesh graph. BuildGraph has set kMeshLighting by now. GetGraphNode,
    // GetMeshRoot and TakeContentFrom rely on this layout.
    if (m_uMeshFlags & kMeshLighting) {
        m_pLightGroup = NewMeshNode<XGroup>();
        QelPtr<XLightScope> pScope = NewMeshNode<XLightScope>();
        if (m_pLightGroup && pScope) {
            if (pMeshGraph) m_pLightGroup->AppendChild(pMeshGraph);
            m_pLightGroup->SetCore(pScope);
            pScope->SetGroupNode(m_pLightGroup);
            m_pGraphRoot->AppendChild(m_pLightGroup);
        }
    } else if (pMeshGraph) {
        m_pGraphRoot->AppendChild(pMeshGraph);
    }
    InitAnimation();
    PlaceGraph();
    m_uMeshFlags &= static_cast<uint8_t>(~kMeshListed);
    m_fAnimationTime = 0.0f;
    return S_OK;
}

// Makes the transform root, takes over the descriptor's flags, then clones the source graph. The
// mesh graph is returned unattached, because Initialise decides where it hangs. Failure shows in a
// null m_pGraphRoot; a null return alone does not mean failure, since a descriptor may have no
// root node.
QelPtr<XNode> XMeshInstance::BuildGraph(XMeshDescriptor* pDescriptor)
{
    m_pGraphRoot = NewMeshNode<XGroup>();
    QelPtr<XTransform> pTransform = (pDescriptor->GetFlags() & XMeshDescriptor::kMeshFlagsViewPlaneAlign)
                                        ? QelPtr<XTransform>(NewMeshNode<XViewPlaneAlignTransform>())
                                        : NewMeshNode<XTransform>();
    if (!m_pGraphRoot || !pTransform) {
        QelAssertFailed(__FILE__, __LINE__, "the scene graph's classes are not registered");
        m_pGraphRoot = nullptr;
        return nullptr;
    }
    XString name("Instance-M-");
    name.Append(pDescriptor->GetName());
    m_pGraphRoot->SetName(name);
    // A reused object still carries its last pose, so members and transform both go back to the
    // identity.
    m_Position = {0.0f, 0.0f, 0.0f};
    m_Rotation = {0.0f, 0.0f, 0.0f};
    m_Scale = {1.0f, 1.0f, 1.0f};
    pTransform->SetScale(m_Scale);
    pTransform->SetTranslate(m_Position);
    pTransform->SetRotate(m_Rotation);
    m_pGraphRoot->SetCore(pTransform);

    XNode* pSource = pDescriptor->GetGraphRootNode();
    m_Selectors.clear();
    // This first walk, over the shared source, only shows whether there are selectors at all; the
    // list is rebuilt from the clone below, so that it names the groups in this instance's graph.
    if (pSource) CollectSelectors(pSource);

    m_pClipLibrary = pDescriptor->GetGraphSet() ? pDescriptor->GetAnimClipLibrary() : nullptr;
    m_pPaperClipLibrary = pDescriptor->GetPaperClipLibrary();
    if (m_pPaperClipLibrary && m_pPaperClipLibrary->GetStatus() == 2) {
        m_pPaperClipInst =
            NewMeshObject<IXPaperClipInstance>(CLSID_XPaperClipInstance, IID_IXPaperClipInstance, "XPaperClipInstance");
        if (m_pPaperClipInst) {
            // The paper instance is given the root before the mesh graph is appended. That keeps
            // the mesh graph last, where GetMeshRoot looks for it.
            m_pPaperClipInst->Initialise(m_pPaperClipLibrary, m_pGraphRoot);
            m_bPaper = true;
        }
    }

    // The flags have to be complete before the clone, because CloneFilter reads them. Descriptor
    // flags 0x0009, for example, set kMeshColourSet and kMeshLighting; 0x0010 has already chosen
    // the transform class above.
    const uint16_t uFlags = pDescriptor->GetFlags();
    if (uFlags & XMeshDescriptor::kMeshFlagsOwnColour) m_uMeshFlags |= kMeshColourSet;
    if (uFlags & XMeshDescriptor::kMeshFlagsSkinControl) m_uMeshFlags |= kMeshSkinControl;
    if (uFlags & XMeshDescriptor::kMeshFlagsLighting) m_uMeshFlags |= kMeshLighting;
    if (pDescriptor->HasAnimatedAlpha()) m_uMeshFlags |= kMeshAnimatedAlpha;
    if (pDescriptor->HasAnimatedColor()) m_uMeshFlags |= kMeshAnimatedColour;
    m_bAnimatedPlacement = pDescriptor->HasAnimatedPlacement();

    // Without a clone action, or when Apply fails, the instance falls back on the descriptor's own
    // root.
    QelPtr<XNode> pMeshGraph = pSource;
    if (pSource) {
        QelPtr<IXConservativeCloneAction> pClone = NewMeshObject<IXConservativeCloneAction>(
            CLSID_XConservativeCloneAction, IID_IXConservativeCloneAction, "XConservativeCloneAction");
        if (pClone) {
            pClone->SetCloneMode(1);
            pClone->SetCloneCallback(&XMeshInstance::CloneFilter, reinterpret_cast<uintptr_t>(this));
            if (XSUCCEEDED(pClone->Apply(pSource))) pMeshGraph = QelDynamicCast<XNode>(pClone->GetClone());
        }
    }

    if (m_uMeshFlags & kMeshColourSet) {
        m_pColorSet = NewMeshNode<XConstColorSet>();
        if (pMeshGraph) AssignColourSet(pMeshGraph);
    }
    if (!m_Selectors.empty() && pMeshGraph) {
        m_Selectors.clear();
        CollectSelectors(pMeshGraph);
    }
    m_uMeshFlags |= kMeshBuilt;
    return pMeshGraph;
}

// Tells the clone action how to treat each container; the codes are the action's own. The first
// matching test decides, so moving a line can change the result for a class that fits two. Several
// tests depend on the instance: a plain XGeoSet gives 1 with kMeshColourSet and 0 without it. The
// type tests accept derived classes.
uint32_t XMeshInstance::CloneFilter(XContainer* pContainer, uintptr_t uInstance)
{
    const auto* pSelf = reinterpret_cast<const XMeshInstance*>(uInstance);
    const uint8_t uFlags = pSelf->m_uMeshFlags;
    if (IsMeshKind(pContainer, XUniformMatrixArray::c_class)) return 3;
    if (IsMeshKind(pContainer, XUniformFloat::c_class) || IsMeshKind(pContainer, XUniformVector4f::c_class)) return 1;
    if (IsMeshKind(pContainer, XTransform::c_class) || IsMeshKind(pContainer, XPfxModuleBase::c_class)) return 1;
    if ((uFlags & kMeshColourSet) && IsMeshKind(pContainer, XGeoSet::c_class)) return 1;
    if ((uFlags & (kMeshAnimatedAlpha | kMeshAnimatedColour)) && IsMeshKind(pContainer, XConstColorSet::c_class)) return 1;
    if ((uFlags & kMeshSkinControl) && IsMeshKind(pContainer, XTextureMap::c_class)) return 1;
    if (pSelf->m_bAnimatedPlacement && IsMeshKind(pContainer, XTextureGen::c_class)) return 1;
    if (IsMeshKind(pContainer, XJointTransform::c_class)) return 3;
    if (IsMeshKind(pContainer, XSkinShape::c_class) || IsMeshKind(pContainer, XSkin::c_class)) return 1;
    return 0;
}

// Appends to m_Selectors without clearing it, which is left to the caller.
void XMeshInstance::CollectSelectors(XNode* pGraph)
{
    QelPtr<IXAction> pWalk = NewMeshWalk({{&XGroup::c_class, &CollectSelectorMethod}});
    if (!pWalk) return;
    t_pSelectors = &m_Selectors;
    pWalk->Apply(pGraph);
    t_pSelectors = nullptr;
}

void XMeshInstance::AssignColourSet(XNode* pGraph)
{
    QelPtr<IXAction> pWalk = NewMeshWalk({{&XGeoSet::c_class, &AssignColourSetMethod},
                                      {&XInterleavedGeoSet::c_class, &AssignColourSetMethod}});
    if (!pWalk) return;
    t_pColourSet = m_pColorSet;
    pWalk->Apply(pGraph);
    t_pColourSet = nullptr;
}

// The node whose children are the mesh content: the light group of a lit mesh, else the root.
XGroup* XMeshInstance::GetGraphNode() const
{
    return m_pLightGroup ? m_pLightGroup.operator XGroup*() : m_pGraphRoot.operator XGroup*();
}

// After ShareLightScope the scope may belong to another instance; comparing its group node with
// m_pLightGroup tells which.
XLightScope* XMeshInstance::GetLightScope() const
{
    return m_pLightGroup ? QelDynamicCast<XLightScope>(static_cast<XContainer*>(m_pLightGroup->GetCore())) : nullptr;
}

void XMeshInstance::ReleaseLightGroup()
{
    if (!m_pLightGroup) return;
    // The scope holds its group: let go of both, unless the scope is another instance's.
    XLightScope* pScope = GetLightScope();
    if (pScope && pScope->GetGroupNode() == m_pLightGroup) pScope->Disconnect();
    m_pLightGroup = nullptr;
}

XNode* XMeshInstance::GetMeshRoot()
{
    XGroup* pGroup = GetGraphNode();
    const uint32_t uNumChild = pGroup ? pGroup->GetChildCount() : 0;
    if (uNumChild == 0) {
        QelAssertFailed(__FILE__, __LINE__, "uNumChild > 0");
        return nullptr;
    }
    // A paper clip instance's drawing node comes first under the root.
    return QelDynamicCast<XNode>(static_cast<XContainer*>(pGroup->GetChild(uNumChild - 1)));
}

IXGraphSet* XMeshInstance::GetGraphSet()
{
    XMeshDescriptor* pMesh = GetMeshDescriptor();
    return pMesh ? pMesh->GetGraphSet() : nullptr;
}

void XMeshInstance::Recycle()
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    // A request from a worker must not outlive the instance (the slot may come back listed), so
    // the earlier ones are forgotten first; the instance then leaves the list whatever its flag
    // says (a worker that ended its clips has cleared it and only asked for the removal): now on
    // the manager's thread, by a last request that the next Update applies on a worker (a
    // round's objects let go on the loading thread).
    if (pManager) pManager->ForgetUpdateListRequests(this);
    Unregister();
    RecycleGraph();
    // m_pDescriptor is still needed for this call, so ReleaseDescriptor has to come later.
    if (m_pDescriptor) m_pDescriptor->ReleaseInstance(this);
    m_pAnimInstance = nullptr;
    m_pAnimScheduler = nullptr;
    m_pClipLibrary = nullptr;
    m_pPaperClipInst = nullptr;
    m_pPaperClipLibrary = nullptr;
    m_pColorSet = nullptr;
    ReleaseDescriptor();
    ReleaseLightGroup();
    m_uMeshFlags = 0;
}

HRESULT XMeshInstance::ApplyVisible(bool bVisible)
{
    NotifyVisible(bVisible);
    return XGraphBasedInstance::ApplyVisible(bVisible);
}

// Puts a temporary proxy under the named node, gathers the graph from m_pGraphRoot into a private
// scene and asks that scene for the proxy's matrix. The graph is changed for the duration, so no
// other walk may run over it then. The node has to be an XInteriorNode, able to take a child; out
// is written only when a matrix was found.
HRESULT XMeshInstance::GetNodeMatrix(const char* pszName, XMatrix43f& out)
{
    if (!pszName || !m_pGraphRoot) return E_FAIL;
    XInteriorNode* pNode = QelDynamicCast<XInteriorNode>(static_cast<XContainer*>(FindNode(pszName)));
    if (!pNode) return E_FAIL;
    QelPtr<IXScene> pScene = NewMeshObject<IXScene>(CLSID_XScene, IID_IXScene, "XScene");
    QelPtr<XProxy> pProxy = NewMeshNode<XProxy>();
    QelPtr<IXGatherSceneAction> pGather =
        NewMeshObject<IXGatherSceneAction>(CLSID_XGatherSceneAction, IID_IXGatherSceneAction, "XGatherSceneAction");
    if (!pScene || !pProxy || !pGather) return E_FAIL;

    pNode->AppendChild(pProxy);
    pGather->SetScene(pScene);
    pGather->Apply(m_pGraphRoot);
    const XMatrix43f* pMatrix = nullptr;
    // The matrix is copied out while the scene that supplied it is still held. Later on pMatrix
    // serves only as a sign of success.
    if (XSUCCEEDED(pScene->GetProxyMatrix(pProxy, reinterpret_cast<uintptr_t>(static_cast<XContainer*>(m_pGraphRoot)),
                                          &pMatrix)) &&
        pMatrix)
        out = *pMatrix;
    pGather->SetScene(nullptr);
    // The proxy was appended last, so searching from the end finds it at once. It has to come off
    // after a failed lookup too, or each query would leave a node behind.
    for (uint32_t i = pNode->GetChildCount(); i-- > 0;)
        if (pNode->GetChild(i) == static_cast<XNode*>(pProxy)) {
            pNode->RemoveChild(i);
            return pMatrix ? S_OK : E_FAIL;
        }
    return E_FAIL;
}

// Needs the own-colour flag on the descriptor, since m_pColorSet is made only then, and four
// readable floats. The one colour set serves all the geo sets that AssignColourSet reached.
HRESULT XMeshInstance::SetColour(const float* pColour)
{
    if (!m_pColorSet || !pColour) {
        QelAssertFailed(__FILE__, __LINE__, "m_pColorSet");
        return E_FAIL;
    }
    m_pColorSet->SetColor(XColor4f{pColour[0], pColour[1], pColour[2], pColour[3]});
    return S_OK;
}

// A no comes back as E_FAIL, not S_FALSE, so the answer can be tested with XSUCCEEDED. It tells
// the descriptor's flag, whether or not a light group exists.
HRESULT XMeshInstance::HasLighting()
{
    XMeshDescriptor* pMesh = GetMeshDescriptor();
    return pMesh && pMesh->GetLighting() ? S_OK : E_FAIL;
}

// Needs a light scope, which only a lit mesh has. A light already in the scope is reported but
// still appended, so callers must keep track of what they add. In a shared scope the light counts
// for each instance using it.
HRESULT XMeshInstance::AddScopeLight(XLight* pLight)
{
    XLightScope* pScope = GetLightScope();
    if (!pScope || !pLight) {
        QelAssertFailed(__FILE__, __LINE__,
                        "GetMeshDescriptor()->GetLighting() && \"kMeshFlagsLighting must be set in bundler\"");
        return E_FAIL;
    }
    for (uint32_t i = 0; i < pScope->GetLightCount(); ++i)
        if (pScope->GetLight(i) == static_cast<XContainer*>(pLight))
            QelAssertFailed(__FILE__, __LINE__,
                            "((HRESULT)(pLightScope->GetLightsArray()->FindContainerIndex( pLight, uIndex ))<0)");
    pScope->AppendLight(pLight);
    return S_OK;
}

// A returned light only says that the name was found: without a scope the call is reported and the
// light comes back all the same, unattached.
XLight* XMeshInstance::AddScopeLightByName(const char* pszName)
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    XLight* pLight = pManager && pszName ? pManager->FindLight(pszName) : nullptr;
    if (!pLight) return nullptr;
    if (!GetLightScope()) {
        QelAssertFailed(__FILE__, __LINE__, "GetMeshDescriptor()->GetLighting()");
        return pLight;
    }
    AddScopeLight(pLight);
    return pLight;
}

HRESULT XMeshInstance::RemoveScopeLight()
{
    if (!(GetLightScope())) QelAssertFailed(__FILE__, __LINE__, "GetMeshDescriptor()->GetLighting()");
    return E_NOTIMPL;
}

// Empties the scope itself, so instances sharing it through ShareLightScope lose their lights too.
HRESULT XMeshInstance::RemoveAllScopeLights()
{
    XLightScope* pScope = GetLightScope();
    if (!pScope) {
        QelAssertFailed(__FILE__, __LINE__, "GetMeshDescriptor()->GetLighting()");
        return E_FAIL;
    }
    pScope->ClearLights();
    return S_OK;
}

// Makes this instance use pOther's scope instead of its own; both must be lit. From then on a
// light added through either is in both. The scope still names the group it was made for as its
// group node, which is how ReleaseLightGroup knows to leave a borrowed scope connected.
HRESULT XMeshInstance::ShareLightScope(XMeshInstance* pOther)
{
    XLightScope* pOtherScope = pOther ? pOther->GetLightScope() : nullptr;
    if (!m_pLightGroup || !pOtherScope) {
        QELASSERT(false);
        return E_FAIL;
    }
    XLightScope* pOwn = GetLightScope();
    if (pOwn == pOtherScope) return S_OK;
    // Holds the old scope until the end, because Disconnect and SetCore may give up the last other
    // references to it.
    const QelPtr<XLightScope> pKeep = pOwn;
    if (pOwn && pOwn->GetGroupNode() == m_pLightGroup) pOwn->Disconnect();
    m_pLightGroup->SetCore(pOtherScope);
    return S_OK;
}

const char* XMeshInstance::GetSelectorName(uint32_t uSelectorIndex)
{
    if (uSelectorIndex >= GetSelectorCount()) {
        QelAssertFailed(__FILE__, __LINE__, "uSelectorIndex < GetSelectorCount()");
        return "";
    }
    return m_Selectors[uSelectorIndex]->GetName().CStr();
}

uint32_t XMeshInstance::GetSelectorChildCount(uint32_t uSelectorIndex)
{
    if (uSelectorIndex >= GetSelectorCount()) {
        QelAssertFailed(__FILE__, __LINE__, "uSelectorIndex < GetSelectorCount()");
        return 0;
    }
    return m_Selectors[uSelectorIndex]->GetChildCount();
}

// uSelectorIndex is checked here, uChild is handed on as it is; GetSelectorChildCount gives its
// limit.
HRESULT XMeshInstance::SetSelectedChild(uint32_t uSelectorIndex, uint32_t uChild)
{
    if (uSelectorIndex >= GetSelectorCount()) {
        QelAssertFailed(__FILE__, __LINE__, "uSelectorIndex < GetSelectorCount()");
        return E_FAIL;
    }
    auto* pSelector = QelDynamicCast<XChildSelector>(static_cast<XContainer*>(m_Selectors[uSelectorIndex]->GetCore()));
    if (!pSelector) return E_FAIL;
    pSelector->SetSelectedChild(uChild);
    return S_OK;
}

HRESULT XMeshInstance::SetRotateOrder(uint32_t uOrder)
{
    XTransform* pTransform = GetTransformNode();
    if (!pTransform) return E_FAIL;
    pTransform->SetRotateOrder(static_cast<RotateOrder>(uOrder));
    pTransform->SetChanged();
    return S_OK;
}

// Replaces what hangs under this instance while its root, transform and own light group stay, so
// position and lighting survive. The children are appended here without being taken out of
// pSource. A source root holding a light group with node A below it contributes A, not the group,
// whether this instance is lit or not.
void XMeshInstance::TakeContentFrom(XMeshInstance* pSource)
{
    XGroup* pTarget = GetGraphNode();
    XGroup* pFrom = pSource->GetGraph();
    if (!pTarget || !pFrom) return;
    while (pTarget->GetChildCount() > 0) pTarget->RemoveChild(pTarget->GetChildCount() - 1);
    for (uint32_t i = 0; i < pFrom->GetChildCount(); ++i) {
        XNode* pChild = pFrom->GetChild(i);
        // The source's light group stays the source's: a lit mesh takes what lies under it.
        if (pChild == static_cast<XNode*>(pSource->m_pLightGroup)) {
            for (uint32_t j = 0; j < pSource->m_pLightGroup->GetChildCount(); ++j)
                pTarget->AppendChild(pSource->m_pLightGroup->GetChild(j));
            continue;
        }
        pTarget->AppendChild(pChild);
    }
    m_pClipLibrary = pSource->m_pClipLibrary;
    InitAnimation();
}

// Moves the root from its present layers to those in a comma-separated list. Names are not
// trimmed: "Sky, Hud" looks up " Hud". An unknown name turns the result into E_FAIL, but the
// others are still applied. Null or empty text takes the instance out of its layers and returns
// S_OK.
HRESULT XMeshInstance::ReplaceLayers(const char* pszLayers)
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    SceneScript* pScript = pManager ? pManager->GetSceneScript() : nullptr;
    for (uint32_t i = 0; i < kMaxLayers && m_aLayers[i] != -1; ++i) {
        SceneLayer* pLayer = LayerAt(m_aLayers[i]);
        XInteriorNode* pRoot = pLayer ? pLayer->GetRoot() : nullptr;
        for (uint32_t c = 0; pRoot && c < pRoot->GetChildCount(); ++c)
            if (pRoot->GetChild(c) == static_cast<XNode*>(m_pGraphRoot)) {
                pRoot->RemoveChild(c);
                break;
            }
    }
    // -1 ends the layer list, so writing it in front empties the list for the appends below.
    m_aLayers[0] = -1;
    HRESULT hr = S_OK;
    const std::string text = pszLayers ? pszLayers : "";
    size_t uStart = 0;
    while (uStart <= text.size() && !text.empty()) {
        // With "Sky,Hud", 7 characters, the first name ends at 3 and the next starts at 4; no
        // further comma is found, so that one ends at 7, and uStart becomes 8 and stops the loop.
        const size_t uEnd = std::min(text.find(',', uStart), text.size());
        const std::string name = text.substr(uStart, uEnd - uStart);
        const int32_t iLayer = pScript ? pScript->FindLayerIndex(name.c_str()) : -1;
        if (iLayer < 0 || XFAILED(AppendLayerIndex(iLayer)))
            hr = E_FAIL;
        else
            AddToLayerById(iLayer);
        uStart = uEnd + 1;
    }
    return hr;
}

namespace {

thread_local std::vector<XSkin*>* t_pSkins = nullptr;

HRESULT CollectSkinMethod(XActionBase* pAction, XContainer* pContainer)
{
    if (t_pSkins) t_pSkins->push_back(static_cast<XSkin*>(pContainer));
    return StdSkinMethod(pAction, pContainer);
}

}  // namespace

// Makes the skins in pChild follow this instance's skeleton, by finding a node here with the name
// of each skin's present skeleton node. A skin without a skeleton or a match keeps what it has.
// S_OK says only that there were skins, S_FALSE that there were none. The skins are collected
// first and changed after the walk.
HRESULT XMeshInstance::BindSkinnedChild(XMeshInstance* pChild)
{
    XGroup* pChildGraph = pChild ? pChild->GetGraph() : nullptr;
    if (!pChildGraph) return E_FAIL;
    std::vector<XSkin*> skins;
    QelPtr<IXAction> pWalk = NewMeshWalk({{&XSkin::c_class, &CollectSkinMethod}});
    if (!pWalk) return E_FAIL;
    t_pSkins = &skins;
    pWalk->Apply(pChildGraph);
    t_pSkins = nullptr;
    if (skins.empty()) return S_FALSE;
    for (XSkin* pSkin : skins) {
        XNode* pSkeleton = pSkin->GetSkeleton();
        if (!pSkeleton) continue;
        if (XNode* pOwn = FindNode(pSkeleton->GetName().CStr())) pSkin->SetSkeleton(pOwn);
    }
    return S_OK;
}

namespace {

struct MeshShaderFloatSearch
{
    const char* pszName;
    std::vector<QelPtr<XContainer>>* pFound;
};
thread_local const MeshShaderFloatSearch* t_pMeshShaderFloats = nullptr;

bool IsNamed(const XString& name, const char* pszName)
{
    return std::strcmp(name.CStr(), pszName) == 0;
}

// A shape's material: the float uniforms (programmable pipeline) or the float attributes
// (shading language) of the name.
HRESULT CollectShaderFloatsMethod(XActionBase* pAction, XContainer* pContainer)
{
    const MeshShaderFloatSearch* pSearch = t_pMeshShaderFloats;
    XShader* pShader = static_cast<XShape*>(pContainer)->GetShader();
    if (auto* pPs = QelDynamicCast<XPsShaderInstance>(pShader)) {
        for (uint32_t i = 0; pSearch && i < pPs->GetUniformCount(); ++i) {
            XUniformInstance* pUniform = pPs->GetUniform(i);
            XUniform* pContents = pUniform ? pUniform->GetContents() : nullptr;
            // Name and type must both fit: a uniform of the same name that holds no float is
            // passed over.
            if (QelDynamicCast<XUniformFloat>(pContents) && IsNamed(pContents->GetName(), pSearch->pszName))
                pSearch->pFound->push_back(pContents);
        }
    } else if (auto* pSl = QelDynamicCast<XSlShaderInstance>(pShader)) {
        for (uint32_t i = 0; pSearch && i < pSl->GetAttributeCount(); ++i) {
            XNamedAttribute* pAttribute = pSl->GetAttribute(i);
            if (!pAttribute || !IsNamed(pAttribute->GetAttributeName(), pSearch->pszName)) continue;
            if (auto* pData = QelDynamicCast<XDataFloat>(static_cast<XContainer*>(pAttribute->GetData())))
                pSearch->pFound->push_back(pData);
        }
    }
    return CallBaseClassMethod(&XShape::c_class, pAction, pContainer);
}

}  // namespace

// Walks pGraph and returns the matching floats with a reference each, so they can outlive the
// graph. A shader met under two shapes contributes its float twice. Null arguments or no match
// give an empty list.
std::vector<QelPtr<XContainer>> MeshShaderFloats(XContainer* pGraph, const char* pszAttribute)
{
    std::vector<QelPtr<XContainer>> found;
    if (!pszAttribute || !pGraph) return found;
    QelPtr<IXAction> pWalk = NewMeshWalk({{&XShape::c_class, &CollectShaderFloatsMethod}});
    if (!pWalk) return found;
    const MeshShaderFloatSearch search{pszAttribute, &found};
    t_pMeshShaderFloats = &search;
    pWalk->Apply(pGraph);
    t_pMeshShaderFloats = nullptr;
    return found;
}

std::vector<QelPtr<XContainer>> XMeshInstance::FindShaderFloats(const char* pszAttribute)
{
    return MeshShaderFloats(m_pGraphRoot, pszAttribute);
}

// Walks the graph on each call; code that sets a value often can keep the list from
// FindShaderFloats instead.
void XMeshInstance::SetShaderFloat(const char* pszAttribute, float fValue)
{
    const QelPtr<XShaderValue> pValues = new XShaderValue(FindShaderFloats(pszAttribute));
    pValues->SetValue(fValue);
}

namespace {

thread_local XTextureStage* t_pSkinMap = nullptr;

// Replaces stage 0 and leaves further stages alone; a shader without stages gets its first one.
HRESULT SetSkinMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShader = static_cast<XSimpleShader*>(pContainer);
    if (pShader->GetTextureStageCount() > 0)
        pShader->SetTextureStage(0, t_pSkinMap);
    else
        pShader->AppendTextureStage(t_pSkinMap);
    return CallBaseClassMethod(&XSimpleShader::c_class, pAction, pContainer);
}

}  // namespace

// Puts the bitmap's texture on the XSimpleShader objects that the walk reaches from the root. A
// missing kMeshSkinControl is reported but does not stop the call, whereas an unknown name gives
// E_FAIL without a report.
HRESULT XMeshInstance::SetSkin(const char* pszBitmap)
{
    if (!(m_uMeshFlags & kMeshSkinControl)) QelAssertFailed(__FILE__, __LINE__, "m_bSkinControl");
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    IXBaseResourceDescriptor* pFound = pManager && pszBitmap ? pManager->GetDescriptor(pszBitmap) : nullptr;
    if (!pFound) return E_FAIL;
    if (pFound->GetType() != XBitmapDescriptor::GetStaticType()) {
        // Going on would treat another kind of resource as a bitmap.
        QelAssertFailed(__FILE__, __LINE__, "RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()");
        return E_FAIL;
    }
    // An unloaded bitmap has no texture; a null stage would leave the shaders undrawable.
    XOglTextureMap* pMap =
        static_cast<XBitmapDescriptor*>(static_cast<XBaseResourceDescriptor*>(pFound))->GetTextureMap();
    if (!pMap || !m_pGraphRoot) return E_FAIL;
    QelPtr<IXAction> pWalk = NewMeshWalk({{&XSimpleShader::c_class, &SetSkinMethod}});
    if (!pWalk) return E_FAIL;
    t_pSkinMap = pMap;
    const HRESULT hr = pWalk->Apply(m_pGraphRoot);
    t_pSkinMap = nullptr;
    return hr;
}
