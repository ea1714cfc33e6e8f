/*
 * Supplies the standard traversal methods through which an action walks a scene graph, one per
 * container class. A method fetches the containers its own container refers to and passes them to
 * Dispatch, which leads to the next method, so the walk recurses through the graph. A group with a
 * core hands over control: it records itself as the action's current group, and the core's method
 * then decides which of that group's children are visited. TraversalLevel counts the nesting per
 * thread and stops cyclic graphs. The table near the end ties classes to methods, and
 * RegisterStandardActionMethods queues it.
 */
#include "XS/StdActionMethods.h"

#include "XS/XChildSelector.h"
#include "XS/XContainerSelector.h"
#include "XS/XCore.h"
#include "XS/XCustomShaders.h"
#include "XS/XDetail.h"
#include "XS/XDisplayList.h"
#include "XS/XExternalReference.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XInteriorNode.h"
#include "XS/XJointTransform.h"
#include "XS/XNamedAttribute.h"
#include "XS/XPivotTransform.h"
#include "XS/XPlatformSelector.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XSceneFunc.h"
#include "XS/XShader.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XShape.h"
#include "XS/XSkin.h"
#include "XS/XSlGeoSet.h"
#include "XS/XSlShader.h"
#include "XS/XSwitch.h"
#include "XS/XTexFont.h"
#include "XS/XTextureGen.h"
#include "XS/XTextureMap.h"
#include "XS/XTransform.h"
#include "XS/XTraversalMask.h"
#include "XS/XUniform.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XViewPlaneAlignTransform.h"
#include "XS/XWeightSet.h"

#include "XBase/ComponentRegistry.h"

namespace {

// Dispatches a referenced container; a null reference is skipped with 0.
HRESULT DispatchReference(XActionBase* pAction, XContainer* pContainer)
{
    // Lets the callers below pass optional references without testing them: a missing shader or
    // texture counts as success and does not end a loop.
    return pContainer ? Dispatch(pAction, pContainer) : S_OK;
}

// Rebuilds a transform that is marked changed by the rule of class T, which clears the bit
// first: the base class's method must find it clear, so each transform is rebuilt once, by its
// own rule. Then the action's method for the base of cls, the class whose method this is.
template <class T>
HRESULT RebuildAndCallBase(XContainerClass& cls, XActionBase* pAction, XContainer* pContainer)
{
    if (pContainer->IsChanged()) {
        pContainer->ClearChanged();
        static_cast<T*>(pContainer)->RebuildMatrix();
    }
    return CallBaseClassMethod(&cls, pAction, pContainer);
}

}  // namespace

// Counts the levels entered and not yet left. Each thread has its own count, so walks on several
// threads do not use up each other's depth.
thread_local uint32_t TraversalLevel::t_nDepth = 0;

// Whether the level may be entered is decided before the count grows, so at most
// kMaxTraversalDepth levels are open on a thread. A refused level is reported and leaves the count
// alone.
TraversalLevel::TraversalLevel() : m_bEntered(t_nDepth < kMaxTraversalDepth)
{
    if (!m_bEntered) {
        QelAssertFailed(__FILE__, __LINE__, "nDepth < kMaxTraversalDepth && \"the scene graph is cyclic or too deep\"");
        return;
    }
    ++t_nDepth;
}

// Only a level that was counted is taken off again; otherwise a refusal would lower the count and
// let a cyclic graph go deeper. As this is a destructor, early returns in the methods are covered
// too.
TraversalLevel::~TraversalLevel()
{
    if (m_bEntered) --t_nDepth;
}

// Visits the children in list order and stops at the first failure. One level is taken for the
// whole list, not one per child, so a long list does not use up depth.
HRESULT TraverseChildren(XInteriorNode* pNode, XActionBase* pAction)
{
    const TraversalLevel level;
    if (!level.IsEntered()) return E_FAIL;
    HRESULT hr = S_OK;
    // The count and each child are read afresh: a method may change the list it is visited from.
    for (uint32_t n = 0; n < pNode->GetChildCount() && XSUCCEEDED(hr); ++n)
        hr = DispatchReference(pAction, pNode->GetChild(n));
    // Success codes other than S_OK from the last child are not passed on.
    return XFAILED(hr) ? hr : S_OK;
}

