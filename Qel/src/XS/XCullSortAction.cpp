/*
 * Walks a scene graph, files its shapes into bins, sorts the bins and writes a display list in
 * which matrices and light sets stand only where they change. The node methods share the current
 * world, light set, depth range and sort key; a method that changes the world, light set or range
 * for the nodes below puts the outer value back. AddShape freezes this state into an entry, with
 * world and light set as indexes into the frame's lists. A frame runs in the order ResetFrame,
 * traversal started by BeginApply, SortAndBuildDisplayList. ResetFrame drops the entries of the
 * frame before.
 */
#include "XS/XCullSortAction.h"

#include "XS/StdActionMethods.h"
#include "XS/XBone.h"
#include "XS/XCamera.h"
#include "XS/XChildSelector.h"
#include "XS/XDetail.h"
#include "XS/XDisplayList.h"
#include "XS/XGeometry.h"
#include "XS/XGroup.h"
#include "XS/XLightScope.h"
#include "XS/XMatrix.h"
#include "XS/XMatrixEntry.h"
#include "XS/XPfxEffectBase.h"
#include "XS/XPfxEmitterBase.h"
#include "XS/XPlatformSelector.h"
#include "XS/XPsLight.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XSceneFunc.h"
#include "XS/XSkin.h"
#include "XS/XSwitch.h"
#include "XS/XUniform.h"
#include "XS/XViewPlaneAlignTransform.h"

#include "XMath/XMatrix43.h"
#include "XMath/XQuat.h"

#include "XBase/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

XACTION_IMPLEMENT_CLASS(XCullSortAction, XAction, &CLSID_XCullSortAction);

namespace {

constexpr float kCullFarAway = 1e38f;
// Internal flags of nodes: 0x04 hides a group from the action, 0x20 keeps the skeletons below a
// group as they are. The action's default light set carries 0x08.
constexpr uint8_t kCullHiddenFlag = 0x04;
constexpr uint8_t kCullNoSkeletonUpdateFlag = 0x20;
constexpr uint8_t kCullDefaultLightSetFlag = 0x08;
// Bits 1 and 2 of a shape's flags, which BinOfFlags shifts down to a value from 0 to 3.
constexpr uint32_t kCullClassBits = 0x6;
// The matrix pools grow by these counts whenever they run out, so each is a step and not a limit.
constexpr uint32_t kWorldEntryBlock = 512;
constexpr uint32_t kCameraEntryBlock = 32;
constexpr uint32_t kEntryPoolBlockBytes = 8192;
// As the emitted matrix version this differs from the starting version 0, which makes the first
// shape file a matrix.
constexpr uint32_t kNoIndex = std::numeric_limits<uint32_t>::max();

const XMatrix4f& CullIdentity()
{
    // One object serves the whole run: m_pCurrentWorld keeps its address between calls, so a
    // temporary would not do.
    static const XMatrix4f s_identity = [] {
        XMatrix4f m;
        m.SetIdentity();
        return m;
    }();
    return s_identity;
}

const XString& CullUnsetName()
{
    static const XString s_name("Unset");
    return s_name;
}

// A new object of class T made by its class record, held by the caller.
template <class T>
T* NewHeldContainer()
{
    // The result is used without a null test, so T must be creatable at this point. The AddRef
    // below is the reference that ~EntryPool gives back with Release, or that a smart pointer
    // takes over through Attach.
    IXUnknown* pUnknown = T::c_class.CreateInstance();
    auto* pObject = static_cast<T*>(static_cast<IXSerializable*>(pUnknown));
    pObject->AddRef();
    return pObject;
}

// Visible values 1 to 127 show a group or skin; 0 and the values with the top bit hide it.
bool IsCullVisible(uint8_t uVisible)
{
    return uVisible != 0 && (uVisible & 0x80) == 0;
}

HRESULT CullDispatch(XActionBase* pAction, XContainer* pContainer)
{
    // An empty child slot counts as success, so callers that stop on a failed result go on to the
    // next child.
    return pContainer ? Dispatch(pAction, pContainer) : S_OK;
}

// Depths compare with a NaN as the farthest, so that the sorts see a strict weak order whatever
// a file put into the matrices.
float CullSortableDepth(float fDepth)
{
    // With infinity in its place, a NaN entry ends up last in an ascending bin and first in a
    // descending one.
    return std::isnan(fDepth) ? std::numeric_limits<float>::infinity() : fDepth;
}

}  // namespace

// ---- Pools ---------------------------------------------------------------------------------------

template <class T>
XCullSortAction::EntryPool<T>::EntryPool(uint32_t nBlock) : m_nNext(0), m_nBlock(nBlock)
{
    // The first block is made at once. nBlock must not be 0: AddBlock would then add nothing and
    // Next would read past the end.
    AddBlock();
}

template <class T>
XCullSortAction::EntryPool<T>::~EntryPool()
{
    for (T* pItem : m_Items) pItem->Release();
}

template <class T>
void XCullSortAction::EntryPool<T>::AddBlock()
{
    // The vector holds pointers, so its growth moves no object and the ones already handed out
    // stay valid.
    m_Items.reserve(m_Items.size() + m_nBlock);
    for (uint32_t n = 0; n < m_nBlock; ++n) m_Items.push_back(NewHeldContainer<T>());
}

template <class T>
T* XCullSortAction::EntryPool<T>::Next()
{
    // An object may have served an earlier frame and still carry its matrix, so each caller sets a
    // new one at once.
    if (m_nNext == m_Items.size()) AddBlock();
    return m_Items[m_nNext++];
}

// ---- The action ----------------------------------------------------------------------------------

