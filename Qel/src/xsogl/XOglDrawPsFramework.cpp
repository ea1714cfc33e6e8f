// Drawing through shader programs: programs and the library names that stand for them,
// prototypes and instances, programmable shapes, batches and geometry sets, texture references,
// the uniform kinds, the programmable fonts and the debug flat-colour program.
//
// Parameter handles are looked up once and kept in the scene objects (uniform instances, light
// data, shapes); a lookup that finds nothing is kept as "absent" and never repeated. A draw call
// goes straight to GL (not through the state cache), clamped to what the index set and the fed
// streams hold: counts, formats and indices come from files and are never trusted.
//
// Generic attribute 0 is the fixed-function vertex in the compatibility profile, so every path
// turns off the streams it turned on before it returns.
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/XSOglLibrary.h"
#include "xsogl/Xgl.h"

#include "port/cg/cgGL.h"
#include "port/gl/GlFunctions.h"

#include "media/XPfxEmitterGeom.h"

#include "XRm/XGraphicalResourceManager.h"

#include "XS/XDrawAction.h"
#include "XS/XIndexArray.h"
#include "XS/XLightRecord.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsLight.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XSlGeoSet.h"
#include "XS/XStateManager.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XAutoInit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Marks a parameter that was looked up and not found. It differs from 0, which in a uniform
// instance means that no lookup has been made yet, so an absent name costs one search instead of
// one per draw.
constexpr uint32_t kPsAbsent = 0xFFFFFFFFU;

// The program an entry of a prototype stands for: a reference's resolved program.
XPsProg* PsEntryProgram(XPsProg* pEntry)
{
    // A reference is resolved by PsProgReference when the prototype is dispatched, so before that
    // dispatch the result can be null. Callers have to test it before asking for the API handle.
    if (auto* pReference = QelDynamicCast<XPsProgReference>(pEntry)) return pReference->GetProg();
    return pEntry;
}

// The first program of the current instance's prototype that has the named parameter and uses
// it; 0 when none does.
CGparameter PsFindProgramParameter(XOglDrawAction* pDraw, const char* pszName)
{
    // The search depends on the action's current instance, so PsShaderInstance has to make itself
    // current before textures or uniforms are looked up. Without an instance or a prototype the
    // answer is 0, the same as for an unknown name.
    XPsShaderInstance* pInstance = pDraw->GetCurrentPsInstance();
    XPsShaderPrototype* pPrototype = pInstance ? pInstance->GetPrototype() : nullptr;
    if (!pPrototype) return 0;
    for (uint32_t i = 0; i < pPrototype->GetProgramCount(); ++i) {
        XPsProg* pProgram = PsEntryProgram(pPrototype->GetProgram(i));
        // An entry with no API handle has not been compiled, so it has no parameters to search.
        // This is why the prototype is dispatched, and its programs compiled, before anything is
        // looked up by name.
        if (!pProgram || pProgram->GetApiHandle() == 0) continue;
        const CGparameter parameter = cgGetNamedParameter(pProgram->GetApiHandle(), pszName);
        // Entry order decides: when two programs of the prototype both use the name, the handle of
        // the earlier one is returned. A parameter that is declared but not used is passed over,
        // so a later program can still supply it.
        if (parameter != 0 && cgIsParameterReferenced(parameter)) return parameter;
    }
    return 0;
}

bool PsIsParameter(uint32_t uHandle)
{
    // Covers both "no handle" values, 0 for a failed or pending lookup and kPsAbsent for a
    // remembered failure. Every path here that feeds a value through a kept handle tests it this
    // way first.
    return uHandle != 0 && uHandle != kPsAbsent;
}

// ---- Programs ---------------------------------------------------------------------------------

void PsCompileIfModified(XOglDrawAction* pDraw, XPsProg* pProgram)
{
    // A compiled program is left alone until it is marked changed. Without a render context
    // nothing is compiled and the handle stays as it was, so a program that still has handle 0 is
    // tried again at its next dispatch.
    if (!pProgram->IsChanged() && pProgram->GetApiHandle() != 0) return;
    if (IXOglRenderContext* pContext = pDraw->GetContext()) pContext->CompileProgram(pProgram);
}

HRESULT PsFragProg(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pProgram = static_cast<XPsProg*>(pContainer);
    PsCompileIfModified(pDraw, pProgram);
    // The two current programs are recorded as a pair, so the vertex half is passed back
    // unchanged. Writing 0 there would leave PsGeometryHandlesFor with no program to look stream
    // names up in.
    pDraw->SetCurrentPrograms(pDraw->GetCurrentVertexProgram(), pProgram->GetApiHandle());
    cgGLBindProgram(pProgram->GetApiHandle());
    return S_OK;
}

HRESULT PsVertProg(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pProgram = static_cast<XPsProg*>(pContainer);
    PsCompileIfModified(pDraw, pProgram);
    // Recorded before any geometry is dispatched, because PsGeometryHandlesFor resolves the stream
    // names against this handle. The fragment half is carried over as it stands.
    pDraw->SetCurrentPrograms(pProgram->GetApiHandle(), pDraw->GetCurrentFragmentProgram());
    cgGLBindProgram(pProgram->GetApiHandle());
    return S_OK;
}

// The bone matrices carry the whole placement: the world matrix becomes the identity.
HRESULT PsSkinnedVertProg(XActionBase* pAction, XContainer* pContainer)
{
    // With no bones there is no placement to apply, so the program is not bound and the matrices
    // stay untouched. The answer is still success, and the prototype carries on with its other
    // programs.
    if (static_cast<XPsSkinnedVertProg*>(pContainer)->GetBoneCount() == 0) return S_OK;
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    XMatrix4f identity;
    identity.SetIdentity();
    pDraw->SetWorldMatrix(identity);
    // PsShape has already flushed the matrices once with the shape's own world matrix. The
    // identity reaches GL only through this second flush, which has to come before uniforms that
    // read GL's matrix state are set.
    pDraw->FlushMatrices();
    return PsVertProg(pAction, pContainer);
}

// A name the library lacks answers E_FAIL (reported once per name per action) and binds nothing,
// so that the shape is left out rather than drawn with an earlier shape's program.
HRESULT PsProgReference(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pReference = static_cast<XPsProgReference*>(pContainer);
    XPsProg* pProg = pReference->GetProg();
    // The name is searched again when nothing is resolved yet and also when the resolved program
    // is marked changed, so the reference takes up whatever the library now holds under that name.
    // Otherwise the kept pointer is used without a search.
    if (!pProg || pProg->IsChanged()) {
        const char* pszName = pReference->GetName().CStr();
        const QelPtr<IXUnknown> pHeld(Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager));
        XGraphicalResourceManager* pManager = pHeld ? XGraphicalResourceManager::GetInstancePtr() : nullptr;
        pProg = pManager ? pManager->GetShaderProg(pszName) : nullptr;
        std::printf("QelOglDrawPsProgReference %s\n", pszName);
        if (!pProg) {
            // The set's insert reports true just for a name it did not hold, which limits the
            // assertion to one per name however many shapes use the reference.
            if (pDraw->GetPsState().unresolvedNames.insert(pszName).second)
                QELASSERT(pProg && "Can't find prog int library!");
            // Forgetting the earlier program makes the next dispatch search again, and keeps
            // PsEntryProgram from handing out a program the library no longer gives.
            pReference->SetProg(nullptr);
            return E_FAIL;
        }
        pReference->SetProg(pProg);
    }
    // The resolved program goes through its own method, so a reference to a vertex, skinned or
    // fragment program behaves as if that program stood in the prototype directly.
    return Dispatch(pAction, pProg);
}

