// The root action's methods for the shading-language and programmable-shader classes, the
// shader library and the texture fonts (declared in XS/StdActionMethods.h).
#include "XS/StdActionMethods.h"

#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShape.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsTextureReference.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XSlShader.h"
#include "XS/XTexFont.h"
#include "XS/XUniform.h"

#include "XCtr/QelArray.h"

#include "XBase/QelPtr.h"

#include <algorithm>

namespace {

// A null part counts as success. The walks below can therefore pass on whatever an accessor
// returns, and an empty slot in a list never ends a walk early.
HRESULT DispatchShaderPart(XActionBase* pAction, XContainer* pContainer)
{
    return pContainer ? Dispatch(pAction, pContainer) : S_OK;
}

// Every element of the list; the first failure ends the walk and is answered.
HRESULT DispatchShaderList(XActionBase* pAction, const QelArray* pList)
{
    // The count and the element pointer are fetched anew for every element, so no pointer into the
    // list is kept across a visit. The elements are read as container pointers without a check, so
    // the list must hold nothing else, and pList itself must not be null.
    for (uint32_t n = 0; n < pList->GetCount(); ++n) {
        const HRESULT hr = DispatchShaderPart(pAction, static_cast<XContainer* const*>(pList->GetElements())[n]);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

// Visits the instance a library shader node holds, under a reference of its own: a method may
// change the node.
template <class TInstance>
HRESULT DispatchLibraryInstance(XActionBase* pAction, XContainer* pInstance)
{
    // The pointer keeps its reference until the function returns, so the instance outlives the
    // visit even if the node lets go of it meanwhile. If it ends up null, DispatchShaderPart skips
    // it.
    QelPtr<TInstance> pHeld(QelCast<TInstance>(pInstance));
    // The result is dropped on purpose of the contract: a failing instance does not end the walk
    // of a folder that holds the shader, since StdShaderLibraryFolderMethod sees S_OK and goes on
    // to the next node.
    DispatchShaderPart(pAction, pHeld);
    return S_OK;
}

}  // namespace

HRESULT StdSlShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer)
{
    // The cast is unchecked, here and in the methods below, so each method may be bound only to
    // its own class and subclasses.
    auto* pShader = static_cast<XSlShaderInstance*>(pContainer);
    for (uint32_t n = 0; n < pShader->GetAttributeCount(); ++n) {
        const HRESULT hr = DispatchShaderPart(pAction, pShader->GetAttribute(n));
        if (XFAILED(hr)) return hr;
    }
    for (uint32_t n = 0; n < pShader->GetShaderAttributeCount(); ++n) {
        const HRESULT hr = DispatchShaderPart(pAction, pShader->GetShaderAttribute(n));
        if (XFAILED(hr)) return hr;
    }
    for (uint32_t n = 0; n < pShader->GetTextureStageCount(); ++n) {
        const HRESULT hr = DispatchShaderPart(pAction, pShader->GetTextureStage(n));
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT StdShaderLibraryFolderMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pFolder = static_cast<XShaderLibraryFolder*>(pContainer);
    for (uint32_t n = 0; n < pFolder->GetNodeCount(); ++n) {
        const HRESULT hr = DispatchShaderPart(pAction, pFolder->GetNode(n));
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT StdShaderLibraryShaderMethod(XActionBase* pAction, XContainer* pContainer)
{
    return DispatchLibraryInstance<XSlShaderInstance>(
        pAction, static_cast<XShaderLibraryShader*>(pContainer)->GetShaderInstance());
}

HRESULT StdPsShaderLibraryShaderMethod(XActionBase* pAction, XContainer* pContainer)
{
    return DispatchLibraryInstance<XPsShaderInstance>(
        pAction, static_cast<XPsShaderLibraryShader*>(pContainer)->GetShaderInstance());
}

HRESULT TraverseNodeLists(XActionBase* pAction, std::initializer_list<const QelArray*> lists)
{
    // The order of the braces is the order of the visits. A failure in one list leaves the later
    // lists untouched: for a font, a failing attribute means that no page is visited.
    for (const QelArray* pList : lists) {
        const HRESULT hr = DispatchShaderList(pAction, pList);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT StdMultiTexFontMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pFont = static_cast<XMultiTexFont*>(pContainer);
    return TraverseNodeLists(pAction, {pFont->GetAttributeArray(), pFont->GetPageArray()});
}

HRESULT StdMultiTexFontPageMethod(XActionBase* pAction, XContainer* pContainer)
{
    return DispatchShaderPart(pAction, static_cast<XMultiTexFontPage*>(pContainer)->GetTexture());
}

HRESULT StdPsShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShape = static_cast<XPsShape*>(pContainer);
    const HRESULT hrShader = DispatchShaderPart(pAction, pShape->GetShader());
    // A shader's failure does not keep the geometry from being visited, and the geometry's result
    // replaces it. With E_FAIL from the shader and S_OK from the geometry the answer is S_OK;
    // without geometry it is E_FAIL.
    return pShape->GetGeometry() ? Dispatch(pAction, pShape->GetGeometry()) : hrShader;
}

HRESULT StdPsMultiShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShape = static_cast<XPsMultiShape*>(pContainer);
    HRESULT hr = S_OK;
    // Each batch overwrites the result of the one before, so E_FAIL, S_OK, S_OK answers S_OK. A
    // null last batch and an empty list answer S_OK too.
    for (uint32_t n = 0; n < pShape->GetBatchCount(); ++n) hr = DispatchShaderPart(pAction, pShape->GetBatch(n));
    return hr;
}

HRESULT StdPsGeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XPsGeoSet*>(pContainer);
    // Vertex data comes before the index set here, whereas StdSlGeoSetMethod is declared to visit
    // the index set first. An action that depends on the order must allow for both.
    for (uint32_t n = 0; n < pSet->GetVertexDataCount(); ++n) DispatchShaderPart(pAction, pSet->GetVertexData(n));
    DispatchShaderPart(pAction, pSet->GetIndexSet());
    return S_OK;
}

HRESULT StdPsGeoBatchMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pBatch = static_cast<XPsGeoBatch*>(pContainer);
    for (uint32_t n = 0; n < pBatch->GetUniformCount(); ++n) DispatchShaderPart(pAction, pBatch->GetUniform(n));
    // The uniforms are visited first, so the action has met them all, failures included, by the
    // time it reaches the geometry.
    return DispatchShaderPart(pAction, pBatch->GetGeometry());
}

HRESULT StdPsMultiGeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XPsMultiGeoSet*>(pContainer);
    const uint32_t visCount = pSet->GetVisibilityCount();
    const uint32_t count = pSet->GetGeosetCount();
    if (visCount != count)
        QelAssertFailed(__FILE__, __LINE__,
                        "(visCount == count) && \"Visibility array is not the same size as the geoset array in a "
                        "MultiGeoSet\"");
    const uint8_t* pVisible = pSet->GetVisibilities();
    // The smaller count keeps both reads in range: with 5 visibilities and 3 sets, only indices 0
    // to 2 are looked at. A visibility byte such as 2 or 255 hides its set just as 0 does.
    for (uint32_t n = 0; n < std::min(visCount, count); ++n)
        if (pVisible[n] == 1) DispatchShaderPart(pAction, pSet->GetGeoset(n));
    return S_OK;
}

