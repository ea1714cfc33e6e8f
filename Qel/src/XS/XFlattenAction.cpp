/*
 * Simplifies a scene graph by multiplying matrices into vertex data, by dissolving interior nodes
 * into the nearest node that stays, or both, as the options say. Visit dispatches a container to
 * the method for its class; the method reports through m_pReplacement and m_bChildRemoved, and the
 * caller puts the result in place. Changed data is copied, and the copying climbs: a new
 * coordinate set leads to a new geo set, shape and parent, up to the root, which is edited in
 * place. Meanwhile m_Matrix carries the accumulated transform and m_MoveStack the nodes waiting
 * for a new parent.
 */
#include "XS/XFlattenAction.h"

#include "XS/StdActionMethods.h"
#include "XS/XBinSelector.h"
#include "XS/XCloneAction.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XMatrix.h"
#include "XS/XPlatformSelector.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSlGeoSet.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <cmath>

XACTION_IMPLEMENT_CLASS(XFlattenAction, XAction, &CLSID_XFlattenAction);

namespace {

// Serves two tests: how far a matrix may be from identity and still count as it, and how small a
// determinant may be before the division by it is skipped.
constexpr float kFlattenIdentityTolerance = 0.00001f;

// The transpose of the inverse of the 3x3 part, from its cofactors; a singular part gives the
// cofactors themselves (directions still come out perpendicular to what the matrix keeps).
XMatrix3f InverseTransposeOf(const XMatrix43f& matrix)
{
    const float(&a)[4][3] = matrix.m;
    XMatrix3f cofactors;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            // Taking the next two rows and columns in cyclic order gives each cofactor its sign,
            // so no separate plus or minus is needed. For a scale of (2, 1, 1) the diagonal
            // becomes (1, 2, 2); divided by the determinant 2 it is (0.5, 1, 1).
            cofactors.m[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
        }
    }
    const float det = a[0][0] * cofactors.m[0][0] + a[0][1] * cofactors.m[0][1] + a[0][2] * cofactors.m[0][2];
    // Written as a negated comparison so that a NaN determinant also takes this way out.
    if (!(std::fabs(det) >= kFlattenIdentityTolerance)) return cofactors;
    for (auto& row : cofactors.m)
        for (float& value : row) value /= det;
    return cofactors;
}

// A new container of the class with this id, made through the object manager; null when the
// class does not make one.
template <class T>
QelPtr<T> NewFlattenContainer(const GUID* pClassId)
{
    if (!pClassId) return nullptr;
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*pClassId));
    if (!pUnknown) return nullptr;
    // These casts check nothing at run time: T must be the class that the id creates.
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

}  // namespace

XFlattenAction::XFlattenAction() : QelGraphFilterActionImpl(c_class)
{
    SetMatrix(XMatrix43f::Identity);
}

XFlattenAction::~XFlattenAction() = default;

HRESULT XFlattenAction::SetFlattenOptions(uint32_t uOptions)
{
    m_uOptions = uOptions;
    return S_OK;
}

// With both options set, the graph is walked twice. A group that has a core is never dissolved, so
// the first pass only bakes, which takes the matrix cores off; the second then finds those groups
// without a core and can dissolve them. The dissolve bit is put back before the result is tested,
// so a failed first pass leaves the caller's options as they were.
HRESULT XFlattenAction::Apply(XContainer* pRoot)
{
    if ((m_uOptions & (kDissolveInteriorNodes | kBakeTransforms)) == (kDissolveInteriorNodes | kBakeTransforms)) {
        m_uOptions &= ~kDissolveInteriorNodes;
        const HRESULT hr = QelGraphFilterActionImpl::Apply(pRoot);
        m_uOptions |= kDissolveInteriorNodes;
        if (XFAILED(hr)) return hr;
    }
    return QelGraphFilterActionImpl::Apply(pRoot);
}

// Sets up the state a walk relies on: no transform yet, the next ProcessChildren call is the
// root's, nothing waiting to move. Without a clone action no node could be copied, so its absence
// fails the pass at once.
HRESULT XFlattenAction::BeginApply(XContainer*)
{
    SetMatrix(XMatrix43f::Identity);
    m_bFirst = true;
    m_MoveStack.clear();
    m_pClone = QelCreateInstance<IXCloneAction>(CLSID_XCloneAction, IID_IXCloneAction);
    if (!m_pClone) return E_FAIL;
    m_pClone->SetCloneMode(0);
    return S_OK;
}

