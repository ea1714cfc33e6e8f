// Particles: the vertex program places, turns and sizes every particle. Each live particle's
// values travel as the current texture coordinates of fixed units (emitters: position, rotation,
// scale on units 1 to 3; emitter geometry: position, rotation, scale, user data on units 0 to 3),
// then one primitive is drawn: a quad over the constant corners, or the whole mesh. The streams
// are bound once per emitter, and no conventional array stays on to feed the program instead.
//
// The particle arrays and the last active index are run-time data: the count drawn never passes
// the capacity or any array read, the four quad indices must exist and lie below 4, and meshes
// need their shape, geometry and index set of the right classes. Anything else draws nothing,
// reported once per action.
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/Xgl.h"

#include "port/cg/cgGL.h"
#include "port/gl/GlFunctions.h"

#include "media/XPfxEffect.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"

#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XSlShader.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint32_t kPfxAbsent = 0xFFFFFFFFU;

// The four corners of a sprite quad and their texture coordinates.
constexpr float kPfxQuadCorners[16] = {-1, 1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1, -1, -1, 0, 1};
constexpr float kPfxQuadTexCoords[8] = {0, 1, 1, 1, 1, 0, 0, 0};

void PfxReport(XOglDrawAction* pDraw, uint32_t uKind, const char* pszCondition)
{
    if (pDraw->FirstReport(uKind)) QelAssertFailed(__FILE__, __LINE__, pszCondition);
}

// The particles to draw: up to the trimmed last active one, within the capacity and every array
// the drawing reads.
template <class Emitter>
uint32_t PfxLiveCount(Emitter& emitter, std::initializer_list<uint32_t> arrayCounts)
{
    const int32_t nLast = emitter.TrimLastActive();
    if (nLast < 0) return 0;
    uint32_t n = std::min(static_cast<uint32_t>(nLast) + 1, emitter.GetCapacity());
    for (uint32_t nCount : arrayCounts) n = std::min(n, nCount);
    return n;
}

// The first four corner indices, when they exist and address the four corners.
template <class Emitter>
const uint16_t* PfxQuadIndices(XOglDrawAction* pDraw, const Emitter& emitter)
{
    const uint16_t* pIndices = emitter.GetIndexCount() >= 4 ? emitter.GetIndexs() : nullptr;
    if (pIndices && std::all_of(pIndices, pIndices + 4, [](uint16_t u) { return u < 4; })) return pIndices;
    PfxReport(pDraw, XOglDrawAction::kReportParticleArrays, "Sprite particles need four corner indices below 4");
    return nullptr;
}

template <class Emitter>
void PfxStoreCameraVectors(XOglDrawAction* pDraw, Emitter& emitter)
{
    const XMatrix4f& v = pDraw->GetInverseViewMatrix();
    const float* V = &v.m[0][0];
    emitter.SetCameraVectors({V[12], V[13], V[14]}, {V[1], V[5], V[9]}, {V[2], V[6], V[10]});
}

void PfxIdentityWorld(XOglDrawAction* pDraw)
{
    XMatrix4f identity;
    identity.SetIdentity();
    pDraw->SetWorldMatrix(identity);
    pDraw->FlushMatrices();
}

// Per-particle values travel as the current texture coordinates and a quad's corners as program
// streams: a conventional array that an earlier geometry left on (its switch is made at that
// geometry's draw, not undone) would feed the program in their place.
void PfxSwitchOffFixedArrays()
{
    xglDisableClientState(GL_VERTEX_ARRAY);
    xglDisableClientState(GL_COLOR_ARRAY);
    xglDisableClientState(GL_NORMAL_ARRAY);
    xglApplyClientArrays();
    xglDisableAllTexCoordArrays();
}