XCullSortAction::XCullSortAction()
    : QelActionImpl(c_class),
      m_fTime(0.0f),
      m_pLastSkeleton(nullptr),
      m_uMatrixVersion(0),
      m_uEmittedMatrixVersion(kNoIndex),
      m_pCurrentWorld(&CullIdentity()),
      m_fFixedDepth(0.0f),
      m_bSkeletonUpdate(true),
      m_bUnfiltered(false),
      m_pCurrentLightSet(nullptr),
      m_WorldEntries(kWorldEntryBlock),
      m_ProjectionEntries(kCameraEntryBlock),
      m_ViewEntries(kCameraEntryBlock),
      m_uSortKey(0),
      m_bRangeFlag(false),
      m_fNear(-kCullFarAway),
      m_fFar(kCullFarAway),
      m_EntryMemory(kEntryPoolBlockBytes),
      m_uCurrentLightIndex(0),
      m_uPassTag(0),
      m_GeomClassBins{0, 1},
      m_bReportedMissingBin(false)
{
    m_pDisplayList.Attach(NewHeldContainer<XDisplayList>());
    // The bins must exist before bin 1 is indexed below. With m_GeomClassBins at {0, 1}, shapes of
    // geometry class 1 go to that bin and are sorted by rising depth.
    SetBinCount(2);
    m_Bins[1].uSortMode = kSortByDepthAscending;
    for (ShapeBin& bin : m_Bins) bin.entries.reserve(64);
    // The default light set and the frame's lists exist before the first frame too.
    ResetFrame();
    // ResetFrame has just created the default set; taken any earlier, this pointer would be null.
    m_pCurrentLightSet = m_pDefaultLightSet;
}

XCullSortAction::~XCullSortAction() = default;

uint32_t XCullSortAction::HashOf(const void* p)
{
    // Folds bits 16 to 31 of the address onto its low 16 bits, so that the result fits one half of
    // a sort key. For 0x12345678 this is 0x5678 ^ 0x1234 = 0x444C. Different objects can share a
    // hash, which costs grouping but mixes up no shapes.
    const auto a = reinterpret_cast<uintptr_t>(p);
    return static_cast<uint32_t>((a ^ (a >> 16)) & 0xFFFF);
}

HRESULT XCullSortAction::BeginApply(XContainer*)
{
    // Only the traversal state starts over here. Bins, matrix list and light list are left to
    // ResetFrame, so several traversals can add to one frame.
    m_fNear = -kCullFarAway;
    m_fFar = kCullFarAway;
    m_bRangeFlag = false;
    m_uPassTag = 0;
    m_bSkeletonUpdate = true;
    m_pCurrentLightSet = m_pDefaultLightSet;
    m_pCurrentWorld = &CullIdentity();
    m_uMatrixVersion = 0;
    // Makes the first shape file a matrix even with no transform above it. Without that, its index
    // would be taken from a list that may still be empty.
    m_uEmittedMatrixVersion = kNoIndex;
    // With no skeleton remembered, the first skin of a traversal can pose its bones anew.
    m_pLastSkeleton = nullptr;
    return S_OK;
}

HRESULT XCullSortAction::ResetFrame()
{
    // The default set is made on the first call only and serves all later frames.
    if (!m_pDefaultLightSet) {
        m_pDefaultLightSet.Attach(NewHeldContainer<XLightScope>());
        m_pDefaultLightSet->SetFlags(static_cast<uint8_t>(m_pDefaultLightSet->GetFlags() | kCullDefaultLightSetFlag));
    }
    m_WorldEntries.Rewind();
    m_ProjectionEntries.Rewind();
    m_ViewEntries.Rewind();
    // The bins still point into this memory, so their entries are cleared further down in the same
    // call.
    m_EntryMemory.Reset();
    m_MatrixList.clear();
    m_LightList.clear();
    // Index 0 of the light list has to be the default set: AddShape goes back to index 0 without a
    // search.
    m_LightList.push_back(m_pDefaultLightSet);
    m_uCurrentLightIndex = 0;
    m_Name = CullUnsetName();
    m_GatheredLights.clear();
    for (ShapeBin& bin : m_Bins) {
        bin.entries.clear();
        // SortBin compares its camera with this one. Cleared, it makes a bin with a camera count
        // as new in the next frame, so depths and order are worked out again although the camera
        // is the same object.
        bin.pLastCamera = nullptr;
    }
    m_uSortKey = 0;
    // A skin shape met last frame may be gone by now.
    m_pCurrentSkinShape = nullptr;
    return S_OK;
}

HRESULT XCullSortAction::ReserveDisplayList(uint32_t n)
{
    // The cast holds only while the list is an XDisplayList, hence the test of m_bUnfiltered.
    if (!m_bUnfiltered) static_cast<XDisplayList*>(static_cast<XContainer*>(m_pDisplayList))->ReserveChildren(2 * n);
    return S_OK;
}

HRESULT XCullSortAction::SetBinCamera(uint32_t uBin, XCamera* pCamera)
{
    if (!IsBin(uBin)) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"Invalid bin specified\"");
        return E_FAIL;
    }
    // Null is accepted: ComputeDepths then uses the fixed depth, and EmitBin adds no projection or
    // view for the bin.
    m_Bins[uBin].pCamera = pCamera;
    return S_OK;
}

XCamera* XCullSortAction::GetBinCamera(uint32_t uBin)
{
    if (!IsBin(uBin)) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"Invalid bin specified\"");
        return nullptr;
    }
    return m_Bins[uBin].pCamera;
}