HRESULT PsPrototype(XActionBase* pAction, XContainer* pContainer)
{
    auto* pPrototype = static_cast<XPsShaderPrototype*>(pContainer);
    // A failing program does not stop the loop: the remaining ones are still dispatched, and so
    // compiled and bound, and the failure is reported at the end. PsShaderInstance then gives up,
    // which makes PsShape skip the geometry.
    HRESULT hr = S_OK;
    for (uint32_t i = 0; i < pPrototype->GetProgramCount(); ++i)
        if (XPsProg* pProgram = pPrototype->GetProgram(i))
            if (XFAILED(Dispatch(pAction, pProgram))) hr = E_FAIL;
    pPrototype->ClearChanged();
    return hr;
}

// ---- Instances and textures -------------------------------------------------------------------

// The texture handle list of the instance: the current shape's when the instance is its shader
// (kept until the programs change), else the action's own, looked up at every draw.
const uint32_t* PsTextureHandlesFor(XOglDrawAction* pDraw, XPsShaderInstance* pInstance)
{
    // The returned list has one handle per texture of the instance, in the same order, with 0 for
    // a missing texture or a name no program uses. The pointer is to storage that a later call can
    // resize, so it is good just until the next lookup.
    const uint32_t nTextures = pInstance->GetTextureCount();
    XPsShape* pShape = pDraw->GetCurrentPsShape();
    if (pShape && pShape->GetShader() == pInstance) {
        // The count is checked besides the valid flag because the instance may have gained or lost
        // textures since the list was made. With 3 handles kept and 4 textures now, the list is
        // built anew instead of being read past its end.
        if (!pShape->AreTextureParameterHandlesValid() || pShape->GetTextureParameterHandleCount() != nTextures) {
            uint32_t* pHandles = pShape->EditTextureParameterHandles(nTextures);
            for (uint32_t i = 0; i < nTextures; ++i) {
                XPsTextureReference* pTexture = pInstance->GetTexture(i);
                pHandles[i] = pTexture ? PsFindProgramParameter(pDraw, pTexture->GetPsParameterName().CStr()) : 0;
            }
            pShape->SetTextureParameterHandlesValid(true);
        }
        return pShape->GetTextureParameterHandles();
    }
    std::vector<uint32_t>& loose = pDraw->GetPsState().looseTextureHandles;
    // The action's vector is shared by whichever instances have no matching shape, so its contents
    // are replaced at each call and say nothing about an earlier instance.
    loose.assign(nTextures, 0);
    for (uint32_t i = 0; i < nTextures; ++i) {
        XPsTextureReference* pTexture = pInstance->GetTexture(i);
        loose[i] = pTexture ? PsFindProgramParameter(pDraw, pTexture->GetPsParameterName().CStr()) : 0;
    }
    return loose.data();
}

void PsReleaseAfterShape(XOglDrawAction* pDraw, XShader*)
{
    // Matches the signature of a post-shape callback. PsShaderInstance installs it and PsShape
    // runs it once the geometry is drawn, which keeps the textures bound for the length of the
    // draw.
    ReleasePsTextureParameters(pDraw);
}

HRESULT PsShaderInstance(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pInstance = static_cast<XPsShaderInstance*>(pContainer);
    if (IXOglRenderContext* pContext = pDraw->GetContext()) {
        // Both profiles have to be on for the bound programs to take part in drawing. They are
        // enabled before the prototype binds anything.
        pContext->EnableVertexProfile();
        pContext->EnableFragmentProfile();
    }
    if (XStateManager* pStates = pDraw->GetRenderStateManager()) {
        // Static so that its storage is reused from one instance to the next. It still holds the
        // previous instance's pointers on entry, hence the clear before it is filled.
        static std::vector<XAttribute*> s_attributes;
        s_attributes.clear();
        for (uint32_t n = 0; n < pInstance->GetShaderAttributeCount(); ++n)
            if (XAttribute* pAttribute = pInstance->GetShaderAttribute(n)) s_attributes.push_back(pAttribute);
        // Null attributes were dropped while collecting, so the state manager receives a dense
        // array and the count may be lower than the instance's attribute count.
        pStates->ApplyAttributes(s_attributes.data(), static_cast<uint32_t>(s_attributes.size()));
    }
    // This has to come before the prototype, textures and uniforms, since PsFindProgramParameter
    // searches the programs of the instance recorded here.
    pDraw->SetCurrentPsInstance(pInstance);
    XPsShaderPrototype* pPrototype = pInstance->GetPrototype();
    // A failure leaves before any texture is bound or the release callback is installed, so there
    // is nothing of this instance's to undo. On success the programs have API handles, which the
    // lookups below need.
    if (pPrototype && XFAILED(Dispatch(pAction, pPrototype))) return E_FAIL;

    const uint32_t nTextures = pInstance->GetTextureCount();
    // Binding a texture may reach other instances' lists: keep a copy.
    const uint32_t* pList = PsTextureHandlesFor(pDraw, pInstance);
    const std::vector<uint32_t> handles(pList, pList + nTextures);
    const uint32_t* pHandles = handles.data();
    pDraw->SetTextureParameterCount(nTextures);
    std::vector<uint32_t>& bound = pDraw->GetPsState().boundTextureParameters;
    // The list records what this instance enables. It starts empty so that the release after the
    // shape touches just those parameters.
    bound.clear();
    for (uint32_t i = 0; i < nTextures; ++i) {
        const uint32_t uHandle = pHandles[i];
        XPsTextureReference* pTexture = pInstance->GetTexture(i);
        if (uHandle == 0 || !pTexture) continue;
        const GLenum eUnit = cgGLGetTextureEnum(uHandle);
        // Not a sampler: nothing to bind.
        if (eUnit == 0 || eUnit == GL_INVALID_OPERATION) continue;
        // The library answers with a GL enum while this call takes a unit number: GL_TEXTURE3
        // becomes 3. The unit must be selected before the texture is dispatched, or the texture
        // would be bound on whichever unit was active.
        xglActiveTexture(eUnit - GL_TEXTURE0);
        // Set again for each texture because dispatching one may change the action's flags. It is
        // taken off once after the loop, so the uniforms and the geometry do not run with it.
        pDraw->SetFlags(pDraw->GetFlags() | XOglDrawAction::kFlagMultiTextureStage);
        Dispatch(pAction, pTexture);
        // The texture's handle is read after its dispatch, which gives the texture the chance to
        // create its GL object first. The parameter is then pointed at that object before it is
        // enabled, as enabling is what binds it.
        cgGLSetTextureParameter(uHandle, pTexture->GetApiHandle());
        cgGLEnableTextureParameter(uHandle);
        bound.push_back(uHandle);
    }
    pDraw->SetFlags(pDraw->GetFlags() & ~XOglDrawAction::kFlagMultiTextureStage);
    // Uniforms come after the prototype because their handles are looked up in compiled programs.
    // PsShape and PsGeoBatch send theirs later still, so a value there replaces one of the same
    // name set here.
    for (uint32_t i = 0; i < pInstance->GetUniformCount(); ++i)
        if (XUniformInstance* pUniform = pInstance->GetUniform(i)) Dispatch(pAction, pUniform);
    pDraw->SetPostShapeCallback(&PsReleaseAfterShape);
    return S_OK;
}