HRESULT XFlattenAction::EndApply(XContainer*)
{
    m_MoveStack.clear();
    m_pReplacement = nullptr;
    return S_OK;
}

// The only way m_Matrix should change: the normal matrix is derived from it and has to stay in
// step.
void XFlattenAction::SetMatrix(const XMatrix43f& matrix)
{
    m_Matrix = matrix;
    m_NormalMatrix = InverseTransposeOf(matrix);
}

bool XFlattenAction::MatrixIsIdentity() const
{
    return m_Matrix.IsIdentity(kFlattenIdentityTolerance);
}

QelPtr<XContainer> XFlattenAction::ShallowCopy(XContainer* pContainer)
{
    if (!m_pClone || XFAILED(m_pClone->Apply(pContainer))) return nullptr;
    XContainer* pCopy = m_pClone->GetClone();
    // A clone action that hands back the container itself has made no copy. That counts as
    // failure, since the caller is about to edit the result and would change the source.
    return pCopy != pContainer ? QelPtr<XContainer>(pCopy) : nullptr;
}

// Both results are cleared before the dispatch, so a method that sets nothing means "keep as is".
// The replacement is moved out to the caller, because the next Visit reuses the member;
// m_bChildRemoved stays behind and must be read before then.
HRESULT XFlattenAction::Visit(XContainer* pContainer, QelPtr<XContainer>& replacement)
{
    m_bChildRemoved = false;
    m_pReplacement = nullptr;
    replacement = nullptr;
    if (!pContainer) return S_OK;
    const HRESULT hr = Dispatch(this, pContainer);
    replacement = std::move(m_pReplacement);
    m_pReplacement = nullptr;
    return hr;
}

void XFlattenAction::PushTarget(XInteriorNode* pTarget)
{
    m_MoveStack.push_back({QelPtr<XInteriorNode>(pTarget), {}});
}

void XFlattenAction::Collect(XNode* pNode)
{
    // The methods never collect without an entry; a graph must not make them either.
    if (m_MoveStack.empty()) {
        QelAssertFailed(__FILE__, __LINE__, "m_MoveStack.size()");
        return;
    }
    // The entry holds a reference. The node's old parent may be released when it is taken out of
    // the graph, and the node has to outlive that until PopTarget appends it.
    m_MoveStack.back().collected.emplace_back(pNode);
}

void XFlattenAction::PopTarget()
{
    if (m_MoveStack.empty()) {
        QelAssertFailed(__FILE__, __LINE__, "m_MoveStack.size()");
        return;
    }
    // The entry leaves the stack before its nodes are attached. They go to the end of the target's
    // child list, in the order they were collected.
    MoveEntry entry = std::move(m_MoveStack.back());
    m_MoveStack.pop_back();
    for (const QelPtr<XNode>& pNode : entry.collected) entry.pTarget->AppendChild(pNode);
}