// A sprite stream of the vertex program, turned on when the program uses it; 0 otherwise.
CGparameter PfxBindQuadStream(CGprogram program, const char* pszName, int nSize, const float* pData)
{
    const CGparameter parameter = cgGetNamedParameter(program, pszName);
    if (parameter == 0 || !cgIsParameterUsed(parameter, program)) return 0;
    cgGLSetParameterPointer(parameter, nSize, GL_FLOAT, 0, pData);
    cgGLEnableClientState(parameter);
    return parameter;
}

void PfxSetCamera(uint32_t uHandle, const XVector3f& v)
{
    if (uHandle != 0 && uHandle != kPfxAbsent) cgSetParameter3f(uHandle, v.x, v.y, v.z);
}

// ---- Emitters ----------------------------------------------------------------------------------

HRESULT PfxDrawSprites(XActionBase* pAction, XOglDrawAction* pDraw, XPfxEmitter& emitter, uint32_t n)
{
    XShape* pShape = emitter.GetMeshShape();
    XShader* pShader = pShape ? pShape->GetShader() : nullptr;
    if (pShader && pShader->GetClass()->IsKindOf(&XSlShaderInstance::c_class)) return S_FALSE;
    auto* pInstance = QelDynamicCast<XPsShaderInstance>(pShader);
    if (!pInstance) {
        PfxReport(pDraw, XOglDrawAction::kReportParticleClasses, "pObj->GetClass()->IsKindOf(&T::c_class)");
        return S_OK;
    }
    const uint16_t* pIndices = PfxQuadIndices(pDraw, emitter);
    if (!pIndices) return S_OK;

    // The shader first: binding it resolves the library names its programs go by.
    PfxIdentityWorld(pDraw);
    pDraw->SetCurrentPsShape(QelDynamicCast<XPsShape>(pShape));
    if (XFAILED(Dispatch(pAction, pInstance))) return S_OK;
    XPsVertProg* pVertex = FirstVertexProgram(pInstance);
    if (!pVertex) return E_FAIL;
    const CGprogram program = pVertex->GetApiHandle();
    const CGparameter cameraPosition = cgGetNamedParameter(program, "cameraPosition");
    const CGparameter cameraUp = cgGetNamedParameter(program, "cameraUp");
    if (cameraPosition != 0 && cameraUp != 0) {
        PfxSetCamera(cameraUp, emitter.GetCameraUp());
        PfxSetCamera(cameraPosition, emitter.GetCameraPosition());
    }
    const CGparameter corners = PfxBindQuadStream(program, "INvert.quadPositions", 4, kPfxQuadCorners);
    const CGparameter texCoords = PfxBindQuadStream(program, "INvert.TexCoord1", 2, kPfxQuadTexCoords);

    const port::gl::GlFunctions& gl = port::gl::Gl();
    const XCoord4f* pPositions = emitter.GetPositions();
    const XCoord4f* pRotations = emitter.GetRotations();
    const XCoord4f* pScales = emitter.GetScales();
    for (uint32_t i = 0; i < n; ++i) {
        if (!emitter.DrawsParticleAsQuad(i)) continue;
        gl.glMultiTexCoord4fv(GL_TEXTURE1, &pPositions[i].x);
        gl.glMultiTexCoord4fv(GL_TEXTURE2, &pRotations[i].x);
        gl.glMultiTexCoord4fv(GL_TEXTURE3, &pScales[i].x);
        gl.glDrawElements(GL_QUADS, 4, GL_UNSIGNED_SHORT, pIndices);
    }
    if (corners) cgGLDisableClientState(corners);
    if (texCoords) cgGLDisableClientState(texCoords);
    return S_OK;
}