HRESULT PsTextureReference(XActionBase* pAction, XContainer* pContainer)
{
    // The reference adds no state of its own. The map is dispatched on the unit PsShaderInstance
    // has just made active, and a reference without a map leaves that unit as it is.
    if (XTextureMap* pMap = static_cast<XPsTextureReference*>(pContainer)->GetTextureMap())
        Dispatch(pAction, pMap);
    return S_OK;
}

// The font, then the page the glyphs being drawn lie on.
HRESULT PsMultiTexFont(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pFont = static_cast<XPsMultiTexFont*>(pContainer);
    // The font becomes current even when the page turns out to be missing. The page index comes
    // from the action and is checked against this font's page count below, since it may have been
    // set with another font in mind.
    pDraw->SetCurrentFont(pFont);
    const uint32_t uPage = pDraw->GetCurrentPageIndex();
    XPsMultiTexFontPage* pPage = uPage < pFont->GetPageCount() ? pFont->GetPage(uPage) : nullptr;
    if (!pPage) {
        if (pDraw->FirstReport(XOglDrawAction::kReportFontPage))
            QELASSERT(pPage && "A glyph page the font does not have draws nothing");
        return S_OK;
    }
    return Dispatch(pAction, pPage);
}

// ---- Shapes and geometry ----------------------------------------------------------------------

HRESULT PsShape(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pShape = static_cast<XPsShape*>(pContainer);
    // A shape that does not belong to the pass being drawn counts as success and leaves no trace:
    // this test comes before any matrix, shader or shape state is changed.
    if (!XPsShape::IsInPass(pShape->GetPassTag(), *pDraw->GetPassTag())) return S_OK;
    XGeometry* pGeometry = pShape->GetGeometry();
    // Emitter geometry is drawn with an identity world matrix, so its vertices are taken as world
    // coordinates and the shape's own transform does not move them. The change has to precede the
    // flush below to have any effect.
    if (pGeometry && pGeometry->GetClass()->IsKindOf(&XPfxEmitterGeom::c_class)) {
        XMatrix4f identity;
        identity.SetIdentity();
        pDraw->SetWorldMatrix(identity);
    }
    pDraw->FlushMatrices();
    // Made current before the shader runs because PsTextureHandlesFor compares this shape's shader
    // with the instance to decide where the handles are kept. The flat-colour program also derives
    // its colour from it.
    pDraw->SetCurrentPsShape(pShape);
    HRESULT hr = S_OK;
    // A shape with no shader is drawn with whatever programs are current. One whose shader fails
    // is skipped along with its uniforms and batches, yet the method answers success, so the
    // failure does not travel up the scene.
    const bool bShader = !pShape->GetShader() || XSUCCEEDED(Dispatch(pAction, pShape->GetShader()));
    if (bShader) {
        // Dispatched after the shader's, so the shape's own values win.
        for (uint32_t i = 0; i < pShape->GetUniformCount(); ++i)
            if (XUniformInstance* pUniform = pShape->GetUniform(i)) Dispatch(pAction, pUniform);
        XOglDrawAction::PsDrawState& state = pDraw->GetPsState();
        // Set just around the geometry, this tells PsGeometryHandlesFor to keep the stream handles
        // in the shape. Geometry dispatched outside this stretch finds null and falls back to the
        // action's own list.
        state.pGeometryShape = pShape;
        if (pGeometry) hr = Dispatch(pAction, pGeometry);
        // A multi-shape draws its own geometry first, if it has some, then its batches in order.
        // The result of a batch is not collected, so one that fails does not stop the others.
        if (auto* pMulti = QelDynamicCast<XPsMultiShape>(pShape))
            for (uint32_t i = 0; i < pMulti->GetBatchCount(); ++i)
                if (XPsGeoBatch* pBatch = pMulti->GetBatch(i)) Dispatch(pAction, pBatch);
        state.pGeometryShape = nullptr;
    }
    if (XOglDrawAction::PostShapeCallback pfnCallback = pDraw->GetPostShapeCallback()) {
        // The callback is taken off before it runs, so it serves this shape alone and a later
        // shape without a shader does not release again. It also runs when the shader failed,
        // provided one was installed.
        pDraw->SetPostShapeCallback(nullptr);
        pfnCallback(pDraw, pShape->GetShader());
    }
    return bShader ? hr : S_OK;
}

// A batch: its own uniforms, then its geometry under the shape's handles.
HRESULT PsGeoBatch(XActionBase* pAction, XContainer* pContainer)
{
    auto* pBatch = static_cast<XPsGeoBatch*>(pContainer);
    // These come after the uniforms of the instance and the shape, so the batch's values win for
    // its geometry. A program parameter keeps its value until it is set again, so a later batch
    // that does not carry the uniform still sees this one's.
    for (uint32_t i = 0; i < pBatch->GetUniformCount(); ++i)
        if (XUniformInstance* pUniform = pBatch->GetUniform(i)) Dispatch(pAction, pUniform);
    if (XPsGeoSet* pGeometry = pBatch->GetGeometry()) Dispatch(pAction, pGeometry);
    return S_OK;
}

uint32_t PsGlTypeBytes(int32_t nFormat)
{
    // The size of one component, not of a whole vertex. An unlisted format gives 0, which
    // PsStreamElementCount turns into an empty stream, so a format read from a file cannot reach
    // GL unless it is listed here.
    switch (nFormat) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    case GL_DOUBLE: return 8;
    default: return 0;
    }
}

HRESULT PsVertexDataSet(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pSet = static_cast<XPsVertexDataSet*>(pContainer);
    // The handle is handed over through the action's state by PsBindGeometry, as a dispatch
    // carries no extra argument. Outside that loop it is 0, so a data set dispatched on its own
    // does nothing.
    const uint32_t uHandle = pDraw->GetPsState().uStreamHandle;
    if (!PsIsParameter(uHandle) || PsStreamElementCount(*pSet) == 0) return S_OK;
    uint32_t nBytes = 0;
    const uint8_t* pData = pSet->GetData(&nBytes);
    cgGLEnableClientState(uHandle);
    // Stride 0 means tightly packed elements, the layout PsStreamElementCount assumes when it
    // counts them. GL receives the address and not a copy, so the data must stay in place until
    // the draw has been issued.
    cgGLSetParameterPointer(uHandle, pSet->GetDimensions(), static_cast<GLenum>(pSet->GetFormat()), 0, pData);
    return S_OK;
}