// Visits the children of pNode and carries out what each visit reports. With bCollapse the
// surviving children are collected for the entry on top of m_MoveStack and pNode reports itself as
// removed; otherwise pNode stays, and replaced children are set in a copy of it.
HRESULT XFlattenAction::ProcessChildren(XInteriorNode* pNode, bool bCollapse)
{
    // A graph from a file may lead back into itself: each node's children are one level of the
    // thread's nested walks.
    const TraversalLevel level;
    if (!level.IsEntered()) return E_FAIL;
    bool bCopied = false;
    if (m_bFirst) {
        // The root is edited in place and never dissolved.
        bCollapse = false;
        // Claiming that a copy exists makes SetChild below write to the root itself. pCopy stays
        // null, so no replacement is reported for it.
        bCopied = true;
        m_bFirst = false;
    }
    // The list being walked stays the source's: a copy made below starts as its twin.
    const QelPtr<XInteriorNode> pSource(pNode);
    QelPtr<XInteriorNode> pCopy;
    XInteriorNode* pTarget = pNode;
    std::vector<uint32_t> removed;
    const uint32_t nCount = pSource->GetChildCount();
    // Visits can alter this same list when the graph loops back. The fixed count keeps nodes
    // appended meanwhile out of the walk; the second test stops it if the list has shrunk.
    for (uint32_t n = 0; n < nCount && n < pSource->GetChildCount(); ++n) {
        const QelPtr<XNode> pChild(pSource->GetChild(n));
        if (!pChild) continue;
        QelPtr<XContainer> pReplacement;
        const HRESULT hr = Visit(pChild, pReplacement);
        if (XFAILED(hr)) return hr;
        const bool bRemoveChild = m_bChildRemoved;
        // Only a node can take a child's place (a file may put other containers in the list).
        if (!QelDynamicCast<XNode>(static_cast<XContainer*>(pReplacement))) pReplacement = nullptr;
        if (!pReplacement) {
            // A removed child has already handed its own children to the stack, so a collapsing
            // node has nothing to collect for it. A node that stays only notes the index: removing
            // at once would shift the positions the loop still uses.
            if (bCollapse && !bRemoveChild) Collect(pChild);
            else if (!bCollapse && bRemoveChild) removed.push_back(n);
            continue;
        }
        auto* pReplacementNode = static_cast<XNode*>(static_cast<XContainer*>(pReplacement));
        if (bCollapse) {
            Collect(pReplacementNode);
            continue;
        }
        // Copied at the first replacement only, so an unchanged node is not duplicated, and other
        // parents of the source keep seeing it unchanged.
        if (!bCopied) {
            QelPtr<XContainer> pNodeCopy = ShallowCopy(pNode);
            if (!pNodeCopy) return E_FAIL;
            pCopy = static_cast<XInteriorNode*>(static_cast<XContainer*>(pNodeCopy));
            pTarget = pCopy;
            bCopied = true;
        }
        pTarget->SetChild(n, pReplacementNode);
    }
    uint32_t nRemoved = 0;
    // The indices ascend, and each removal moves the later children down by one. For 1 and 3 the
    // calls are RemoveChild(1) and RemoveChild(2).
    for (uint32_t n : removed) pTarget->RemoveChild(n - nRemoved++);
    // Set last, because every nested Visit has overwritten both members.
    m_pReplacement = pCopy;
    m_bChildRemoved = bCollapse;
    return S_OK;
}

// Gives pNode an entry of its own, so that nodes dissolved below it end up in it. Children [A, G,
// D], where G is a plain interior node holding B and C, become [A, D, B, C]: G is removed first,
// then what it held is appended. On failure the entry is dropped and nothing is appended.
HRESULT XFlattenAction::ProcessChildrenCollecting(XInteriorNode* pNode)
{
    PushTarget(pNode);
    const HRESULT hr = ProcessChildren(pNode, false);
    if (XFAILED(hr)) {
        m_MoveStack.pop_back();
        return hr;
    }
    PopTarget();
    return S_OK;
}

HRESULT XFlattenAction::InteriorNodeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XFlattenAction*>(pAction);
    auto* pNode = static_cast<XInteriorNode*>(pContainer);
    // Without the dissolve option nodes keep their place. With it, the node collapses into the
    // target on the stack; if there is none, it becomes the target.
    if (!(pThis->m_uOptions & kDissolveInteriorNodes)) return pThis->ProcessChildren(pNode, false);
    if (!pThis->m_MoveStack.empty()) return pThis->ProcessChildren(pNode, true);
    return pThis->ProcessChildrenCollecting(pNode);
}