// The cast relies on the current group being an XGroup, which holds for the one StdGroupMethod
// sets. Without a current group, as when a core is dispatched outside any group, there is nothing
// to walk and the result is S_OK.
HRESULT TraverseCurrentGroup(XActionBase* pAction)
{
    auto* pGroup = static_cast<XGroup*>(pAction->GetCurrentGroup());
    return pGroup ? TraverseChildren(pGroup, pAction) : S_OK;
}

// What the function does has no influence on the result: the walk continues with S_OK whether or
// not one is set.
HRESULT StdSceneFuncMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pFunc = static_cast<XSceneFunc*>(pContainer);
    // A new function object, or one read from an archive, has no function yet.
    if (XSceneFuncFn pfn = pFunc->GetFunction()) pfn(pAction, pFunc);
    return S_OK;
}

HRESULT StdInteriorNodeMethod(XActionBase* pAction, XContainer* pContainer)
{
    return TraverseChildren(static_cast<XInteriorNode*>(pContainer), pAction);
}

HRESULT StdGroupMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pGroup = static_cast<XGroup*>(pContainer);
    XCore* pCore = pGroup->GetCore();
    // A group without a core walks its own children and leaves the action's current group as it
    // was.
    if (!pCore) return TraverseChildren(pGroup, pAction);

    // Groups nest, so the outer one is kept and put back. If group A's core visits a child group B
    // that has a core too, B is current only while B's core runs, and A's core then finds A again
    // for its remaining children.
    XContainer* pOuterGroup = pAction->GetCurrentGroup();
    pAction->SetCurrentGroup(pGroup);
    const HRESULT hr = Dispatch(pAction, pCore);
    // Runs after a failure as well, because the result is held in hr first; the action is not left
    // pointing at an inner group.
    pAction->SetCurrentGroup(pOuterGroup);
    return hr;
}

// The container argument is not needed: the children belong to the current group, not to the core.
// The table binds XSwitch to this method too, so under these methods a switch visits all children.
HRESULT StdCoreMethod(XActionBase* pAction, XContainer*)
{
    return TraverseCurrentGroup(pAction);
}

// Walks the current group's children like TraverseChildren, except that the last visited child's
// success code is returned as it is instead of being turned into S_OK.
HRESULT StdDetailMethod(XActionBase* pAction, XContainer*)
{
    auto* pGroup = static_cast<XGroup*>(pAction->GetCurrentGroup());
    if (!pGroup) return S_OK;
    const TraversalLevel level;
    if (!level.IsEntered()) return E_FAIL;
    HRESULT hr = S_OK;
    for (uint32_t n = 0; n < pGroup->GetChildCount(); ++n) {
        XNode* pChild = pGroup->GetChild(n);
        // A null child leaves hr untouched, so the result still comes from the last child that was
        // there.
        if (!pChild) continue;
        hr = Dispatch(pAction, pChild);
        if (XFAILED(hr)) break;
    }
    return hr;
}

HRESULT StdTraversalMaskMethod(XActionBase* pAction, XContainer* pContainer)
{
    // One common bit is enough to let the children through. With options 5, a mask of 4 visits
    // them and a mask of 2 skips them; a mask of 0 always skips. Skipping counts as success, so
    // the walk goes on past this group.
    if ((pAction->GetOptions() & static_cast<XTraversalMask*>(pContainer)->GetMask()) == 0) return S_OK;
    return TraverseCurrentGroup(pAction);
}

HRESULT StdShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShape = static_cast<XShape*>(pContainer);
    // The shader goes before the geometry, so an action has seen it when the geometry arrives. Its
    // result is dropped: a failing shader does not keep the geometry from being visited, and only
    // the geometry's result is returned.
    DispatchReference(pAction, pShape->GetShader());
    return DispatchReference(pAction, pShape->GetGeometry());
}