// The handle list of the set: the shape's (kept while valid and as long as the stream count
// matches, so batches of a multi-shape share it), else the action's own, looked up every draw.
const uint32_t* PsGeometryHandlesFor(XOglDrawAction* pDraw, XPsGeoSet* pSet)
{
    const uint32_t nStreams = pSet->GetVertexDataCount();
    // Streams feed the vertex program alone, so the search is made in that one program and not
    // through the whole prototype. With no vertex program current the handles all become 0 and no
    // stream is fed.
    const uint32_t uProgram = pDraw->GetCurrentVertexProgram();
    const auto lookUp = [&](uint32_t* pHandles) {
        for (uint32_t i = 0; i < nStreams; ++i) {
            XPsVertexDataSet* pStream = pSet->GetVertexData(i);
            const CGparameter parameter =
                pStream && uProgram ? cgGetNamedParameter(uProgram, pStream->GetPsParameterName().CStr()) : 0;
            pHandles[i] = parameter;
        }
    };
    XPsShape* pShape = pDraw->GetPsState().pGeometryShape;
    if (pShape) {
        // Nothing but the count is compared, so sets sharing this list need their streams in the
        // same order: handle 1, looked up for the second stream of the first batch, also feeds the
        // second stream of the next batch.
        if (!pShape->AreGeometryParameterHandlesValid() || pShape->GetGeometryParameterHandleCount() != nStreams) {
            lookUp(pShape->EditGeometryParameterHandles(nStreams));
            pShape->SetGeometryParameterHandlesValid(true);
        }
        return pShape->GetGeometryParameterHandles();
    }
    std::vector<uint32_t>& loose = pDraw->GetPsState().looseGeometryHandles;
    loose.assign(nStreams, 0);
    lookUp(loose.data());
    return loose.data();
}

HRESULT PsGeoSet(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pSet = static_cast<XPsGeoSet*>(pContainer);
    const uint32_t* pHandles = PsGeometryHandlesFor(pDraw, pSet);
    // The list may move while streams are dispatched (a nested lookup): keep a copy.
    const std::vector<uint32_t> handles(pHandles, pHandles + pSet->GetVertexDataCount());
    // False means the set's own primitive count governs the draw, limited to what its indices or
    // vertices can supply.
    const PsGeometryDraw draw = PsBindGeometry(pAction, pSet, handles.data(), false);
    PsIssueDraw(pDraw, draw);
    // Runs even if the draw came out empty, because PsBindGeometry enables the streams before it
    // finds out whether the indices and the primitive type allow a draw.
    PsUnbindStreams(handles.data(), static_cast<uint32_t>(handles.size()));
    return S_OK;
}

// Drawing it needs a shading-language instance, and none is ever made current.
HRESULT PsSlGeoSet(XActionBase*, XContainer*)
{
    return S_OK;
}

// ---- Uniforms ---------------------------------------------------------------------------------

uint32_t PsCurrentUniform(XActionBase* pAction)
{
    // The value methods below get their target from here. PsUniformInstance sets it around the
    // dispatch of its contents and puts 0 back, so a uniform dispatched by itself has no target
    // and writes nothing.
    return OglDrawAction(pAction)->GetPsState().uUniformHandle;
}

HRESULT PsUniformInstance(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pInstance = static_cast<XUniformInstance*>(pContainer);
    XUniform* pContents = pInstance->GetContents();
    if (!pContents) return S_OK;
    // A light structure is no parameter of its own in GLSL: its members are looked up by the
    // light data itself.
    if (pContents->GetClass()->IsKindOf(&XUniformLightData::c_class)) return Dispatch(pAction, pContents);
    // In this field 0 means not asked yet. The first dispatch replaces it with the handle or with
    // kPsAbsent, so the by-name search is not made again while the field keeps its value.
    if (pInstance->GetParameterHandle() == 0) {
        const CGparameter parameter = PsFindProgramParameter(pDraw, pContents->GetName().CStr());
        pInstance->SetParameterHandle(parameter != 0 ? parameter : kPsAbsent);
    }
    const uint32_t uHandle = pInstance->GetParameterHandle();
    if (!PsIsParameter(uHandle)) return S_OK;
    // Published just for the dispatch of the contents and cleared right after. A handle left
    // behind would let an unrelated uniform write into this parameter.
    pDraw->GetPsState().uUniformHandle = uHandle;
    Dispatch(pAction, pContents);
    pDraw->GetPsState().uUniformHandle = 0;
    return S_OK;
}

HRESULT PsUniformFloat(XActionBase* pAction, XContainer* pContainer)
{
    if (const uint32_t uHandle = PsCurrentUniform(pAction); PsIsParameter(uHandle))
        cgGLSetParameter1f(uHandle, static_cast<XUniformFloat*>(pContainer)->GetValue());
    return S_OK;
}

HRESULT PsUniformVector2f(XActionBase* pAction, XContainer* pContainer)
{
    if (const uint32_t uHandle = PsCurrentUniform(pAction); PsIsParameter(uHandle))
        cgGLSetParameter2fv(uHandle, &static_cast<XUniformVector2f*>(pContainer)->GetValue().x);
    return S_OK;
}

HRESULT PsUniformVector4f(XActionBase* pAction, XContainer* pContainer)
{
    if (const uint32_t uHandle = PsCurrentUniform(pAction); PsIsParameter(uHandle))
        cgGLSetParameter4fv(uHandle, &static_cast<XUniformVector4f*>(pContainer)->GetValue().x);
    return S_OK;
}

HRESULT PsUniformMatrix4f(XActionBase* pAction, XContainer* pContainer)
{
    // The 16 floats are read column by column. The matrices here keep the translation in row m[3],
    // so that row arrives in the program as the fourth column, which suits a program that
    // multiplies the matrix by a column vector.
    if (const uint32_t uHandle = PsCurrentUniform(pAction); PsIsParameter(uHandle))
        cgGLSetMatrixParameterfc(uHandle, &static_cast<XUniformMatrix4f*>(pContainer)->GetValue().m[0][0]);
    return S_OK;
}

HRESULT PsUniformMatrixArray(XActionBase* pAction, XContainer* pContainer)
{
    const uint32_t uHandle = PsCurrentUniform(pAction);
    if (!PsIsParameter(uHandle)) return S_OK;
    uint32_t nBytes = 0;
    const uint8_t* pData = static_cast<XUniformMatrixArray*>(pContainer)->GetData(&nBytes);
    // The call counts floats, not matrices: two 4x4 matrices are 128 bytes and go over as 32
    // values. Bytes beyond the last whole float are dropped, and a buffer of fewer than 4 bytes
    // leaves the parameter alone.
    if (pData && nBytes >= 4)
        cgSetParameterValuefc(uHandle, static_cast<int>(nBytes / 4), reinterpret_cast<const float*>(pData));
    return S_OK;
}

HRESULT PsUniformTime(XActionBase* pAction, XContainer*)
{
    // The value is the action's time, not one stored in the uniform. The game-time uniform is
    // bound to this same method and so receives the same number.
    if (const uint32_t uHandle = PsCurrentUniform(pAction); PsIsParameter(uHandle))
        cgGLSetParameter1f(uHandle, OglDrawAction(pAction)->GetTime());
    return S_OK;
}