HRESULT XFlattenAction::GroupMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XFlattenAction*>(pAction);
    auto* pGroup = static_cast<XGroup*>(pContainer);
    XCore* pCore = pGroup->GetCore();
    // A group without a core does nothing beyond holding children, so it is treated like any
    // interior node and may dissolve.
    if (!pCore) return InteriorNodeMethod(pAction, pContainer);
    XContainer* pPrevious = pThis->GetCurrentGroup();
    pThis->SetCurrentGroup(pGroup);
    pThis->m_bRemoveCore = false;
    pThis->PushTarget(pGroup);
    // The core's method walks the group's children, finding the group through SetCurrentGroup.
    // Dispatch is called directly, not Visit, so that the replacement left in m_pReplacement
    // stands as the result for the group.
    const HRESULT hr = Dispatch(pAction, pCore);
    pThis->SetCurrentGroup(pPrevious);
    if (XFAILED(hr)) {
        pThis->m_MoveStack.pop_back();
        return hr;
    }
    pThis->PopTarget();
    if (pThis->m_bRemoveCore) {
        // The core goes from the group's copy when its children made one, else from the group.
        XGroup* pCopy = QelDynamicCast<XGroup>(static_cast<XContainer*>(pThis->m_pReplacement));
        XGroup* pTarget = pCopy ? pCopy : pGroup;
        pTarget->SetCore(nullptr);
        pThis->m_bRemoveCore = false;
    }
    return hr;
}

HRESULT XFlattenAction::CoreMethod(XActionBase* pAction, XContainer*)
{
    auto* pGroup = static_cast<XInteriorNode*>(pAction->GetCurrentGroup());
    // Passing false keeps the group, since its core still acts on what is below it.
    return pGroup ? static_cast<XFlattenAction*>(pAction)->ProcessChildren(pGroup, false) : S_OK;
}

HRESULT XFlattenAction::MatrixMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XFlattenAction*>(pAction);
    auto* pCore = static_cast<XMatrix*>(pContainer);
    auto* pGroup = static_cast<XInteriorNode*>(pThis->GetCurrentGroup());
    if (!pGroup) return S_OK;
    // Animation writes a flagged core's matrix every frame: it stays, and what is below it is
    // left in its own coordinates.
    const bool bKeep = ((pCore->GetFlags() | pGroup->GetFlags()) & XContainer::kFlagAnimated) != 0;
    const XMatrix43f saved = pThis->m_Matrix;
    XMatrix43f world = XMatrix43f::Identity;
    // Points are row vectors here, so the core's matrix comes first and the transform gathered
    // from above second.
    if (!bKeep) XMatrix43f::Multiply(pCore->GetMatrix(), saved, world);
    pThis->SetMatrix(world);
    const HRESULT hr = pThis->ProcessChildren(pGroup, false);
    pThis->SetMatrix(saved);
    if (XFAILED(hr)) return hr;
    // Raised only after the children are done: groups below use the same flag and clear it again.
    if (!bKeep && (pThis->m_uOptions & kBakeTransforms)) pThis->m_bRemoveCore = true;
    return S_OK;
}

// Looks for a new shader or geometry and copies the shape only if there is one. Each result is
// taken into a local first, because the second Visit clears m_pReplacement. A missing shader or
// geometry is no error: Visit accepts null.
HRESULT XFlattenAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XFlattenAction*>(pAction);
    auto* pShape = static_cast<XShape*>(pContainer);
    QelPtr<XContainer> pShader, pGeometry;
    HRESULT hr = pThis->Visit(pShape->GetShader(), pShader);
    if (XSUCCEEDED(hr)) hr = pThis->Visit(pShape->GetGeometry(), pGeometry);
    if (XFAILED(hr)) return hr;
    if (!QelDynamicCast<XShader>(static_cast<XContainer*>(pShader))) pShader = nullptr;
    if (!QelDynamicCast<XGeometry>(static_cast<XContainer*>(pGeometry))) pGeometry = nullptr;
    if (!pShader && !pGeometry) return S_OK;
    QelPtr<XContainer> pCopy = pThis->ShallowCopy(pShape);
    if (!pCopy) return E_FAIL;
    auto* pShapeCopy = static_cast<XShape*>(static_cast<XContainer*>(pCopy));
    if (pShader) pShapeCopy->SetShader(static_cast<XShader*>(static_cast<XContainer*>(pShader)));
    if (pGeometry) pShapeCopy->SetGeometry(static_cast<XGeometry*>(static_cast<XContainer*>(pGeometry)));
    pThis->m_pReplacement = pCopy;
    return S_OK;
}