HRESULT StdSkinMethod(XActionBase* pAction, XContainer* pContainer)
{
    // The skeleton is visited outside the child walk: the skin's own level keeps a skeleton that
    // leads back to the skin under the depth limit.
    const TraversalLevel level;
    if (!level.IsEntered()) return E_FAIL;
    const HRESULT hr = DispatchReference(pAction, static_cast<XSkin*>(pContainer)->GetSkeleton());
    if (XFAILED(hr)) return hr;
    // The base is looked up from XSkin's class, not from the container's own. For a class derived
    // from XSkin that uses this method, the container's base would be XSkin again and the call
    // would come back here without end. The level taken above stays open during this call.
    return CallBaseClassMethod(&XSkin::c_class, pAction, pContainer);
}

// Attributes come first, in order, and the first failure ends the method before the texture stage
// is reached.
HRESULT StdSimpleShaderMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShader = static_cast<XSimpleShader*>(pContainer);
    for (uint32_t n = 0; n < pShader->GetAttributeCount(); ++n) {
        const HRESULT hr = DispatchReference(pAction, pShader->GetAttribute(n));
        if (XFAILED(hr)) return hr;
    }
    // Only stage 0 is visited, even when the shader has more.
    return pShader->GetTextureStageCount() != 0 ? DispatchReference(pAction, pShader->GetTextureStage(0)) : S_OK;
}

// Only the first shader stands for the whole set; the others are not visited, and an empty set is
// a success.
HRESULT StdMultiShaderMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShader = static_cast<XMultiShader*>(pContainer);
    return pShader->GetShaderCount() != 0 ? DispatchReference(pAction, pShader->GetShader(0)) : S_OK;
}

// Visits the attributes, then the base texture, then the reflection texture. A failure at any
// point skips whatever follows it.
HRESULT StdEnvironmentMapShaderMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShader = static_cast<XEnvironmentMapShader*>(pContainer);
    for (uint32_t n = 0; n < pShader->GetAttributeCount(); ++n) {
        const HRESULT hr = DispatchReference(pAction, pShader->GetAttribute(n));
        if (XFAILED(hr)) return hr;
    }
    const HRESULT hr = DispatchReference(pAction, pShader->GetBaseTexture());
    if (XFAILED(hr)) return hr;
    return DispatchReference(pAction, pShader->GetReflectionTexture());
}

// Follows the same pattern as the environment map shader, with layer 1 before layer 2.
HRESULT StdMultiTexShaderMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShader = static_cast<XMultiTexShader*>(pContainer);
    for (uint32_t n = 0; n < pShader->GetAttributeCount(); ++n) {
        const HRESULT hr = DispatchReference(pAction, pShader->GetAttribute(n));
        if (XFAILED(hr)) return hr;
    }
    const HRESULT hr = DispatchReference(pAction, pShader->GetLayer1());
    if (XFAILED(hr)) return hr;
    return DispatchReference(pAction, pShader->GetLayer2());
}

// Passes on the result of the data unchanged; an attribute without data is a success.
HRESULT StdNamedAttributeMethod(XActionBase* pAction, XContainer* pContainer)
{
    return DispatchReference(pAction, static_cast<XNamedAttribute*>(pContainer)->GetData());
}

HRESULT StdTextureMapMethod(XActionBase* pAction, XContainer* pContainer)
{
    return DispatchReference(pAction, static_cast<XTextureMap*>(pContainer)->GetTexture());
}

// Visits the vertex sets in a fixed order and drops their results, so a failure in one set neither
// hides the next nor reaches the shape.
HRESULT StdGeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XGeoSet*>(pContainer);
    DispatchReference(pAction, pSet->GetCoordSet());
    DispatchReference(pAction, pSet->GetColorSet());
    DispatchReference(pAction, pSet->GetNormalSet());
    DispatchReference(pAction, pSet->GetTexCoordSet());
    DispatchReference(pAction, pSet->GetWeightSet());
    return S_OK;
}

// The indices are visited before the vertex sets of the base class. Unlike those sets in
// StdGeoSetMethod, a failing index set ends the method, and the base method is then not called.
HRESULT StdIndexedGeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    const HRESULT hr = DispatchReference(pAction, static_cast<XIndexedGeoSet*>(pContainer)->GetIndexSet());
    if (XFAILED(hr)) return hr;
    return CallBaseClassMethod(&XIndexedGeoSet::c_class, pAction, pContainer);
}