HRESULT XCullSortAction::SetUnfilteredDisplayList(bool bUnfiltered)
{
    // Asking for the mode already in force keeps the present list object.
    if (bUnfiltered == m_bUnfiltered) return S_OK;
    m_bUnfiltered = bUnfiltered;
    // Flag and list class change together, because ReserveDisplayList and SortAndBuildDisplayList
    // tell from the flag whether the cast to XDisplayList holds.
    if (bUnfiltered) m_pDisplayList.Attach(NewHeldContainer<XUnfilteredDisplayList>());
    else m_pDisplayList.Attach(NewHeldContainer<XDisplayList>());
    return S_OK;
}

HRESULT XCullSortAction::SetBinCount(uint32_t uBins)
{
    m_Bins.resize(uBins);
    // These lists keep one element per bin, so that one bin index fits them all. Bins that remain
    // keep their settings, and added ones start with 1, that is, switched on for rendering.
    m_ScenePrepFuncs.resize(uBins);
    m_SceneCleanupFuncs.resize(uBins);
    m_ScenesToRender.resize(uBins, 1);
    for (ShapeBin& bin : m_Bins)
        if (bin.entries.capacity() < 16) bin.entries.reserve(16);
    return S_OK;
}

HRESULT XCullSortAction::SetBinSortMode(uint32_t uBin, uint32_t uMode)
{
    if (!IsBin(uBin)) {
        QelAssertFailed(__FILE__, __LINE__, "nBin < m_ShapeBinList.size()");
        return E_INVALIDARG;
    }
    m_Bins[uBin].uSortMode = uMode;
    return S_OK;
}

uint32_t XCullSortAction::GetBinSortMode(uint32_t uBin)
{
    if (!IsBin(uBin)) {
        QelAssertFailed(__FILE__, __LINE__, "nBin < m_ShapeBinList.size()");
        return 0;
    }
    return m_Bins[uBin].uSortMode;
}

HRESULT XCullSortAction::SetGeomClassBin(uint32_t uGeometryClass, uint32_t uBin)
{
    if (uGeometryClass >= kGeomClassCount) QelAssertFailed(__FILE__, __LINE__, "eClass < kGeomClassCount");
    if (!IsBin(uBin)) QelAssertFailed(__FILE__, __LINE__, "nBin < m_ShapeBinList.size()");
    // A bin beyond the list (or beyond a byte) is not stored: shapes would be filed past the bins.
    if (uGeometryClass >= kGeomClassCount || !IsBin(uBin) || uBin > 0xFF) return E_INVALIDARG;
    // The test above keeps this cast exact; a bin of 256 would otherwise be stored as 0.
    m_GeomClassBins[uGeometryClass] = static_cast<uint8_t>(uBin);
    return S_OK;
}

uint32_t XCullSortAction::GetGeomClassBin(uint32_t uGeometryClass)
{
    if (uGeometryClass < kGeomClassCount) return m_GeomClassBins[uGeometryClass];
    QelAssertFailed(__FILE__, __LINE__, "eClass < kGeomClassCount");
    return 0;
}

HRESULT XCullSortAction::SetPassTag(uint32_t uTag)
{
    // PsShapeMethod hands the tag to each shape it meets and files only those that take part.
    m_uPassTag = uTag;
    return S_OK;
}

HRESULT XCullSortAction::SetTime(float fSeconds)
{
    // Effects get this time in Update. Neither BeginApply nor ResetFrame changes it, so it holds
    // until the next call.
    m_fTime = fSeconds;
    return S_OK;
}