// Works as ShapeMethod does, one level down, with the coordinate and normal sets as the parts that
// may be replaced.
HRESULT XFlattenAction::GeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XFlattenAction*>(pAction);
    auto* pSet = static_cast<XGeoSet*>(pContainer);
    QelPtr<XContainer> pCoords, pNormals;
    HRESULT hr = pThis->Visit(pSet->GetCoordSet(), pCoords);
    if (XSUCCEEDED(hr)) hr = pThis->Visit(pSet->GetNormalSet(), pNormals);
    if (XFAILED(hr)) return hr;
    if (!QelDynamicCast<XCoordSet>(static_cast<XContainer*>(pCoords))) pCoords = nullptr;
    if (!QelDynamicCast<XNormalSet>(static_cast<XContainer*>(pNormals))) pNormals = nullptr;
    if (!pCoords && !pNormals) return S_OK;
    QelPtr<XContainer> pCopy = pThis->ShallowCopy(pSet);
    if (!pCopy) return E_FAIL;
    auto* pSetCopy = static_cast<XGeoSet*>(static_cast<XContainer*>(pCopy));
    if (pCoords) pSetCopy->SetCoordSet(static_cast<XCoordSet*>(static_cast<XContainer*>(pCoords)));
    if (pNormals) pSetCopy->SetNormalSet(static_cast<XNormalSet*>(static_cast<XContainer*>(pNormals)));
    pThis->m_pReplacement = pCopy;
    return S_OK;
}

// Only a new position or normal set leads to a new geo set; binormals and tangents are taken along
// with it. Streams are appended in source order, so each keeps its index: with positions, texture
// coordinates and normals, entries 0 and 2 are new and entry 1 is shared with the source.
HRESULT XFlattenAction::SlGeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XFlattenAction*>(pAction);
    auto* pSet = static_cast<XSlGeoSet*>(pContainer);
    const uint32_t nCount = pSet->GetVertexDataCount();
    std::vector<QelPtr<XContainer>> replacements(nCount);
    bool bNewSet = false;
    for (uint32_t n = 0; n < nCount; ++n) {
        XVertexDataSet* pData = pSet->GetVertexData(n);
        const bool bPositions = QelDynamicCast<XCoord3fSet>(pData) != nullptr;
        const bool bNormals = QelDynamicCast<XNormal3fSet>(pData) != nullptr;
        if (!bPositions && !bNormals && !QelDynamicCast<XBinormal3fSet>(pData) && !QelDynamicCast<XTangent3fSet>(pData))
            continue;
        const HRESULT hr = pThis->Visit(pData, replacements[n]);
        if (XFAILED(hr)) return hr;
        if (replacements[n] && (bPositions || bNormals)) bNewSet = true;
    }
    if (!bNewSet) return S_OK;
    QelPtr<XSlGeoSet> pNew = NewFlattenContainer<XSlGeoSet>(&CLSID_XSlGeoSet);
    if (!pNew) return E_FAIL;
    pNew->SetIndexSet(pSet->GetIndexSet());
    pNew->SetPrimitiveCount(pSet->GetPrimitiveCount());
    for (uint32_t n = 0; n < nCount; ++n) {
        XContainer* pData = replacements[n] ? static_cast<XContainer*>(replacements[n]) : pSet->GetVertexData(n);
        pNew->AppendVertexData(static_cast<XVertexDataSet*>(pData));
    }
    pThis->m_pReplacement = static_cast<XContainer*>(pNew);
    return S_OK;
}

// Receives coordinate and normal sets whose class has no baking method. Failing stops the pass;
// going on would take the matrix off and leave these vertices untransformed. With no transform to
// bake there is nothing to lose, and the set passes.
HRESULT XFlattenAction::UnsupportedSetMethod(XActionBase* pAction, XContainer*)
{
    auto* pThis = static_cast<XFlattenAction*>(pAction);
    if (!(pThis->m_uOptions & kBakeTransforms) || pThis->MatrixIsIdentity()) return S_OK;
    QelAssertFailed(__FILE__, __LINE__, "false");
    return E_FAIL;
}