// Visits the index set and then each vertex data block itself, without a call to the base class's
// method. Any failure stops it and is returned.
HRESULT StdSlGeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XSlGeoSet*>(pContainer);
    HRESULT hr = DispatchReference(pAction, pSet->GetIndexSet());
    if (XFAILED(hr)) return hr;
    for (uint32_t n = 0; n < pSet->GetVertexDataCount(); ++n) {
        hr = DispatchReference(pAction, pSet->GetVertexData(n));
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

// Every stage is visited even if an earlier one fails, and the result is S_OK in all cases.
HRESULT StdMultiTextureStageMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pStages = static_cast<XMultiTextureStage*>(pContainer);
    for (uint32_t n = 0; n < pStages->GetTextureStageCount(); ++n)
        DispatchReference(pAction, pStages->GetTextureStage(n));
    return S_OK;
}

// The generator is the only reference followed from a stage, and its result becomes the stage's.
HRESULT StdTextureStageMethod(XActionBase* pAction, XContainer* pContainer)
{
    return DispatchReference(pAction, static_cast<XTextureStage*>(pContainer)->GetTextureGen());
}

// As with the texture stages, a failing channel does not stop the others and is not reported to
// the caller.
HRESULT StdMultiTexCoordSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XMultiTexCoordSet*>(pContainer);
    for (uint32_t n = 0; n < pSet->GetChannelCount(); ++n) DispatchReference(pAction, pSet->GetChannel(n));
    return S_OK;
}

// The uniform's result is dropped, so a failure there does not stop the walk that reached the
// proxy.
HRESULT StdUniformProxyMethod(XActionBase* pAction, XContainer* pContainer)
{
    DispatchReference(pAction, static_cast<XUniformProxy*>(pContainer)->GetUniform());
    return S_OK;
}

// Treats the contents as StdUniformProxyMethod treats the uniform: visited when present, with the
// result ignored.
HRESULT StdUniformInstanceMethod(XActionBase* pAction, XContainer* pContainer)
{
    DispatchReference(pAction, static_cast<XUniformInstance*>(pContainer)->GetContents());
    return S_OK;
}

// The matrix is rebuilt before the base class's method runs, so whatever that method visits
// already finds the current matrix. An unchanged transform goes straight to the base method.
HRESULT StdTransformMethod(XActionBase* pAction, XContainer* pContainer)
{
    return RebuildAndCallBase<XTransform>(XTransform::c_class, pAction, pContainer);
}

// The rebuild must use XPivotTransform's own rule. If the changed bit were still set when a base
// method for transforms ran, that method would rebuild the matrix by its own rule and overwrite
// this one.
HRESULT StdPivotTransformMethod(XActionBase* pAction, XContainer* pContainer)
{
    return RebuildAndCallBase<XPivotTransform>(XPivotTransform::c_class, pAction, pContainer);
}

// The same sequence with XJointTransform's rule: clear the bit, rebuild, then continue from the
// base of XJointTransform.
HRESULT StdJointTransformMethod(XActionBase* pAction, XContainer* pContainer)
{
    return RebuildAndCallBase<XJointTransform>(XJointTransform::c_class, pAction, pContainer);
}

// The two classes named here differ on purpose of use: the matrix is rebuilt as for an XTransform,
// while the base method is looked up from XViewPlaneAlignTransform. Passing XTransform's class
// instead would skip the method bound to the class in between.
HRESULT StdViewPlaneAlignTransformMethod(XActionBase* pAction, XContainer* pContainer)
{
    return RebuildAndCallBase<XTransform>(XViewPlaneAlignTransform::c_class, pAction, pContainer);
}

// A failing child does not stop the list. The last failure is returned: results of E_FAIL, S_OK
// and E_NOTIMPL give E_NOTIMPL. Success codes are not kept, so without a failure the result is
// S_OK.
HRESULT StdDisplayListMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pList = static_cast<XDisplayList*>(pContainer);
    HRESULT hrLastFailure = S_OK;
    for (uint32_t n = 0; n < pList->GetChildCount(); ++n) {
        const HRESULT hr = DispatchReference(pAction, pList->GetChild(n));
        if (XFAILED(hr)) hrLastFailure = hr;
    }
    return hrLastFailure;
}