HRESULT XCullSortAction::SetScenePrepFunc(uint32_t uBin, XSceneFunc* pFunc)
{
    if (!(uBin < m_ScenePrepFuncs.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nBin < m_pScenePrepFunc.size()");
        return E_INVALIDARG;
    }
    // Null clears the slot, since SortAndBuildDisplayList appends a function only where one is
    // set. The prep function goes in front of the bin's shapes and the cleanup function behind
    // them, even when the bin is empty.
    m_ScenePrepFuncs[uBin] = pFunc;
    return S_OK;
}

HRESULT XCullSortAction::SetSceneCleanupFunc(uint32_t uBin, XSceneFunc* pFunc)
{
    if (!(uBin < m_SceneCleanupFuncs.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nBin < m_pSceneCleanupFunc.size()");
        return E_INVALIDARG;
    }
    m_SceneCleanupFuncs[uBin] = pFunc;
    return S_OK;
}

HRESULT XCullSortAction::SetAllScenesToRender(bool bRender)
{
    // Covers the present bins only: one added later by SetBinCount starts at 1 even after a call
    // with false.
    std::fill(m_ScenesToRender.begin(), m_ScenesToRender.end(), bRender ? 1 : 0);
    return S_OK;
}

HRESULT XCullSortAction::SetSceneToRender(uint32_t uBin, bool bRender)
{
    if (!(uBin < m_ScenesToRender.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nBin < m_ScenesToRender.size() && \"Invalid bin specified\"");
        return E_INVALIDARG;
    }
    m_ScenesToRender[uBin] = bRender ? 1 : 0;
    return S_OK;
}

HRESULT XCullSortAction::SetFixedDepth(float fDepth)
{
    // A value of 0 means no fixed depth, and ComputeDepths measures against the camera. Any other
    // value is given to all the entries it handles, so a depth sort no longer tells them apart.
    m_fFixedDepth = fDepth;
    return S_OK;
}

HRESULT XCullSortAction::SetName(const char* pszName)
{
    // Null becomes the empty text. The name lasts until ResetFrame puts "Unset" back.
    m_Name = pszName ? pszName : "";
    return S_OK;
}

// ---- Filing shapes -------------------------------------------------------------------------------

uint32_t XCullSortAction::BinOfFlags(uint32_t uFlags) const
{
    // Only the two-bit value 1 picks geometry class 1: flags 0x2 lead to m_GeomClassBins[1], while
    // 0x0, 0x4 and 0x6 give 0, 2 and 3 and lead to m_GeomClassBins[0].
    return m_GeomClassBins[((uFlags & kCullClassBits) >> 1) == 1 ? 1 : 0];
}

void XCullSortAction::AddShape(uint32_t uBin, XNode* pShape)
{
    if (!IsBin(uBin)) {
        // The bin count shrank below a geometry class's bin.
        if (!m_bReportedMissingBin) QelAssertFailed(__FILE__, __LINE__, "nBin < m_ShapeBinList.size()");
        // One report per action is enough; further shapes for a missing bin are dropped without a
        // word.
        m_bReportedMissingBin = true;
        return;
    }
    ShapeBin& bin = m_Bins[uBin];
    // Leaving before the lists are touched keeps a disabled bin from adding matrices or light
    // sets.
    if (bin.uSortMode == kSortDisabled) return;

    // A light set is filed when the first shape needs it. Going back to the default reuses index
    // 0, but going back to another set files it again: shapes under default, A, default, A leave
    // the list default, A, A.
    if (m_pCurrentLightSet != m_LightList[m_uCurrentLightIndex]) {
        if (m_pCurrentLightSet == m_pDefaultLightSet) {
            m_uCurrentLightIndex = 0;
        } else {
            m_LightList.push_back(m_pCurrentLightSet);
            m_uCurrentLightIndex = static_cast<uint32_t>(m_LightList.size() - 1);
        }
    }
    // MatrixMethod raises the version on entering and on leaving, so shapes under one transform
    // share an entry and a transform without shapes costs none. Shapes met at versions 1, 1 and 2
    // file two entries.
    if (m_uMatrixVersion != m_uEmittedMatrixVersion) {
        XMatrixEntry* pEntry = m_WorldEntries.Next();
        pEntry->SetMatrix(*m_pCurrentWorld);
        m_MatrixList.push_back(pEntry);
        m_uEmittedMatrixVersion = m_uMatrixVersion;
    }

    // This is plain memory with no constructor run, so each field read later must be set here. The
    // entry counts no reference, and the shape has to live until the display list is built.
    auto* pEntry = static_cast<RenderEntry*>(m_EntryMemory.Allocate(sizeof(RenderEntry)));
    pEntry->uSortKey = m_uSortKey;
    // Stays 0 for entries that ComputeDepths passes over. EmitBin looks at the depth of ranged
    // entries only.
    pEntry->fDepth = 0.0f;
    pEntry->pShape = pShape;
    pEntry->uWorldIndex = static_cast<uint32_t>(m_MatrixList.size() - 1);
    pEntry->uLightIndex = m_uCurrentLightIndex;
    pEntry->bRanged = m_bRangeFlag;
    pEntry->fNear = m_fNear;
    pEntry->fFar = m_fFar;
    bin.entries.push_back(pEntry);
}

// ---- Node methods --------------------------------------------------------------------------------

HRESULT XCullSortAction::GroupMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    auto* pGroup = static_cast<XGroup*>(pContainer);
    if ((pGroup->GetFlags() & kCullHiddenFlag) || !IsCullVisible(pGroup->GetVisible())) return S_OK;

    // Kept so that the nodes after this group get the old setting back, whatever the result. On
    // the way down the setting is only ever switched off, so a group inside a marked one cannot
    // switch it on again.
    const bool bSkeletonUpdate = pThis->m_bSkeletonUpdate;
    if (pGroup->GetFlags() & kCullNoSkeletonUpdateFlag) pThis->m_bSkeletonUpdate = false;
    HRESULT hr;
    if (XCore* pCore = pGroup->GetCore()) {
        XContainer* pOuterGroup = pAction->GetCurrentGroup();
        // Core methods such as DetailMethod reach the children through the current group, so it
        // has to be set before the core is dispatched. The core alone then decides which children
        // are visited.
        pAction->SetCurrentGroup(pGroup);
        hr = Dispatch(pAction, pCore);
        pAction->SetCurrentGroup(pOuterGroup);
    } else {
        hr = TraverseChildren(pGroup, pAction);
    }
    pThis->m_bSkeletonUpdate = bSkeletonUpdate;
    return hr;
}

HRESULT XCullSortAction::MatrixMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    auto* pMatrix = static_cast<XMatrix*>(pContainer);
    XMatrix4f world;
    // The node's own matrix comes first, so points pass through it and then through the outer
    // world.
    XMatrix4f::MultiplyAffine(pMatrix->GetMatrix(), *pThis->m_pCurrentWorld, world);
    // Children of a view-plane aligned transform keep the translation only, scaled by its Scale.
    if (pMatrix->GetClass() == &XViewPlaneAlignTransform::c_class) {
        const XVector3f& scale = static_cast<XViewPlaneAlignTransform*>(pMatrix)->GetScale();
        const float diagonal[3] = {scale.x, scale.y, scale.z};
        // Only the upper 3 by 3 block is overwritten; the translation in row 3 stays as
        // multiplied. A Scale of (2, 2, 2) leaves 2 on the diagonal and drops any rotation from
        // above.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) world.m[r][c] = r == c ? diagonal[r] : 0.0f;
    }
    const XMatrix4f* pOuterWorld = pThis->m_pCurrentWorld;
    ++pThis->m_uMatrixVersion;
    // The pointer now aims at a local of this call, so it must be set back before the method
    // returns.
    pThis->m_pCurrentWorld = &world;
    const HRESULT hr = TraverseCurrentGroup(pAction);
    // Leaving counts as a change too. Otherwise a shape that follows would find the version
    // already emitted and be filed with the matrix used inside this transform.
    ++pThis->m_uMatrixVersion;
    pThis->m_pCurrentWorld = pOuterWorld;
    return hr;
}