HRESULT PsUniformWorldView(XActionBase* pAction, XContainer*)
{
    // The matrix is taken from GL's state at the moment of this call and not followed afterwards.
    // PsShape therefore flushes its matrices before it dispatches uniforms, and a later change of
    // the world matrix needs this uniform sent again.
    if (const uint32_t uHandle = PsCurrentUniform(pAction); PsIsParameter(uHandle))
        cgGLSetStateMatrixParameter(uHandle, CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_IDENTITY);
    return S_OK;
}

HRESULT PsUniformWorldViewProjection(XActionBase* pAction, XContainer*)
{
    // Relies on the same earlier flush as the world-view uniform, since GL supplies the product of
    // its projection and modelview matrices as they stand now.
    if (const uint32_t uHandle = PsCurrentUniform(pAction); PsIsParameter(uHandle))
        cgGLSetStateMatrixParameter(uHandle, CG_GL_MODELVIEW_PROJECTION_MATRIX, CG_GL_MATRIX_IDENTITY);
    return S_OK;
}

HRESULT PsUniformView(XActionBase* pAction, XContainer*)
{
    if (const uint32_t uHandle = PsCurrentUniform(pAction); PsIsParameter(uHandle))
        cgSetMatrixParameterfc(uHandle, &OglDrawAction(pAction)->GetViewMatrix().m[0][0]);
    return S_OK;
}

HRESULT PsUniformViewInverse(XActionBase* pAction, XContainer*)
{
    const uint32_t uHandle = PsCurrentUniform(pAction);
    if (!PsIsParameter(uHandle)) return S_OK;
    XMatrix4f inverse;
    // Worked out anew at each dispatch from the action's view matrix, so nothing has to be
    // invalidated when the view changes. The translation row of the result is the eye's position
    // in world space.
    XMatrix4f::Invert(inverse, OglDrawAction(pAction)->GetViewMatrix());
    cgSetMatrixParameterfc(uHandle, &inverse.m[0][0]);
    return S_OK;
}

// ---- Lights -----------------------------------------------------------------------------------

uint32_t PsLightCount(XOglDrawAction* pDraw)
{
    // Lights are numbered without gaps from 0, and the first null ends the count. It is therefore
    // also the limit for a valid light index.
    uint32_t n = 0;
    while (pDraw->GetLight(n)) ++n;
    return n;
}

// A vector that cannot be normalised (zero, or not finite) stays as zero.
template <size_t N>
std::array<float, N> PsNormalised(const std::array<float, N>& v)
{
    float fSquare = 0.0f;
    for (float f : v) fSquare += f * f;
    std::array<float, N> result{};
    // The comparison is written negated so that a NaN sum fails it too, and an infinite sum is
    // caught by the second test. For (3, 0, 4) the sum is 25, the scale 0.2 and the result (0.6,
    // 0, 0.8).
    if (!(fSquare > 0.0f) || !std::isfinite(fSquare)) return result;
    const float fScale = 1.0f / std::sqrt(fSquare);
    for (size_t i = 0; i < N; ++i) result[i] = v[i] * fScale;
    return result;
}

// The record's values for the current view, derived once per view.
void PsDeriveLight(XOglDrawAction* pDraw, XLightRecord& record)
{
    const XVector4f& cached = record.ViewPosition;
    // The view position doubles as the "already derived" mark, so whoever wants new values has to
    // zero all four components. A point light at the eye does not look underived, because its w of
    // 1 is still non-zero.
    if (cached.x != 0.0f || cached.y != 0.0f || cached.z != 0.0f || cached.w != 0.0f) return;
    const XPsLight& light = *record.pLight;
    const float fIntensity = light.GetIntensity();
    const XColor3f& colour = light.GetColour();
    // Intensity is multiplied into the colour: 0.5 in red at intensity 2 gives 1.0, with no upper
    // clamp. A disabled light becomes black with alpha 0, so a program that multiplies by the
    // colour gets nothing from it.
    record.Colour = light.GetEnable() ? XColor4f{colour.r * fIntensity, colour.g * fIntensity, colour.b * fIntensity, 1.0f}
                                      : XColor4f{0.0f, 0.0f, 0.0f, 0.0f};
    XMatrix4f m;
    XMatrix4f::Multiply(record.WorldMatrix, pDraw->GetViewMatrix(), m);
    // With the world matrix on the left and the translation in the last row, row 3 of the product
    // is the light's position in view space.
    record.ViewPosition = {m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]};
    record.HalfDirection = {0.0f, 0.0f, 0.0f};
    if (light.GetIsDirectional()) {
        const auto d = PsNormalised<4>({m.m[2][0], m.m[2][1], m.m[2][2], m.m[2][3]});
        // A directional light replaces the position with its unit axis, and w = 0 marks it as a
        // direction instead of a point. The axis is row 2 of the light's matrix in view space.
        record.ViewPosition = {d[0], d[1], d[2], 0.0f};
        // Adding 1 to z before normalising gives the half vector between the light direction and
        // the view axis (0, 0, 1). For d = (1, 0, 0) it is about (0.707, 0, 0.707), and for d =
        // (0, 0, -1) the sum is zero and stays zero.
        const auto h = PsNormalised<3>({d[0], d[1], d[2] + 1.0f});
        record.HalfDirection = {h[0], h[1], h[2]};
    }
    // The spot points along the negated row 2, opposite to the axis used for a directional light.
    // It is filled in for every kind of light, so the uniform code needs no case distinction.
    const auto s = PsNormalised<3>({-m.m[2][0], -m.m[2][1], -m.m[2][2]});
    record.SpotDirection = {s[0], s[1], s[2]};
}