HRESULT StdExternalReferenceMethod(XActionBase* pAction, XContainer* pContainer)
{
    XContainer* pTarget = static_cast<XExternalReference*>(pContainer)->GetResolvedTarget();
    // A reference that has no resolved target is passed over as a success, so the rest of the
    // graph is still walked.
    if (!pTarget) return S_OK;
    // The target may lead back to this reference without passing through any child list, so the
    // step needs a level of its own to stay under the depth limit.
    const TraversalLevel level;
    return level.IsEntered() ? Dispatch(pAction, pTarget) : E_FAIL;
}

// When the selector does not take part, nothing below it is visited and the result is S_OK.
// Otherwise the walk continues as for its base class.
HRESULT StdPlatformSelectorMethod(XActionBase* pAction, XContainer* pContainer)
{
    if (!static_cast<XPlatformSelector*>(pContainer)->TakesPartHere()) return S_OK;
    return CallBaseClassMethod(&XPlatformSelector::c_class, pAction, pContainer);
}

HRESULT StdContainerSelectorMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSelector = static_cast<XContainerSelector*>(pContainer);
    const uint32_t nChoice = pSelector->GetCurrentChoice();
    // Both a choice outside the list and an empty choice are reported but return S_OK, so one bad
    // selector does not end the walk of the graph around it. The range test must come before
    // GetChoice.
    if (nChoice >= pSelector->GetChoiceCount()) {
        QelAssertFailed(__FILE__, __LINE__, "nChoice < nCount");
        return S_OK;
    }
    XContainer* pChoice = pSelector->GetChoice(nChoice);
    if (!pChoice) {
        QelAssertFailed(__FILE__, __LINE__, "pChoices[nChoice] != 0");
        return S_OK;
    }
    // Taken only once there is a choice to visit. Like the external reference, a selector can lead
    // back to itself without a child list in between.
    const TraversalLevel level;
    return level.IsEntered() ? Dispatch(pAction, pChoice) : E_FAIL;
}

// Visits one child of the current group, the one the selector names, and so depends on
// StdGroupMethod having set that group.
HRESULT ChildSelectorMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pGroup = static_cast<XGroup*>(pAction->GetCurrentGroup());
    if (!pGroup) return S_OK;
    const uint32_t nChild = static_cast<XChildSelector*>(pContainer)->GetSelectedChild();
    // Unlike in StdContainerSelectorMethod, an index past the end is not reported: it simply
    // selects nothing. The count is the current group's, so the same index can be valid in one
    // group and not in another.
    if (nChild >= pGroup->GetChildCount()) return S_OK;
    const TraversalLevel level;
    return level.IsEntered() ? DispatchReference(pAction, pGroup->GetChild(nChild)) : E_FAIL;
}