HRESULT XCullSortAction::BoneMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pBone = static_cast<XBone*>(pContainer);
    XMatrix4f transform;
    // The pose is combined with the current world and not with the parent bone's transform: the
    // world is left alone while child bones are visited, so each pose has to be relative to the
    // skeleton as a whole.
    XMatrix4f::Multiply(pBone->GetPoseMatrix(), *static_cast<XCullSortAction*>(pAction)->m_pCurrentWorld, transform);
    pBone->SetTransform(transform);
    return pBone->GetChildCount() != 0 ? TraverseChildren(pBone, pAction) : S_OK;
}

HRESULT XCullSortAction::SkinMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    auto* pSkin = static_cast<XSkin*>(pContainer);
    if (!IsCullVisible(pSkin->GetVisible())) return S_OK;
    XNode* pSkeleton = pSkin->GetSkeleton();
    // Skins in a row that share a skeleton pose it once, while the order A, B, A poses A twice.
    // The skeleton goes before the skin's children because UniformMatrixArrayMethod copies the
    // bone transforms while the shapes are visited.
    if (pSkeleton && pThis->m_bSkeletonUpdate && pSkeleton != pThis->m_pLastSkeleton) {
        // A skeleton that leads back to its skin ends in the depth report.
        const TraversalLevel level;
        if (!level.IsEntered()) return E_FAIL;
        const HRESULT hr = Dispatch(pAction, pSkeleton);
        if (XFAILED(hr)) return hr;
        pThis->m_pLastSkeleton = pSkeleton;
    }
    return TraverseChildren(pSkin, pAction);
}

HRESULT XCullSortAction::DetailMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pGroup = static_cast<XGroup*>(pAction->GetCurrentGroup());
    if (!pGroup || pGroup->GetChildCount() == 0) return S_OK;
    const float fDetail = static_cast<XDetail*>(pContainer)->GetDetail();
    const uint32_t nLast = pGroup->GetChildCount() - 1;
    // The clamp comes before the conversion: a file may hold a NaN or a huge value.
    uint32_t nChild = 0;
    // With five children, a detail of 2.7 picks child 2 and 9.0 picks child 4. Values below 1, a
    // NaN and both infinities pick child 0.
    if (std::isfinite(fDetail) && fDetail >= 1.0f)
        nChild = fDetail >= static_cast<float>(nLast) ? nLast : static_cast<uint32_t>(std::floor(fDetail));
    const TraversalLevel level;
    return level.IsEntered() ? CullDispatch(pAction, pGroup->GetChild(nChild)) : E_FAIL;
}

HRESULT XCullSortAction::DetailSwitchMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    auto* pGroup = static_cast<XGroup*>(pAction->GetCurrentGroup());
    if (!pGroup) return S_OK;
    auto* pSwitch = static_cast<XDetailSwitch*>(pContainer);
    const TraversalLevel level;
    if (!level.IsEntered()) return E_FAIL;
    // The shorter list decides: children without a range are not visited, and spare ranges are
    // ignored.
    const uint32_t nBands = std::min(pSwitch->GetRangeCount(), pGroup->GetChildCount());
    const bool bOuterRanged = pThis->m_bRangeFlag;
    const float fOuterNear = pThis->m_fNear;
    const float fOuterFar = pThis->m_fFar;
    // Inside a nested switch the new band replaces the outer range and does not narrow it.
    pThis->m_bRangeFlag = true;
    pThis->m_fNear = -kCullFarAway;
    HRESULT hr = S_OK;
    // Each band starts where the one before ended: ranges 10 and 50 give child 0 the depths from
    // -1e38 up to 10 and child 1 those from 10 up to 50. Depths are not known yet, so the shapes
    // of all bands are filed with their limits, and EmitBin makes the choice.
    for (uint32_t n = 0; n < nBands; ++n) {
        pThis->m_fFar = pSwitch->GetRanges()[n];
        hr = CullDispatch(pAction, pGroup->GetChild(n));
        if (XFAILED(hr)) break;
        pThis->m_fNear = pThis->m_fFar;
    }
    pThis->m_bRangeFlag = bOuterRanged;
    pThis->m_fNear = fOuterNear;
    pThis->m_fFar = fOuterFar;
    return hr;
}

HRESULT XCullSortAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    auto* pShape = static_cast<XShape*>(pContainer);
    const uint32_t uBin = pThis->BinOfFlags(pShape->GetShapeFlags());
    // Each shape's key is its shader's: a shader that sets none leaves 0.
    pThis->m_uSortKey = 0;
    // The shader has to run before AddShape, which copies the key into the entry. Its result is
    // not looked at, so a shape is filed even when its shader's dispatch fails.
    if (XShader* pShader = pShape->GetShader()) Dispatch(pAction, pShader);
    pThis->AddShape(uBin, pShape);
    return S_OK;
}

HRESULT XCullSortAction::PsShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    if (!static_cast<XPsShape*>(pContainer)->TakePartInPass(static_cast<XCullSortAction*>(pAction)->m_uPassTag))
        return S_OK;
    return ShapeMethod(pAction, pContainer);
}