HRESULT StdPsShaderPrototypeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pPrototype = static_cast<XPsShaderPrototype*>(pContainer);
    for (uint32_t n = 0; n < pPrototype->GetProgramCount(); ++n) DispatchShaderPart(pAction, pPrototype->GetProgram(n));
    return S_OK;
}

HRESULT StdPsShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pInstance = static_cast<XPsShaderInstance*>(pContainer);
    HRESULT hr = S_OK;
    {
        // The block ends the extra reference as soon as the prototype's visit is over, before the
        // textures are walked.
        QelPtr<XPsShaderPrototype> pPrototype(pInstance->GetPrototype());
        hr = DispatchShaderPart(pAction, pPrototype);
    }
    // The result is part of each loop's condition, so one failure also shuts the loops after it.
    // If texture 1 of 4 fails, textures 2 and 3, the uniforms and the shader attributes are all
    // skipped.
    for (uint32_t n = 0; n < pInstance->GetTextureCount() && XSUCCEEDED(hr); ++n)
        hr = DispatchShaderPart(pAction, pInstance->GetTexture(n));
    for (uint32_t n = 0; n < pInstance->GetUniformCount() && XSUCCEEDED(hr); ++n)
        hr = DispatchShaderPart(pAction, pInstance->GetUniform(n));
    for (uint32_t n = 0; n < pInstance->GetShaderAttributeCount() && XSUCCEEDED(hr); ++n)
        hr = DispatchShaderPart(pAction, pInstance->GetShaderAttribute(n));
    // A success code other than S_OK from the last visit is turned into S_OK; only failures are
    // passed on.
    return XFAILED(hr) ? hr : S_OK;
}

HRESULT StdPsTextureReferenceMethod(XActionBase* pAction, XContainer* pContainer)
{
    return DispatchShaderPart(pAction, static_cast<XPsTextureReference*>(pContainer)->GetTextureMap());
}