HRESULT PsUniformLightData(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pUniform = static_cast<XUniformLightData*>(pContainer);
    const uint32_t nLights = PsLightCount(pDraw);
    // With no lights the parameters keep their previous values and the handles are not looked up.
    // The lookup waits for the first dispatch that has a light.
    if (nLights == 0) return S_OK;
    if (pUniform->GetLightDataHandleCount() == 0) {
        uint32_t handles[kLDH_Count] = {};
        const std::string name = pUniform->GetName().CStr();
        // Each member is searched under the uniform's name followed by a suffix from the table, so
        // the table and the kLDH_ indices must stay in the same order. Members that are not found
        // are stored as 0, and the non-zero count then stops further searches.
        for (uint32_t i = 0; i < kLDH_Count; ++i) handles[i] = PsFindProgramParameter(pDraw, (name + g_LightDataMemberNames[i]).c_str());
        pUniform->SetLightDataHandles(handles);
    }
    if (pUniform->GetLightDataHandleCount() < kLDH_Count) return S_OK;
    const uint32_t* pHandles = pUniform->GetLightDataHandles();
    const auto handle = [pHandles](uint32_t i) { return pHandles[i]; };
    // The diffuse member decides for the whole structure: if no program uses it, none of the other
    // members is set.
    if (!PsIsParameter(handle(kLDH_Diffuse))) return S_OK;
    XLightRecord* pRecord = nullptr;
    // The index has to be in range whichever way the light is chosen. A light name, when there is
    // one, then takes precedence over the index.
    if (pUniform->GetLightIndex() < nLights)
        pRecord = pUniform->GetLightName().IsEmpty() ? pDraw->GetLight(pUniform->GetLightIndex())
                                                     : pDraw->FindLight(pUniform->GetLightName().CStr());
    if (!pRecord || !pRecord->pLight) {
        // A missing light is switched off through its diffuse colour alone. The remaining members
        // keep what an earlier light left in them.
        const float afZero[4] = {};
        cgGLSetParameter4fv(handle(kLDH_Diffuse), afZero);
        return S_OK;
    }
    PsDeriveLight(pDraw, *pRecord);
    const XPsLight& light = *pRecord->pLight;
    // The three helpers skip members the program does not use, so each line below can be written
    // without a test of its own.
    const auto set4 = [&](uint32_t i, const float* p) { if (PsIsParameter(handle(i))) cgGLSetParameter4fv(handle(i), p); };
    const auto set3 = [&](uint32_t i, const float* p) { if (PsIsParameter(handle(i))) cgGLSetParameter3fv(handle(i), p); };
    const auto set1 = [&](uint32_t i, float f) { if (PsIsParameter(handle(i))) cgGLSetParameter1f(handle(i), f); };
    // Diffuse and specular get the same colour, already scaled by the intensity, since the record
    // holds one colour for the light.
    set4(kLDH_Diffuse, &pRecord->Colour.r);
    set4(kLDH_Specular, &pRecord->Colour.r);
    set4(kLDH_Position, &pRecord->ViewPosition.x);
    set3(kLDH_SpotDirection, &pRecord->SpotDirection.x);
    set3(kLDH_HalfDirection, &pRecord->HalfDirection.x);
    set1(kLDH_ConstantExp, light.GetConstantAttenuation());
    set1(kLDH_LinearExp, light.GetLinearAttenuation());
    set1(kLDH_QuadraticExp, light.GetQuadraticAttenuation());
    set1(kLDH_SpotExp, light.GetExponent());
    set1(kLDH_SpotCosCutoff, light.GetCutoff());
    set1(kLDH_Shadow, 0.0f);
    return S_OK;
}

// ---- The flat-colour program ------------------------------------------------------------------

constexpr const char* kPsFlatColourText =
    "struct v2p {\tfloat4 Position     : POSITION;};struct p2f{\tfloat4 Color : COLOR;};uniform float4 ConstantColor "
    "=float4(1,0,1,1);void main(in v2p IN , out p2f OUT ){\tfloat4 fragColour = ConstantColor;\tOUT.Color = "
    "fragColour;}";

// The index comes from DrawFlatColourProgram, taken modulo the table's size: 34 entries, so
// replacement index 40 picks entry 6, the half-bright green. Entries can be added or removed
// without touching that code.
constexpr std::array<std::array<float, 3>, 34> kPsFlatPalette = {{
    {0, 1, 0},         {1, 0, 0},       {0, 0, 1},       {1, 1, 0},         {0, 1, 1},         {1, 1, 1},
    {0, 0.5f, 0},      {0.5f, 0, 0},    {0, 0, 0.5f},    {0.5f, 0.5f, 0},   {0, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f},
    {0, 0.25f, 0},     {0.25f, 0, 0},   {0, 0, 0.25f},   {0.25f, 0.25f, 0}, {0, 0.25f, 0.25f}, {0.25f, 0.25f, 0.25f},
    {1, 0.5f, 0},      {0, 1, 0.5f},    {1, 0.5f, 0.5f}, {1, 1, 0.5f},      {0.5f, 1, 0},      {0, 0.5f, 1},
    {0.5f, 1, 0.5f},   {0.5f, 0.5f, 1}, {1, 0.25f, 0},   {0, 1, 0.25f},     {1, 0.25f, 0.25f}, {1, 1, 0.25f},
    {0.25f, 1, 0},     {0, 0.25f, 1},   {0.25f, 1, 0.25f}, {0.25f, 0.25f, 1},
}};

// Held (one reference) from first use until the module stops; no static destructor touches it.
XPsFragProg* g_pFlatColourProgram = nullptr;
// Belongs to the compiled form of the program above, so it has to be fetched again after a compile
// and is reset when the program is released.
CGparameter g_uFlatColourParameter = 0;

HRESULT PsStartFlatColour()
{
    // Nothing is prepared at start, because the program is made on the first draw that needs it,
    // when there is an action to supply the render context.
    return S_OK;
}

HRESULT PsStopFlatColour()
{
    // Gives back the one reference PsFlatColourProgram took. Both globals are cleared afterwards,
    // so a later use builds the program afresh instead of reaching a released object.
    if (g_pFlatColourProgram) g_pFlatColourProgram->Release();
    g_pFlatColourProgram = nullptr;
    g_uFlatColourParameter = 0;
    return S_OK;
}

// Ties the release above to the module's stop. The object does nothing by itself until
// RegisterFlatColourModule hands it to the module list.
XModule g_flatColourModule("PsFlatColour", &PsStartFlatColour, &PsStopFlatColour, 0, GetXSOglUnit());

// Made on first use; compiled again whenever it is marked modified (a context change), its
// colour parameter looked up after every compile.
XPsFragProg* PsFlatColourProgram(XOglDrawAction* pDraw)
{
    if (!g_pFlatColourProgram) {
        QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(CLSID_XPsFragProg));
        if (!pUnknown) return nullptr;
        // The factory returns a plain interface pointer, and the casts walk down the inheritance
        // chain one step at a time so that the address is adjusted correctly if the bases do not
        // share one.
        g_pFlatColourProgram = static_cast<XPsFragProg*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
        // The smart pointer drops its reference at the end of this block. This extra one is what
        // keeps the program alive in the global.
        g_pFlatColourProgram->AddRef();
        g_pFlatColourProgram->SetShaderProg(kPsFlatColourText);
    }
    if (g_pFlatColourProgram->IsChanged() || g_pFlatColourProgram->GetApiHandle() == 0) {
        IXOglRenderContext* pContext = pDraw->GetContext();
        if (pContext) pContext->CompileProgram(g_pFlatColourProgram);
        // Looked up in the same step as the compile, because a handle from the earlier compile
        // belongs to a program that no longer exists. If compiling left the API handle at 0, this
        // whole step is repeated at the next call.
        g_uFlatColourParameter = cgGetNamedParameter(g_pFlatColourProgram->GetApiHandle(), "ConstantColor");
    }
    return g_pFlatColourProgram;
}

// ---- Rows -------------------------------------------------------------------------------------