// The geometry set's handles for the program: the shape's list while it is valid, else a fresh
// lookup (kept in the shape when there is one).
const uint32_t* PfxMeshHandles(XPsShape* pShape, XPsGeoSet& geometry, CGprogram program, std::vector<uint32_t>& loose)
{
    const uint32_t nStreams = geometry.GetVertexDataCount();
    if (pShape && pShape->AreGeometryParameterHandlesValid() && pShape->GetGeometryParameterHandleCount() == nStreams)
        return pShape->GetGeometryParameterHandles();
    uint32_t* pHandles = nullptr;
    if (pShape) {
        pHandles = pShape->EditGeometryParameterHandles(nStreams);
        pShape->SetGeometryParameterHandlesValid(true);
    } else {
        loose.assign(nStreams, 0);
        pHandles = loose.data();
    }
    for (uint32_t i = 0; i < nStreams; ++i) {
        XPsVertexDataSet* pStream = geometry.GetVertexData(i);
        pHandles[i] = pStream && program ? cgGetNamedParameter(program, pStream->GetPsParameterName().CStr()) : 0;
    }
    return pHandles;
}

// One mesh per particle; pfnValues hands particle i's values to the units.
template <class Values>
void PfxDrawMeshes(XActionBase* pAction, XOglDrawAction* pDraw, XPsShape* pShape, XPsGeoSet& geometry, CGprogram program,
                uint32_t n, Values values)
{
    if (!geometry.GetIndexSet()) {
        PfxReport(pDraw, XOglDrawAction::kReportParticleMesh, "Mesh particles need an index set");
        return;
    }
    std::vector<uint32_t>& loose = pDraw->GetPsState().looseGeometryHandles;
    const uint32_t* pList = PfxMeshHandles(pShape, geometry, program, loose);
    const std::vector<uint32_t> handles(pList, pList + geometry.GetVertexDataCount());
    const PsGeometryDraw draw = PsBindGeometry(pAction, &geometry, handles.data(), true);
    if (draw.nCount != 0) {
        for (uint32_t i = 0; i < n; ++i) {
            values(i);
            PsIssueDraw(pDraw, draw);
        }
    }
    PsUnbindStreams(handles.data(), static_cast<uint32_t>(handles.size()));
    pDraw->SetTextureParameterCount(pShape ? pShape->GetTextureParameterHandleCount() : 0);
    ReleasePsTextureParameters(pDraw);
}

HRESULT PfxDrawMeshParticles(XActionBase* pAction, XOglDrawAction* pDraw, XPfxEmitter& emitter, uint32_t n)
{
    XShape* pMesh = emitter.GetMeshShape();
    if (!pMesh) {
        PfxReport(pDraw, XOglDrawAction::kReportParticleMesh, "pPfxEmitter->GetMeshShape()");
        return S_OK;
    }
    XShader* pShader = pMesh->GetShader();
    if (pShader && pShader->GetClass()->IsKindOf(&XSlShaderInstance::c_class)) return S_FALSE;
    auto* pShape = QelDynamicCast<XPsShape>(pMesh);
    auto* pGeometry = QelDynamicCast<XPsGeoSet>(pMesh->GetGeometry());
    auto* pInstance = QelDynamicCast<XPsShaderInstance>(pShader);
    if (!pShape || !pGeometry || !pInstance) {
        PfxReport(pDraw, XOglDrawAction::kReportParticleClasses, "pObj->GetClass()->IsKindOf(&T::c_class)");
        return S_OK;
    }
    PfxIdentityWorld(pDraw);
    pDraw->SetCurrentPsShape(pShape);
    if (XFAILED(Dispatch(pAction, pInstance))) return S_OK;
    XPsVertProg* pVertex = FirstVertexProgram(pInstance);
    if (!pVertex) return S_OK;
    const port::gl::GlFunctions& gl = port::gl::Gl();
    const XCoord4f* pPositions = emitter.GetPositions();
    const XCoord4f* pRotations = emitter.GetRotations();
    const XCoord4f* pScales = emitter.GetScales();
    PfxDrawMeshes(pAction, pDraw, pShape, *pGeometry, pVertex->GetApiHandle(), n, [&](uint32_t i) {
        gl.glMultiTexCoord4fv(GL_TEXTURE1, &pPositions[i].x);
        gl.glMultiTexCoord4fv(GL_TEXTURE2, &pRotations[i].x);
        gl.glMultiTexCoord4fv(GL_TEXTURE3, &pScales[i].x);
    });
    return S_OK;
}