HRESULT XFlattenAction::Coord3fMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XFlattenAction*>(pAction);
    if (!(pThis->m_uOptions & kBakeTransforms) || pThis->MatrixIsIdentity()) return S_OK;
    auto* pSource = static_cast<XCoord3fSet*>(pContainer);
    QelPtr<XCoord3fSet> pNew = NewFlattenContainer<XCoord3fSet>(&CLSID_XCoord3fSet);
    if (!pNew) return E_FAIL;
    const uint32_t nCount = pSource->GetCount();
    const XCoord3f* pIn = pSource->GetData();
    XCoord3f* pOut = pNew->EditData(nCount);
    const float(&m)[4][3] = pThis->m_Matrix.m;
    for (uint32_t n = 0; n < nCount; ++n) {
        const XCoord3f p = pIn[n];
        // The fourth row is the translation. With a scale of 2 and a move of (10, 0, 0), the point
        // (1, 2, 3) becomes (12, 4, 6).
        pOut[n] = {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                   p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                   p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
    }
    pThis->m_pReplacement = static_cast<XContainer*>(pNew);
    return S_OK;
}

// Normals, binormals and tangents (Set), three floats a vector.
template <class Set>
HRESULT XFlattenAction::Direction3fMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XFlattenAction*>(pAction);
    if (!(pThis->m_uOptions & kBakeTransforms) || pThis->MatrixIsIdentity()) return S_OK;
    auto* pSource = static_cast<Set*>(pContainer);
    // The id comes from Set itself, so one template serves three rows and each gets back its own
    // class.
    QelPtr<Set> pNew = NewFlattenContainer<Set>(Set::c_class.GetGuid());
    if (!pNew) return E_FAIL;
    const uint32_t nCount = pSource->GetCount();
    const XNormal3f* pIn = pSource->GetData();
    XNormal3f* pOut = pNew->EditData(nCount);
    // Directions have no translation. Under a scale of (2, 1, 1) the normal (1, 1, 0) becomes
    // (0.5, 1, 0), still perpendicular to the edge (1, -1, 0), which the scale turns into (2, -1,
    // 0).
    const float(&m)[3][3] = pThis->m_NormalMatrix.m;
    for (uint32_t n = 0; n < nCount; ++n) {
        const XNormal3f v = pIn[n];
        pOut[n] = {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                   v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
    }
    pThis->m_pReplacement = static_cast<XContainer*>(pNew);
    return S_OK;
}

// A selector is never dissolved, as its choice covers what is below it. It takes in the nodes
// dissolved under it, which would otherwise move to a target further up and escape that choice.
HRESULT XFlattenAction::SelectorMethod(XActionBase* pAction, XContainer* pContainer)
{
    return static_cast<XFlattenAction*>(pAction)->ProcessChildrenCollecting(static_cast<XInteriorNode*>(pContainer));
}

void RegisterFlattenMethods()
{
    // The transforms keep their strong standard methods, which rebuild the matrix and then come
    // to the XMatrix row; cores without a row of their own (switches, details, masks, light
    // scopes) take the XCore row.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XNode, &QelActionDefaultMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XInteriorNode, &XFlattenAction::InteriorNodeMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XGroup, &XFlattenAction::GroupMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XCore, &XFlattenAction::CoreMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XMatrix, &XFlattenAction::MatrixMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XShape, &XFlattenAction::ShapeMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XGeoSet, &XFlattenAction::GeoSetMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XSlGeoSet, &XFlattenAction::SlGeoSetMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XCoordSet, &XFlattenAction::UnsupportedSetMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XNormalSet, &XFlattenAction::UnsupportedSetMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XCoord3fSet, &XFlattenAction::Coord3fMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XNormal3fSet, &XFlattenAction::Direction3fMethod<XNormal3fSet>, kActionBindIndex_Inherit, 0},
        {&CLSID_XBinormal3fSet, &XFlattenAction::Direction3fMethod<XBinormal3fSet>, kActionBindIndex_Inherit, 0},
        {&CLSID_XTangent3fSet, &XFlattenAction::Direction3fMethod<XTangent3fSet>, kActionBindIndex_Inherit, 0},
        {&CLSID_XBinSelector, &XFlattenAction::SelectorMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XBinModifier, &XFlattenAction::SelectorMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XPlatformSelector, &XFlattenAction::SelectorMethod, kActionBindIndex_Inherit, 0},
        {nullptr, nullptr, 0, 0},
    };
    // The list is handed over by address and refers to the rows, so both are static and outlast
    // this call.
    static XActionMethodList s_methods(&CLSID_XFlattenAction, "XFlattenAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