HRESULT XCullSortAction::PsSkinShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    // Set before the base class method runs, since the shader visited from there may lead to
    // UniformMatrixArrayMethod, which takes its bones from this shape.
    static_cast<XCullSortAction*>(pAction)->m_pCurrentSkinShape = static_cast<XPsSkinShape*>(pContainer);
    CallBaseClassMethod(&XPsSkinShape::c_class, pAction, pContainer);
    return S_OK;
}

HRESULT XCullSortAction::PsShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    auto* pInstance = static_cast<XPsShaderInstance*>(pContainer);
    // The instance gives the high half; its uniform instances give the low half.
    pThis->m_uSortKey = HashOf(pInstance) << 16;
    for (uint32_t n = 0; n < pInstance->GetUniformCount(); ++n) CullDispatch(pAction, pInstance->GetUniform(n));
    return S_OK;
}

HRESULT XCullSortAction::UniformInstanceMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    // XOR makes the low half independent of the order of the uniforms; one listed twice cancels
    // itself out. The hash has 16 bits, so the instance's high half stays whole.
    pThis->m_uSortKey ^= HashOf(pContainer);
    // The contents are visited for their side effect: a matrix array is filled with the current
    // skin's bones here.
    CullDispatch(pAction, static_cast<XUniformInstance*>(pContainer)->GetContents());
    return S_OK;
}

HRESULT XCullSortAction::UniformMatrixArrayMethod(XActionBase* pAction, XContainer* pContainer)
{
    XPsSkinShape* pSkin = static_cast<XCullSortAction*>(pAction)->m_pCurrentSkinShape;
    if (!pSkin) return S_OK;
    // Each bone's transform as the four rows of an affine matrix; a missing bone holds still.
    constexpr uint32_t kBoneBytes = sizeof(XMatrix43f);
    const uint32_t nBones = pSkin->GetBoneCount();
    // The full size is asked for first, as the loop writes one block per bone, missing bones
    // included.
    uint8_t* pData = static_cast<XUniformMatrixArray*>(pContainer)->EditData(nBones * kBoneBytes);
    for (uint32_t n = 0; n < nBones; ++n) {
        const XBone* pBone = pSkin->GetBone(n);
        XMatrix43f rows;
        // These are the transforms BoneMethod stored, so the skeleton must have been visited
        // before the skin's shapes.
        XMatrix43f::FromMatrix4f(rows, pBone ? pBone->GetTransform() : CullIdentity());
        std::memcpy(pData + n * kBoneBytes, rows.m, kBoneBytes);
    }
    return S_OK;
}

HRESULT XCullSortAction::LightScopeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    // An inner scope replaces the outer light set and does not add to it. Nothing is filed here:
    // AddShape does that once a shape needs the set, so a scope without shapes leaves no trace in
    // the light list.
    XLightScope* pOuterSet = pThis->m_pCurrentLightSet;
    pThis->m_pCurrentLightSet = static_cast<XLightScope*>(pContainer);
    const HRESULT hr = TraverseCurrentGroup(pAction);
    pThis->m_pCurrentLightSet = pOuterSet;
    return hr;
}

HRESULT XCullSortAction::PsLightMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    auto* pLight = static_cast<XPsLight*>(pContainer);
    pLight->SetCapturedTransform(*pThis->m_pCurrentWorld);
    XLightRecord& record = pThis->m_GatheredLights.emplace_back();
    record.pLight = pLight;
    // The value is copied because the current world may be a local of MatrixMethod, gone once the
    // traversal leaves that transform.
    record.WorldMatrix = *pThis->m_pCurrentWorld;
    return S_OK;
}

HRESULT XCullSortAction::PfxEmitterMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    auto* pEmitter = static_cast<XPfxEmitterBase*>(pContainer);
    // The emitter is filed ahead of its children, in the bin of geometry class 0 whatever its
    // flags.
    pThis->AddShape(pThis->m_GeomClassBins[0], pEmitter);
    const TraversalLevel level;
    if (!level.IsEntered()) return E_FAIL;
    for (uint32_t n = 0; n < pEmitter->GetChildCount(); ++n) {
        const HRESULT hr = CullDispatch(pAction, pEmitter->GetChild(n));
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT XCullSortAction::PfxEffectMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCullSortAction*>(pAction);
    auto* pEffect = static_cast<XPfxEffectBase*>(pContainer);
    if (!pEffect->IsActive()) return S_OK;
    // The placement is stored before Update, so that an update can work with this frame's position
    // and rotation. WantsDraw is asked last, when the update has had its say.
    pThis->PlaceEffect(pEffect);
    pEffect->Update(pThis->m_fTime);
    if (pEffect->WantsDraw()) pThis->AddShape(pThis->m_GeomClassBins[0], pEffect);
    return S_OK;
}