namespace {

// Later classes take their places in this order when they come.
const XActionMethodBinding kStandardMethodRows[] = {
    {&CLSID_XSceneFunc, &StdSceneFuncMethod, kActionBindIndex_Own, 0},
    {&CLSID_XInteriorNode, &StdInteriorNodeMethod, kActionBindIndex_Own, 0},
    {&CLSID_XGroup, &StdGroupMethod, kActionBindIndex_Own, 0},
    {&CLSID_XCore, &StdCoreMethod, kActionBindIndex_Own, 0},
    {&CLSID_XSwitch, &StdCoreMethod, kActionBindIndex_Own, 0},
    {&CLSID_XDetail, &StdDetailMethod, kActionBindIndex_Own, 0},
    {&CLSID_XTraversalMask, &StdTraversalMaskMethod, kActionBindIndex_Own, 0},
    {&CLSID_XShape, &StdShapeMethod, kActionBindIndex_Own, 0},
    {&CLSID_XSkin, &StdSkinMethod, kActionBindIndex_Own, 0},
    {&CLSID_XSimpleShader, &StdSimpleShaderMethod, kActionBindIndex_Own, 0},
    {&CLSID_XMultiShader, &StdMultiShaderMethod, kActionBindIndex_Own, 0},
    {&CLSID_XEnvironmentMapShader, &StdEnvironmentMapShaderMethod, kActionBindIndex_Own, 0},
    {&CLSID_XMultiTexShader, &StdMultiTexShaderMethod, kActionBindIndex_Own, 0},
    {&CLSID_XSlShaderInstance, &StdSlShaderInstanceMethod, kActionBindIndex_Own, 0},
    {&CLSID_XNamedAttribute, &StdNamedAttributeMethod, kActionBindIndex_Own, 0},
    {&CLSID_XShaderLibraryFolder, &StdShaderLibraryFolderMethod, kActionBindIndex_Own, 0},
    {&CLSID_XShaderLibraryShader, &StdShaderLibraryShaderMethod, kActionBindIndex_Own, 0},
    {&CLSID_XShaderLibraryRedirect, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsShaderLibraryShader, &StdPsShaderLibraryShaderMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsShaderLibraryRedirect, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
    {&CLSID_XMultiTexFont, &StdMultiTexFontMethod, kActionBindIndex_Own, 0},
    {&CLSID_XMultiTexFontPage, &StdMultiTexFontPageMethod, kActionBindIndex_Own, 0},
    {&CLSID_XTextureMap, &StdTextureMapMethod, kActionBindIndex_Own, 0},
    {&CLSID_XGeoSet, &StdGeoSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XIndexedGeoSet, &StdIndexedGeoSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XSlGeoSet, &StdSlGeoSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XFullScreenQuad, &NotImplementedMethod, kActionBindIndex_Own, 0},
    {&CLSID_XMultiTextureStage, &StdMultiTextureStageMethod, kActionBindIndex_Own, 0},
    {&CLSID_XTextureStage, &StdTextureStageMethod, kActionBindIndex_Own, 0},
    {&CLSID_XMultiTexCoordSet, &StdMultiTexCoordSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XDisplayList, &StdDisplayListMethod, kActionBindIndex_Own, 0},
    {&CLSID_XExternalReference, &StdExternalReferenceMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPlatformSelector, &StdPlatformSelectorMethod, kActionBindIndex_Own, 0},
    {&CLSID_XContainerSelector, &StdContainerSelectorMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsShape, &StdPsShapeMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsMultiShape, &StdPsMultiShapeMethod, kActionBindIndex_Own, 0},
    {&CLSID_XUniformProxy, &StdUniformProxyMethod, kActionBindIndex_Own, 0},
    {&CLSID_XUniformInstance, &StdUniformInstanceMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsGeoSet, &StdPsGeoSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsGeoBatch, &StdPsGeoBatchMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsMultiGeoSet, &StdPsMultiGeoSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsShaderPrototype, &StdPsShaderPrototypeMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsShaderInstance, &StdPsShaderInstanceMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsTextureReference, &StdPsTextureReferenceMethod, kActionBindIndex_Own, 0},
    {&CLSID_XTransform, &StdTransformMethod, kActionBindIndex_Strong, 0},
    {&CLSID_XPivotTransform, &StdPivotTransformMethod, kActionBindIndex_Strong, 0},
    {&CLSID_XJointTransform, &StdJointTransformMethod, kActionBindIndex_Strong, 0},
    {&CLSID_XViewPlaneAlignTransform, &StdViewPlaneAlignTransformMethod, kActionBindIndex_Strong, 0},
    {nullptr, nullptr, 0, 0},
};

// Binds the rows to the action class XAction. No row count is passed here; the row of nulls closes
// the table, so new rows must go before it. The four transform classes are bound with
// kActionBindIndex_Strong, the other classes with kActionBindIndex_Own.
XActionMethodList g_standardMethods(&CLSID_XAction, "XAction_Methods", kStandardMethodRows);

}  // namespace

// Hands over the address of the list, not a copy. The list has static storage and lasts until the
// program ends. A call from another file's static initialisation could come before the list is
// constructed, as the language leaves that order open.
void RegisterStandardActionMethods()
{
    ComponentRegistry::AddPending(&g_standardMethods);
}