HRESULT PfxEmitter(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto& emitter = *static_cast<XPfxEmitter*>(pContainer);
    if (!XPsShape::IsInPass(emitter.GetPassTag(), *pDraw->GetPassTag())) return S_OK;
    // A shadow pass draws only emitters that cast shadows.
    if (pDraw->GetShadowPass() && !emitter.GetCastShadows()) return S_OK;
    if (!emitter.GetEnabled() || !emitter.GetVisible() || emitter.GetCapacity() == 0 || !emitter.GetIsInitialized())
        return S_OK;
    const uint32_t n = PfxLiveCount(emitter, {emitter.GetPositionCount(), emitter.GetRotationCount(), emitter.GetScaleCount()});
    if (emitter.GetLastActiveParticle() < 0 || emitter.GetDrawCount() == 0) return S_OK;
    PfxSwitchOffFixedArrays();
    PfxStoreCameraVectors(pDraw, emitter);
    if (emitter.GetDrawAsMesh())
        PfxDrawMeshParticles(pAction, pDraw, emitter, n);
    else
        PfxDrawSprites(pAction, pDraw, emitter, n);
    for (uint32_t i = 0; i < emitter.GetChildCount(); ++i)
        if (XNode* pChild = emitter.GetChild(i)) Dispatch(pAction, pChild);
    return S_OK;
}

HRESULT PfxEffect(XActionBase* pAction, XContainer* pContainer)
{
    auto* pEffect = static_cast<XPfxEffect*>(pContainer);
    PfxIdentityWorld(OglDrawAction(pAction));
    for (uint32_t i = 0; i < pEffect->GetEmitterCount(); ++i)
        if (XPfxEmitter* pEmitter = pEffect->GetEmitterAt(i)) Dispatch(pAction, pEmitter);
    return S_OK;
}

// ---- Emitter geometry ----------------------------------------------------------------------------

// Per particle: position, rotation, scale and user data on units 0 to 3.
void PfxGeomParticleValues(const XPfxEmitterGeom& emitter, uint32_t i)
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    gl.glMultiTexCoord4fv(GL_TEXTURE0, &emitter.GetPositions()[i].x);
    gl.glMultiTexCoord4fv(GL_TEXTURE1, &emitter.GetRotations()[i].x);
    gl.glMultiTexCoord4fv(GL_TEXTURE2, &emitter.GetScales()[i].x);
    gl.glMultiTexCoord4fv(GL_TEXTURE3, &emitter.GetUserData()[i].x);
}

