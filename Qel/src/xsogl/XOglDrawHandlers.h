#pragma once
// The OpenGL draw action's handlers, one file per subject (geometry, render attributes, textures,
// fixed-function shaders, sprites and glyphs). Each file hands its rows of
// "XOglDrawAction_Methods" to the action's registration, which lists them in an order where a
// base class always comes before the classes derived from it.

#include "XCtr/XActionMethods.h"

#include "port/gl/GL.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <span>

class XActionBase;
class XAttribute;
class XContainer;
class XGeoSet;
class XImage;
class XOglDrawAction;

std::span<const XActionMethodBinding> OglGeometryRows();
std::span<const XActionMethodBinding> OglAttributeRows();
std::span<const XActionMethodBinding> OglTextureRows();
std::span<const XActionMethodBinding> OglShaderRows();
std::span<const XActionMethodBinding> OglSpriteRows();
std::span<const XActionMethodBinding> OglProgrammableRows();
std::span<const XActionMethodBinding> OglParticleRows();

// The action a handler receives.
XOglDrawAction* OglDrawAction(XActionBase* pAction);

// A new, empty primitive set of the non-indexed class that matches the set's class (triangles,
// strips, fans, lines), or null; the geometry de-indexing asks for it.
QelPtr<XGeoSet> CreatePlainPrimitiveSet(XContainer* pSet);

// The fast reciprocal square root of skinned normals and its 128-entry table, which the
// "SkinInvSqrt" module of the "XSOgl" unit builds at start and frees at stop (null before).
void RegisterSkinInvSqrtModule();
const uint8_t* GetSkinInvSqrtTable();
float SkinInvSqrt(float fSquare);

// Uploads every mip level of the image into the texture bound to eTarget (0: GL_TEXTURE_3D or
// GL_TEXTURE_2D by b3D); E_FAIL, uploading nothing, for a format GL is not given.
HRESULT OglUploadImage(XOglDrawAction* pDraw, XImage* pImage, bool b3D, GLenum eTarget);

// The owner-clearing step of texture names: the stage forgets the name only while it holds it.
void ClearTextureStageOwner(XContainer& owner, uint32_t uHandle);

// The step of the 256-entry sine table for an angle: the whole part of radians x 256 / 2 pi,
// wrapped into 0 to 255; 0 for a non-finite angle.
uint32_t SpriteAngleStep(float fRadians);

// The normal handlers that the debug colourings stand in for or draw through.
HRESULT DrawSimpleShader(XActionBase* pAction, XContainer* pContainer);
HRESULT DrawMultiTexShader(XActionBase* pAction, XContainer* pContainer);
HRESULT DrawIndexedTriangleSet(XActionBase* pAction, XContainer* pContainer);
HRESULT DrawPsFragProg(XActionBase* pAction, XContainer* pContainer);
// Batch colouring's stand-in for fragment programs: a process-wide flat-colour program coloured
// with the palette entry of the current programmable shape and batch.
HRESULT DrawFlatColourProgram(XActionBase* pAction, XContainer* pContainer);
void RegisterFlatColourModule();

// The first vertex program of an instance's prototype (a reference stands for its program); null
// when there is none.
class XPsShaderInstance;
class XPsVertProg;
XPsVertProg* FirstVertexProgram(XPsShaderInstance* pInstance);
// Turns off the texture parameters the last programmable instance bound and resets the units.
void ReleasePsTextureParameters(XOglDrawAction* pDraw);
// Whether a vertex stream can be handed to GL: Dimensions 1 to 4, a Format GL takes, and the
// whole elements its Data holds (0 when it cannot).
class XPsVertexDataSet;
uint32_t PsStreamElementCount(const XPsVertexDataSet& set);
// A programmable geometry set made ready to draw: its streams bound to the handles (one per
// stream, 0: not fed) and its index set current. The draw is clamped to what the index set and
// the fed streams hold; nCount 0 draws nothing. bWholeIndexSet draws every index (particle meshes)
// rather than PrimitiveCount primitives.
class XPsGeoSet;
struct PsGeometryDraw
{
    GLenum eMode = GL_TRIANGLES;
    uint32_t nCount = 0;
    uint32_t nPrimitives = 0;
    bool bIndexed = false;
};
PsGeometryDraw PsBindGeometry(XActionBase* pAction, XPsGeoSet* pSet, const uint32_t* pHandles, bool bWholeIndexSet);
void PsIssueDraw(XOglDrawAction* pDraw, const PsGeometryDraw& draw);
void PsUnbindStreams(const uint32_t* pHandles, uint32_t nCount);