void XCullSortAction::PlaceEffect(XPfxEffectBase* pEffect) const
{
    const XCoord3f& angles = pEffect->GetEffectRotation();
    const XCoord3f& position = pEffect->GetEffectPosition();
    XMatrix4f m = *m_pCurrentWorld;
    m.RotateX(angles.x);
    m.RotateY(angles.y);
    m.RotateZ(angles.z);
    m.Translate(position.x, position.y, position.z);
    pEffect->SetEffectWsPosition({m.m[3][0], m.m[3][1], m.m[3][2]});

    // A world whose third axis opposes the cross product of the first two mirrors: the rotation
    // is taken with the third column turned back, and made unit length.
    const auto& w = m_pCurrentWorld->m;
    const float cross[3] = {w[0][1] * w[1][2] - w[0][2] * w[1][1], w[0][2] * w[1][0] - w[0][0] * w[1][2],
                            w[0][0] * w[1][1] - w[0][1] * w[1][0]};
    // For a pure rotation the third axis equals the cross product and the sum is 0. With the axes
    // (1, 0, 0), (0, 1, 0) and (0, 0, -1) the cross product is (0, 0, 1), the sum is -2 and the
    // mirrored branch runs.
    const float fMirror = (w[2][0] - cross[0]) + (w[2][1] - cross[1]) + (w[2][2] - cross[2]);
    XQuat rotation;
    if (std::fabs(fMirror) > 1.0f) {
        // Row 3 is turned along with the others, which is why the position had to be read from m
        // beforehand.
        for (auto& row : m.m) row[2] = -row[2];
        XQuat::FromMatrix4f(rotation, m);
        const float fLength = std::sqrt(XQuat::Dot(rotation, rotation));
        // A length of 0, infinity or NaN cannot be divided out, so the effect gets the quaternion
        // of no rotation.
        if (fLength > 0.0f && std::isfinite(fLength)) XQuat::Scale(rotation, rotation, 1.0f / fLength);
        else rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    } else {
        XQuat::FromMatrix4f(rotation, m);
    }
    pEffect->SetEffectWsRotation(rotation);
}

// ---- Sorting and the display list ----------------------------------------------------------------

void XCullSortAction::ComputeDepths(ShapeBin& bin, bool bAll)
{
    // Without a camera there is no view: depths are the fixed depth, else 0.
    XCamera* pCamera = bin.pCamera;
    const float* pView = nullptr;
    float column[4] = {};
    if (pCamera) {
        const auto& v = pCamera->GetViewMatrix().m;
        // A view-space z depends on the third column of the view matrix alone, so only that column
        // is kept.
        column[0] = v[0][2];
        column[1] = v[1][2];
        column[2] = v[2][2];
        column[3] = v[3][2];
        pView = column;
    }
    for (RenderEntry* pEntry : bin.entries) {
        // Without bAll just the ranged entries are measured, for the range test in EmitBin.
        if (!bAll && !pEntry->bRanged) continue;
        if (m_fFixedDepth != 0.0f || !pView) {
            pEntry->fDepth = m_fFixedDepth;
            continue;
        }
        // The view-space z of the shape's bounding-sphere centre.
        const auto& w = m_MatrixList[pEntry->uWorldIndex]->GetMatrix().m;
        float z[4];
        // World matrix times view column: done once per entry, this leaves a single dot product
        // for the depth. With an identity view, a world moved by 5 along z and a centre at (0, 0,
        // 2), z is (0, 0, 1, 5) and the depth is 2 + 5 = 7.
        for (int r = 0; r < 4; ++r) z[r] = w[r][0] * pView[0] + w[r][1] * pView[1] + w[r][2] * pView[2] + w[r][3] * pView[3];
        const XVector3f& c = pEntry->pShape->GetBounds().center;
        pEntry->fDepth = c.x * z[0] + c.y * z[1] + c.z * z[2] + z[3];
    }
}

void XCullSortAction::SortBin(ShapeBin& bin)
{
    const uint32_t uMode = bin.uSortMode;
    if (!bin.pCamera && !bin.entries.empty() && uMode != kSortDisabled && !bin.bReportedNoCamera) {
        // Its shapes are drawn with whatever view is in force, and their depths are 0.
        QelAssertFailed(__FILE__, __LINE__, "pCamera && \"a bin with shapes has no camera\"");
        bin.bReportedNoCamera = true;
    }
    const bool bNewCamera = bin.pCamera != bin.pLastCamera;
    // Lets a second call in the same frame, with mode and camera unchanged, keep the order already
    // made.
    const bool bSameAsLast = bin.uLastSortMode == uMode && !bNewCamera;
    auto& entries = bin.entries;
    switch (uMode) {
    case kSortByKey:
        if (bSameAsLast) break;
        if (bNewCamera) ComputeDepths(bin, false);
        // Keys compare as signed numbers, so 0x80000000 stands before 0x00000001. What counts is
        // that equal keys become neighbours; std::sort does not keep the filing order among them.
        std::sort(entries.begin(), entries.end(), [](const RenderEntry* a, const RenderEntry* b) {
            return static_cast<int32_t>(a->uSortKey) < static_cast<int32_t>(b->uSortKey);
        });
        break;
    case kSortByDepthAscending:
    case kSortByDepthDescending:
        if (bSameAsLast) break;
        // Here the depth is the sort key itself, so entries without a range need one too.
        if (bNewCamera) ComputeDepths(bin, true);
        if (uMode == kSortByDepthAscending)
            std::sort(entries.begin(), entries.end(), [](const RenderEntry* a, const RenderEntry* b) {
                return CullSortableDepth(a->fDepth) < CullSortableDepth(b->fDepth);
            });
        else
            std::sort(entries.begin(), entries.end(), [](const RenderEntry* a, const RenderEntry* b) {
                return CullSortableDepth(a->fDepth) > CullSortableDepth(b->fDepth);
            });
        break;
    case kSortNoneWithDepths:
        // Entries stay in the order in which they were filed, but the ranged ones still need
        // depths for EmitBin.
        if (bNewCamera) ComputeDepths(bin, false);
        break;
    case kSortDisabled:
        break;
    default:
        QelAssertFailed(__FILE__, __LINE__, "false");
        break;
    }
    bin.uLastSortMode = uMode;
    bin.pLastCamera = bin.pCamera;
}

