#include "Grubs/Physics/NodeTransformElement.h"

#include "Grubs/Gui/GuiHash.h"

#include "XS/StdActionMethods.h"
#include "XS/XGroup.h"
#include "XS/XMatrix.h"

#include "XCtr/XAction.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"

NodeTransformElement* NodeTransformElement::s_pCurrent = nullptr;
const char* NodeTransformElement::s_pszSought = nullptr;
int32_t NodeTransformElement::s_nCountdown = 0;
QelRefArray NodeTransformElement::s_Working;

namespace {

// The matrices are kept as engine objects; every one went in as an XMatrix.
const XMatrix& NodeChainMatrixAt(const QelRefArray& chain, uint32_t uIndex)
{
    return *static_cast<const XMatrix*>(static_cast<IXSerializable*>(chain[uIndex].operator->()));
}

IXUnknown* NodeChainEntryOf(XMatrix* pMatrix)
{
    return static_cast<IXSerializable*>(pMatrix);
}

}  // namespace

uint32_t NodeTransformElement::HashName(const char* pszName)
{
    return Gui::Hash::Of(pszName);
}

HRESULT NodeTransformElement::Find(const char* pszName, NodeTransformElement& element, XContainer* pRoot)
{
    if (s_pCurrent) {
        // Starting here would overwrite the running search's element and working chain.
        QelAssertFailed(__FILE__, __LINE__, "s_pCurrent == 0 && \"node transform lookups do not nest\"");
        return E_FAIL;
    }
    QELASSERT(pRoot);
    if (!pRoot) return E_FAIL;

    IXAction* pRawAction = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XAction, IID_IXAction, reinterpret_cast<void**>(&pRawAction));
    QelPtr<IXAction> pAction;
    pAction.Attach(pRawAction);
    QELASSERT(pAction);
    if (!pAction) return E_FAIL;
    // Weak bindings with the subclasses: the standard methods of the derived transforms stay, so
    // they bring their matrices up to date and then hand over to OnMatrix as their base method.
    IXActionDispatchTable* pTable = pAction->GetDispatchTable();
    pTable->AddMethod(&XMatrix::c_class, &OnMatrix, kActionBind_Inherit);
    pTable->AddMethod(&XGroup::c_class, &OnGroup, kActionBind_Inherit);

    s_pCurrent = &element;
    s_pszSought = (pszName && pszName[0]) ? pszName : nullptr;
    s_nCountdown = 1;
    const HRESULT hr = pAction->Apply(pRoot);
    s_pCurrent = nullptr;
    s_pszSought = nullptr;
    s_nCountdown = 0;
    s_Working.Clear();

    if (hr != kActionResult_StopTraversal) return E_FAIL;
    element.m_Name = (pszName && pszName[0]) ? XString(pszName) : XString();
    element.m_uNameHash = HashName(element.m_Name.CStr());
    return S_OK;
}

HRESULT NodeTransformElement::OnGroup(XActionBase* pAction, XContainer* pContainer)
{
    XGroup* pGroup = QelCast<XGroup>(pContainer);
    XMatrix* pMatrix = QelDynamicCast<XMatrix>(pGroup->GetCore());
    if (pMatrix && s_pCurrent) {
        const bool bMatch = s_pszSought ? QelStrcmp(pGroup->GetName().CStr(), s_pszSought) == 0 : s_nCountdown == 0;
        if (bMatch) {
            s_Working.Insert(s_Working.End(), NodeChainEntryOf(pMatrix));
            s_pCurrent->m_Matrices.Assign(s_Working);
            return kActionResult_StopTraversal;
        }
    }
    // No match: what the standard group method does, the core (whatever its class) with the
    // group as the current group, or the children of a group without one.
    return StdGroupMethod(pAction, pContainer);
}

HRESULT NodeTransformElement::OnMatrix(XActionBase* pAction, XContainer* pContainer)
{
    QELASSERT(s_pCurrent);
    XMatrix* pMatrix = QelCast<XMatrix>(pContainer);
    s_Working.Insert(s_Working.End(), NodeChainEntryOf(pMatrix));
    --s_nCountdown;
    // Read before walking: the groups below overwrite it.
    XContainer* pGroup = pAction->GetCurrentGroup();
    const HRESULT hr = pGroup ? TraverseChildren(static_cast<XGroup*>(pGroup), pAction) : S_OK;
    // A match below has copied the chain already; the way back only unwinds it.
    if (s_Working.size() > 0) s_Working.Erase(s_Working.End() - 1, s_Working.End());
    return hr;
}

void NodeTransformElement::GetTransform(const NodeTransformElement& element, XMatrix43f& out)
{
    // Points are row vectors (p * R + t): each inner matrix acts before the transform composed so
    // far, so R = R_inner * R and t = t_inner * R + t.
    XMatrix3f rotation;
    rotation.SetIdentity();
    XVector3f translation = {0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < element.m_Matrices.size(); ++i) {
        const XMatrix43f& step = NodeChainMatrixAt(element.m_Matrices, i).GetMatrix();
        XMatrix3f stepRotation;
        stepRotation.Set(step.m[0][0], step.m[0][1], step.m[0][2], step.m[1][0], step.m[1][1], step.m[1][2],
                         step.m[2][0], step.m[2][1], step.m[2][2]);
        const XVector3f t = {
            step.m[3][0] * rotation.m[0][0] + step.m[3][1] * rotation.m[1][0] + step.m[3][2] * rotation.m[2][0],
            step.m[3][0] * rotation.m[0][1] + step.m[3][1] * rotation.m[1][1] + step.m[3][2] * rotation.m[2][1],
            step.m[3][0] * rotation.m[0][2] + step.m[3][1] * rotation.m[1][2] + step.m[3][2] * rotation.m[2][2],
        };
        translation = {t.x + translation.x, t.y + translation.y, t.z + translation.z};
        XMatrix3f::Multiply(stepRotation, rotation, rotation);
    }
    out = XMatrix43f(rotation, translation);
}

void NodeTransformElement::Clear(NodeTransformElement& element)
{
    element.m_Matrices.Clear();
    element.m_Name = XString();
    element.m_uNameHash = 0;
}