const XActionMethodBinding kProgrammableRows[] = {
    {&CLSID_XSlGeoSet, &PsSlGeoSet, kActionBindIndex_Own, 0},
    {&CLSID_XPsMultiTexFont, &PsMultiTexFont, kActionBindIndex_Own, 0},
    {&CLSID_XUniformMatrix4f, &PsUniformMatrix4f, kActionBindIndex_Own, 0},
    {&CLSID_XUniformFloat, &PsUniformFloat, kActionBindIndex_Own, 0},
    {&CLSID_XUniformVector4f, &PsUniformVector4f, kActionBindIndex_Own, 0},
    {&CLSID_XUniformVector2f, &PsUniformVector2f, kActionBindIndex_Own, 0},
    // Subclasses whose value the platform-neutral action fills in first, bound again after their
    // bases.
    {&CLSID_XUniformShadowMatrix, &XDrawAction::ShadowMatrixMethod, kActionBindIndex_Own, 0},
    {&CLSID_XUniformTextureSize, &XDrawAction::TextureSizeMethod, kActionBindIndex_Own, 0},
    {&CLSID_XUniformLightData, &PsUniformLightData, kActionBindIndex_Own, 0},
    {&CLSID_XUniformTime, &PsUniformTime, kActionBindIndex_Own, 0},
    {&CLSID_XUniformGameTime, &PsUniformTime, kActionBindIndex_Own, 0},
    {&CLSID_XPsFragProg, &DrawPsFragProg, kActionBindIndex_Own, 0},
    {&CLSID_XPsVertProg, &PsVertProg, kActionBindIndex_Own, 0},
    {&CLSID_XPsSkinnedVertProg, &PsSkinnedVertProg, kActionBindIndex_Own, 0},
    {&CLSID_XPsProgReference, &PsProgReference, kActionBindIndex_Own, 0},
    {&CLSID_XPsShape, &PsShape, kActionBindIndex_Own, 0},
    {&CLSID_XPsMultiShape, &PsShape, kActionBindIndex_Own, 0},
    {&CLSID_XPsGeoBatch, &PsGeoBatch, kActionBindIndex_Own, 0},
    {&CLSID_XPsShaderInstance, &PsShaderInstance, kActionBindIndex_Own, 0},
    {&CLSID_XPsTexFont, &XDrawAction::PsTexFontMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsShaderPrototype, &PsPrototype, kActionBindIndex_Own, 0},
    {&CLSID_XPsGeoSet, &PsGeoSet, kActionBindIndex_Own, 0},
    {&CLSID_XPsVertexDataSet, &PsVertexDataSet, kActionBindIndex_Own, 0},
    {&CLSID_XPsTextureReference, &PsTextureReference, kActionBindIndex_Own, 0},
    {&CLSID_XPsProxyTexture, &XDrawAction::ProxyTextureMethod, kActionBindIndex_Own, 0},
    {&CLSID_XUniformInstance, &PsUniformInstance, kActionBindIndex_Own, 0},
    {&CLSID_XUniformMatrixArray, &PsUniformMatrixArray, kActionBindIndex_Own, 0},
    {&CLSID_XUniformWorldViewMatrix, &PsUniformWorldView, kActionBindIndex_Own, 0},
    {&CLSID_XUniformWorldViewProjectionMatrix, &PsUniformWorldViewProjection, kActionBindIndex_Own, 0},
    {&CLSID_XUniformViewMatrixInverse, &PsUniformViewInverse, kActionBindIndex_Own, 0},
    {&CLSID_XUniformViewMatrix, &PsUniformView, kActionBindIndex_Own, 0},
};

}  // namespace

HRESULT DrawPsFragProg(XActionBase* pAction, XContainer* pContainer)
{
    // Gives the file-local method a name that can be used from outside, so the row for fragment
    // programs can be exchanged with DrawFlatColourProgram and put back again.
    return PsFragProg(pAction, pContainer);
}

HRESULT DrawFlatColourProgram(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    // The shape's own program is compiled all the same, so that its parameters are found (and
    // kept) as they will be once the colouring is off.
    PsCompileIfModified(pDraw, static_cast<XPsProg*>(pContainer));
    XPsFragProg* pProgram = PsFlatColourProgram(pDraw);
    if (!pProgram) return S_OK;
    // The address serves as a key and is not followed. Just its low 32 bits are kept, and adding
    // the batch key may wrap around, which does no harm to a key; it lets the batches of one shape
    // take different colours.
    const auto uShape = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pDraw->GetCurrentPsShape()));
    const uint32_t uIndex = pDraw->AssignReplacementIndex(uShape + pDraw->GetBatchKey()) % kPsFlatPalette.size();
    const std::array<float, 3>& rgb = kPsFlatPalette[uIndex];
    const float afColour[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
    // Written at every call, since all shapes share the one flat program and it still holds the
    // previous shape's colour. The alpha is fixed at 1, whatever the shape's own program would
    // have produced.
    if (g_uFlatColourParameter != 0) cgGLSetParameter4fv(g_uFlatColourParameter, afColour);
    // Just the fragment half is replaced. The shape's vertex program stays current, so its
    // streams, skinning and placement work as in normal drawing.
    pDraw->SetCurrentPrograms(pDraw->GetCurrentVertexProgram(), pProgram->GetApiHandle());
    cgGLBindProgram(pProgram->GetApiHandle());
    return S_OK;
}

void RegisterFlatColourModule()
{
    // The module object is local to this file, so registration has to go through here. Until it
    // has been called, the stop function that releases the flat-colour program is not known to the
    // module list.
    XAutoInit::RegisterModule(&g_flatColourModule);
}

XPsVertProg* FirstVertexProgram(XPsShaderInstance* pInstance)
{
    XPsShaderPrototype* pPrototype = pInstance ? pInstance->GetPrototype() : nullptr;
    if (!pPrototype) return nullptr;
    // References are followed to their programs, so a prototype made of library names works too
    // once those names have been resolved. The first match in entry order is returned, and the
    // caller gets a plain pointer with no reference added.
    for (uint32_t i = 0; i < pPrototype->GetProgramCount(); ++i)
        if (auto* pVertex = QelDynamicCast<XPsVertProg>(PsEntryProgram(pPrototype->GetProgram(i)))) return pVertex;
    return nullptr;
}

void ReleasePsTextureParameters(XOglDrawAction* pDraw)
{
    // The list was filled by PsShaderInstance. Each parameter is detached from its texture before
    // it is disabled, so no program keeps the name of a texture that may later be deleted.
    std::vector<uint32_t>& bound = pDraw->GetPsState().boundTextureParameters;
    for (uint32_t uHandle : bound) {
        cgGLSetTextureParameter(uHandle, 0);
        cgGLDisableTextureParameter(uHandle);
    }
    // Emptying the list makes a second call harmless for the parameters. Unit 0 is then made
    // active again, because the loop over the textures left the last sampler's unit selected.
    bound.clear();
    xglActiveTexture(0);
    xglApplyTextureTargets(0);
    xglApplyAllTextureTargets();
}

uint32_t PsStreamElementCount(const XPsVertexDataSet& set)
{
    const int32_t nDimensions = set.GetDimensions();
    const uint32_t uTypeBytes = PsGlTypeBytes(set.GetFormat());
    // GL takes one to four components per vertex. This test also keeps the divisor below from
    // being zero and the signed dimension from turning into a huge unsigned number.
    if (nDimensions < 1 || nDimensions > 4 || uTypeBytes == 0) return 0;
    uint32_t nBytes = 0;
    if (!set.GetData(&nBytes)) return 0;
    // Counts whole elements and ignores a remainder: 100 bytes of three floats each make 100 / 12
    // = 8 vertices. PsBindGeometry relies on this number to keep indices inside the data.
    return nBytes / (static_cast<uint32_t>(nDimensions) * uTypeBytes);
}