XContainer* XCullSortAction::SortAndBuildDisplayList()
{
    uint32_t nItems = 0;
    for (uint32_t n = 0; n < m_Bins.size(); ++n) {
        if (!m_ScenesToRender[n]) continue;
        SortBin(m_Bins[n]);
        // An entry adds at most five items: projection, view, world, light set and shape. The 2
        // stands for the prep and cleanup functions, so a bin with 10 shapes counts 52.
        nItems += static_cast<uint32_t>(m_Bins[n].entries.size()) * 5 + 2;
    }
    if (m_bUnfiltered) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        return m_pDisplayList;
    }

    auto* pList = static_cast<XDisplayList*>(static_cast<XContainer*>(m_pDisplayList));
    pList->ReserveChildren(nItems);
    // One state serves all the bins, which go out in index order, so a bin that carries on with
    // the same camera, world or light set does not repeat it.
    EmitState state;
    for (uint32_t n = 0; n < m_Bins.size(); ++n) {
        if (!m_ScenesToRender[n]) continue;
        if (m_ScenePrepFuncs[n]) pList->AppendChild(m_ScenePrepFuncs[n]);
        EmitBin(m_Bins[n], pList, state);
        if (m_SceneCleanupFuncs[n]) pList->AppendChild(m_SceneCleanupFuncs[n]);
    }
    return pList;
}

void XCullSortAction::EmitBin(ShapeBin& bin, XDisplayList* pList, EmitState& state)
{
    XCamera* pCamera = bin.pCamera;
    for (const RenderEntry* pEntry : bin.entries) {
        // The near limit belongs to the band and the far limit does not, so a depth of 10 falls
        // only to the band that starts at 10. The negated comparison also drops a NaN depth.
        // Skipping comes first, so that a hidden shape adds no matrices or lights.
        if (pEntry->bRanged && (pEntry->fDepth < pEntry->fNear || !(pEntry->fDepth < pEntry->fFar))) continue;
        // A bin without a camera sets no projection and no view.
        if (pCamera) {
            const XMatrix4f& projection = pCamera->GetProjectionMatrix();
            // Matrices are told apart by address, so two cameras with equal values still get an
            // entry each.
            if (&projection != state.pProjection) {
                XProjectionMatrixEntry* pProjection = m_ProjectionEntries.Next();
                pProjection->SetMatrix(projection);
                pList->AppendChild(pProjection);
                state.pProjection = &projection;
            }
            const XMatrix4f& view = pCamera->GetViewMatrix();
            if (&view != state.pView) {
                XViewMatrixEntry* pView = m_ViewEntries.Next();
                pView->SetMatrix(view);
                pList->AppendChild(pView);
                state.pView = &view;
            }
        }
        // Shapes with world indexes 0, 0 and 1 come out as matrix, shape, shape, matrix, shape.
        // The light sets below follow the same rule.
        if (pEntry->uWorldIndex != state.uWorldIndex) {
            pList->AppendChild(m_MatrixList[pEntry->uWorldIndex]);
            state.uWorldIndex = pEntry->uWorldIndex;
        }
        if (pEntry->uLightIndex != state.uLightIndex) {
            pList->AppendChild(m_LightList[pEntry->uLightIndex]);
            state.uLightIndex = pEntry->uLightIndex;
        }
        pList->AppendChild(pEntry->pShape);
    }
}

// ---- Bindings ------------------------------------------------------------------------------------

void RegisterCullSortMethods()
{
    // XNode and XGeometry first do nothing, so that every node class the list does not name is
    // passed over; the transforms keep their strong standard methods, which end in MatrixMethod.
    // Bin selectors and modifiers are groups to this action. Shaders keep the standard methods,
    // through which the instance and uniform rows are reached.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XCore, &StdCoreMethod, kActionBindIndex_Own, 0},
        {&CLSID_XChildSelector, &ChildSelectorMethod, kActionBindIndex_Own, 0},
        {&CLSID_XSwitch, &StdCoreMethod, kActionBindIndex_Own, 0},
        {&CLSID_XNode, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
        {&CLSID_XGeometry, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPlatformSelector, &StdPlatformSelectorMethod, kActionBindIndex_Own, 0},
        {&CLSID_XDetailSwitch, &XCullSortAction::DetailSwitchMethod, kActionBindIndex_Own, 0},
        {&CLSID_XMatrix, &XCullSortAction::MatrixMethod, kActionBindIndex_Own, 0},
        {&CLSID_XInteriorNode, &StdInteriorNodeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XGroup, &XCullSortAction::GroupMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsShape, &XCullSortAction::PsShapeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XShape, &XCullSortAction::ShapeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XDetail, &XCullSortAction::DetailMethod, kActionBindIndex_Own, 0},
        {&CLSID_XBone, &XCullSortAction::BoneMethod, kActionBindIndex_Own, 0},
        {&CLSID_XSkin, &XCullSortAction::SkinMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsSkinShape, &XCullSortAction::PsSkinShapeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsShaderInstance, &XCullSortAction::PsShaderInstanceMethod, kActionBindIndex_Own, 0},
        {&CLSID_XUniformInstance, &XCullSortAction::UniformInstanceMethod, kActionBindIndex_Own, 0},
        {&CLSID_XUniformMatrixArray, &XCullSortAction::UniformMatrixArrayMethod, kActionBindIndex_Own, 0},
        {&CLSID_XLightScope, &XCullSortAction::LightScopeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPfxEffectBase, &XCullSortAction::PfxEffectMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPfxEmitterBase, &XCullSortAction::PfxEmitterMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsLight, &XCullSortAction::PsLightMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    // The list and its rows are static because their addresses are handed on and must outlast this
    // call. The row of nulls marks the end.
    static XActionMethodList s_methods(&CLSID_XCullSortAction, "XCullSortAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