void PfxDrawGeomSprites(XOglDrawAction* pDraw, XPfxEmitterGeom& emitter, XPsVertProg* pVertex, uint32_t n)
{
    XPsShape* pShape = pDraw->GetPsState().pGeometryShape;
    const CGprogram current = pDraw->GetCurrentVertexProgram();
    const auto lookUp = [current](uint32_t* pHandles) {
        pHandles[0] = current ? cgGetNamedParameter(current, "INvert.quadPositions") : 0;
        pHandles[1] = current ? cgGetNamedParameter(current, "INvert.TexCoord1") : 0;
    };
    uint32_t aLoose[2] = {};
    const uint32_t* pHandles = aLoose;
    if (pShape) {
        if (!pShape->AreGeometryParameterHandlesValid() || pShape->GetGeometryParameterHandleCount() != 2) {
            lookUp(pShape->EditGeometryParameterHandles(2));
            pShape->SetGeometryParameterHandlesValid(true);
        }
        pHandles = pShape->GetGeometryParameterHandles();
    } else {
        lookUp(aLoose);
    }
    const uint32_t corners = pHandles[0];
    const uint32_t texCoords = pHandles[1];
    if (corners) {
        cgGLSetParameterPointer(corners, 4, GL_FLOAT, 0, kPfxQuadCorners);
        cgGLEnableClientState(corners);
    }
    if (texCoords) {
        cgGLSetParameterPointer(texCoords, 2, GL_FLOAT, 0, kPfxQuadTexCoords);
        cgGLEnableClientState(texCoords);
    }
    // The camera parameters are looked up once and kept in the emitter.
    const CGprogram program = pVertex->GetApiHandle();
    if (emitter.GetCameraPositionUniform() == kPfxAbsent) {
        emitter.SetCameraPositionUniform(cgGetNamedParameter(program, "cameraPos"));
        emitter.SetCameraUpUniform(cgGetNamedParameter(program, "cameraUp"));
        emitter.SetCameraLookAtUniform(cgGetNamedParameter(program, "cameraLookAt"));
    }
    if (emitter.GetCameraPositionUniform() != 0 && emitter.GetCameraUpUniform() != 0) {
        PfxStoreCameraVectors(pDraw, emitter);
        PfxSetCamera(emitter.GetCameraUpUniform(), emitter.GetCameraUp());
        PfxSetCamera(emitter.GetCameraPositionUniform(), emitter.GetCameraPosition());
        PfxSetCamera(emitter.GetCameraLookAtUniform(), emitter.GetCameraLook());
    }
    if (const uint16_t* pIndices = PfxQuadIndices(pDraw, emitter)) {
        for (uint32_t i = 0; i < n; ++i) {
            PfxGeomParticleValues(emitter, i);
            port::gl::Gl().glDrawElements(GL_QUADS, 4, GL_UNSIGNED_SHORT, pIndices);
        }
    }
    if (corners) cgGLDisableClientState(corners);
    if (texCoords) cgGLDisableClientState(texCoords);
    ReleasePsTextureParameters(pDraw);
}

HRESULT PfxEmitterGeom(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto& emitter = *static_cast<XPfxEmitterGeom*>(pContainer);
    if (!emitter.GetEnabled() || !emitter.GetVisible() || emitter.GetCapacity() == 0 || !emitter.GetIsInitialized())
        return S_OK;
    const uint32_t n = PfxLiveCount(emitter, {emitter.GetPositionCount(), emitter.GetRotationCount(), emitter.GetScaleCount(),
                                           emitter.GetUserDataCount()});
    if (emitter.GetLastActiveParticle() < 0 || emitter.GetDrawCount() == 0) return S_OK;
    // Particles show both faces.
    pDraw->SetCullingDisabled(true);
    PfxSwitchOffFixedArrays();
    PfxStoreCameraVectors(pDraw, emitter);
    XPsVertProg* pVertex = FirstVertexProgram(pDraw->GetCurrentPsInstance());
    if (!pVertex) {
        // Nothing to place the particles with.
    } else if (!emitter.GetDrawAsMesh()) {
        PfxDrawGeomSprites(pDraw, emitter, pVertex, n);
    } else if (XPsGeoSet* pMesh = emitter.GetMeshGeoSet()) {
        PfxDrawMeshes(pAction, pDraw, pDraw->GetPsState().pGeometryShape, *pMesh, pDraw->GetCurrentVertexProgram(), n,
                   [&](uint32_t i) { PfxGeomParticleValues(emitter, i); });
    } else {
        PfxReport(pDraw, XOglDrawAction::kReportParticleMesh, "pPfxEmitter->GetMeshGeoSet()");
    }
    pDraw->SetCullingDisabled(false);
    return S_OK;
}

const XActionMethodBinding kParticleRows[] = {
    {&CLSID_XPfxEffect, &PfxEffect, kActionBindIndex_Own, 0},
    {&CLSID_XPfxEmitter, &PfxEmitter, kActionBindIndex_Own, 0},
    {&CLSID_XPfxEmitterGeom, &PfxEmitterGeom, kActionBindIndex_Own, 0},
};

}  // namespace

std::span<const XActionMethodBinding> OglParticleRows()
{
    return kParticleRows;
}