PsGeometryDraw PsBindGeometry(XActionBase* pAction, XPsGeoSet* pSet, const uint32_t* pHandles, bool bWholeIndexSet)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    PsGeometryDraw draw;
    // The fewest vertices a fed stream holds; a stream GL cannot take is left out.
    uint32_t nVertices = 0xFFFFFFFFU;
    bool bAnyStream = false;
    for (uint32_t i = 0; i < pSet->GetVertexDataCount(); ++i) {
        XPsVertexDataSet* pStream = pSet->GetVertexData(i);
        // A stream the program does not use is skipped without affecting the vertex count, so a
        // short stream that is not read cannot shorten the draw.
        if (!pStream || !PsIsParameter(pHandles[i])) continue;
        const uint32_t nElements = PsStreamElementCount(*pStream);
        if (nElements == 0) {
            if (pDraw->FirstReport(XOglDrawAction::kReportStreamFormat))
                QELASSERT(nElements > 0 && "A vertex stream of a format or size GL does not take is left out");
            continue;
        }
        pDraw->GetPsState().uStreamHandle = pHandles[i];
        Dispatch(pAction, pStream);
        bAnyStream = true;
        // The shortest fed stream sets the limit, as each vertex reads from all of them: streams
        // of 100 and 80 elements allow indices up to 79.
        nVertices = std::min(nVertices, nElements);
    }
    pDraw->GetPsState().uStreamHandle = 0;
    // With no stream fed the starting value would let every index through. Zero makes the index
    // test below fail and gives no quads to an unindexed draw.
    if (!bAnyStream) nVertices = 0;

    const XPsGeoSet::PsGeoSetEnum eType = pSet->GetType();
    // Other primitive types produce no draw. The streams are already enabled at this point, so the
    // caller has to unbind them whatever comes back.
    if (eType != XPsGeoSet::kPsGeoType_IndexedTriangles && eType != XPsGeoSet::kPsGeoType_IndexedTriangleStrip &&
        eType != XPsGeoSet::kPsGeoType_Quads)
        return draw;
    uint32_t nPrimitives = pSet->GetPrimitiveCount();
    // When the whole index set is wanted the stored count is not consulted, so a zero there is
    // acceptable and is replaced further down by what the indices hold.
    if (!bWholeIndexSet && nPrimitives == 0) {
        if (pDraw->FirstReport(XOglDrawAction::kReportPrimitiveCount))
            QelAssertFailed(__FILE__, __LINE__, "uNumPrimitives > 0 && \"Bad primitive count!\"");
        return draw;
    }
    draw.eMode = eType == XPsGeoSet::kPsGeoType_IndexedTriangles       ? GL_TRIANGLES
                 : eType == XPsGeoSet::kPsGeoType_IndexedTriangleStrip ? GL_TRIANGLE_STRIP
                                                                       : GL_QUADS;
    XIndexArray* pIndices = pSet->GetIndexSet();
    if (!pIndices) {
        // Only quads draw from the streams alone, four vertices each.
        if (eType != XPsGeoSet::kPsGeoType_Quads || bWholeIndexSet) return draw;
        // For example, 10 vertices hold two whole quads, so a stored count of 5 is cut to 2 and 8
        // vertices are drawn. The last two vertices are left over.
        draw.nPrimitives = std::min(nPrimitives, nVertices / 4);
        draw.nCount = 4 * draw.nPrimitives;
        return draw;
    }
    // Cleared first because the action still carries the indices of the previous set. If the
    // dispatch supplies none, the null pointer shows it and no draw is made.
    pDraw->SetIndices(GL_UNSIGNED_SHORT, nullptr, 0);
    Dispatch(pAction, pIndices);
    const uint32_t nIndices = pDraw->GetIndices() ? pDraw->GetIndexCount() : 0;
    if (nIndices == 0) return draw;
    // Indices count from 0, so one equal to the vertex count is already outside. The whole draw is
    // dropped rather than trimmed, since a bad index may stand anywhere in the set.
    if (pDraw->GetHighestIndex() >= nVertices) {
        if (pDraw->FirstReport(XOglDrawAction::kReportIndexRange))
            QELASSERT(pDraw->GetHighestIndex() < nVertices && "An index past the vertex streams skips the draw");
        return draw;
    }
    // How many whole primitives the indices can form. Ten indices make 3 triangles, 2 quads or a
    // strip of 8, and a strip of fewer than three makes none; the last test also avoids wrapping
    // below zero in the subtraction.
    const uint32_t nHeld = eType == XPsGeoSet::kPsGeoType_IndexedTriangles ? nIndices / 3
                           : eType == XPsGeoSet::kPsGeoType_Quads         ? nIndices / 4
                           : nIndices >= 3                                ? nIndices - 2
                                                                          : 0;
    if (bWholeIndexSet) nPrimitives = nHeld;
    draw.nPrimitives = std::min(nPrimitives, nHeld);
    // Turns the primitive count back into indices for GL. A strip of 8 triangles needs 10, while
    // an empty strip has to give 0 and not 2, because PsIssueDraw recognises an empty draw by its
    // count.
    draw.nCount = eType == XPsGeoSet::kPsGeoType_IndexedTriangles ? 3 * draw.nPrimitives
                  : eType == XPsGeoSet::kPsGeoType_Quads          ? 4 * draw.nPrimitives
                  : draw.nPrimitives ? draw.nPrimitives + 2
                                     : 0;
    draw.bIndexed = true;
    return draw;
}

void PsIssueDraw(XOglDrawAction* pDraw, const PsGeometryDraw& draw)
{
    if (draw.nCount == 0) return;
    const port::gl::GlFunctions& gl = port::gl::Gl();
    if (draw.bIndexed) {
        // Reads the index type and pointer from the action, so no other index array may be
        // dispatched between PsBindGeometry and this call.
        gl.glDrawElements(draw.eMode, static_cast<GLsizei>(draw.nCount), pDraw->GetIndexType(), pDraw->GetIndices());
        pDraw->CountIndexedDraw();
    } else {
        gl.glDrawArrays(draw.eMode, 0, static_cast<GLsizei>(draw.nCount));
    }
    pDraw->AddPrimitives(draw.nPrimitives);
    // Quads enter the primitive total but not the triangle total. For lists and strips one
    // primitive is one triangle, so the same number goes to both.
    if (draw.eMode != GL_QUADS) pDraw->AddTriangles(draw.nPrimitives);
}

void PsUnbindStreams(const uint32_t* pHandles, uint32_t nCount)
{
    // Expects the same handles PsBindGeometry was given. Some may belong to streams that were left
    // out and so not enabled; switching those off as well changes nothing.
    for (uint32_t i = 0; i < nCount; ++i)
        if (PsIsParameter(pHandles[i])) cgGLDisableClientState(pHandles[i]);
}

std::span<const XActionMethodBinding> OglProgrammableRows()
{
    // The span refers to a constant table that lives as long as the program, so callers may keep
    // it. Its order matters to whoever binds the rows, since a subclass row has to follow that of
    // its base.
    return kProgrammableRows;
}
