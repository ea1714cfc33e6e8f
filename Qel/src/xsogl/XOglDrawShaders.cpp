// Shaders that draw without programs: attributes and texture stages go through the render-state
// manager (which sends only what differs from what it applied), units through the state cache.
// A shader that leaves texture-unit state the next one must not inherit installs a post-shape
// callback, which runs once after the shape's geometry.
//
// The debug colourings exchange handlers in the action's own dispatch table: a binding of the
// action replaces the class's for as long as it is there, so removing it restores the normal look.
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlFunctions.h"

#include "XS/XCubeTextureMap.h"
#include "XS/XCustomShaders.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XShader.h"
#include "XS/XSlShader.h"
#include "XS/XStateManager.h"
#include "XS/XTexFont.h"
#include "XS/XTextureMap.h"

#include "XCtr/XActionDispatchTable.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <vector>

namespace {

// The attributes of a shader that keeps them as an array of references.
template <class Shader>
void ShApplyAttributes(XOglDrawAction* pDraw, const Shader* pShader)
{
    static std::vector<XAttribute*> s_attributes;
    s_attributes.clear();
    for (uint32_t n = 0; n < pShader->GetAttributeCount(); ++n)
        if (XAttribute* pAttribute = pShader->GetAttribute(n)) s_attributes.push_back(pAttribute);
    if (XStateManager* pStates = pDraw->GetRenderStateManager())
        pStates->ApplyAttributes(s_attributes.data(), static_cast<uint32_t>(s_attributes.size()));
}

void ShApplyStage(XOglDrawAction* pDraw, uint32_t uUnit, XContainer* pStage)
{
    XStateManager* pStates = pDraw->GetRenderStateManager();
    if (!pStates) return;
    if (pStage)
        pStates->ApplyStage(uUnit, pStage);
    else
        pStates->ApplyDefaultStage(uUnit);
}

// A two-unit shader's stage; a missing one is reported and skipped.
bool ShCheckStage(XOglDrawAction* pDraw, const XTextureStage* pStage, const char* pszCondition)
{
    if (pStage) return true;
    if (pDraw->FirstReport(XOglDrawAction::kReportMissingStage)) QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return false;
}

bool ShHasTwoUnits()
{
    return g_pApiState && g_pApiState->m_uImageUnitCount >= 2;
}

void ShClearMultiFlag(XOglDrawAction* pDraw)
{
    pDraw->SetFlags(pDraw->GetFlags() & ~XOglDrawAction::kFlagMultiTextureStage);
}

// The texture combiner of the active unit: mode, combine function and up to three sources with
// their operands (a source of 0 is left as it is).
void ShCombiner(GLint nMode, GLint nCombine, GLint nSource0, GLint nOperand0, GLint nSource1, GLint nOperand1,
                GLint nSource2 = 0, GLint nOperand2 = 0)
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, nMode);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, nCombine);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, nSource0);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, nOperand0);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, nSource1);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, nOperand1);
    if (nSource2) {
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, nSource2);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, nOperand2);
    }
}

void ShDefaultCombiner()
{
    ShCombiner(GL_MODULATE, GL_MODULATE, GL_TEXTURE, GL_SRC_COLOR, GL_PREVIOUS, GL_SRC_COLOR);
}

void ShResetCombiners()
{
    xglActiveTexture(1);
    ShDefaultCombiner();
    xglActiveTexture(0);
    ShDefaultCombiner();
    port::gl::Gl().glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
    port::gl::Gl().glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
}

void RestoreCombiners(XOglDrawAction* pDraw, XShader*)
{
    ShResetCombiners();
    pDraw->SetFlags(pDraw->GetFlags() & ~(XOglDrawAction::kFlagMultiTextureStage | XOglDrawAction::kFlagMultiTexCoordSet));
}

void RestoreCubeReflection(XOglDrawAction* pDraw, XShader*)
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    xglActiveTexture(1);
    gl.glMatrixMode(GL_TEXTURE);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glDisable(GL_TEXTURE_GEN_S);
    gl.glDisable(GL_TEXTURE_GEN_T);
    gl.glDisable(GL_TEXTURE_GEN_R);
    ShResetCombiners();
    ShClearMultiFlag(pDraw);
}

void RestoreCloudMatrix(XOglDrawAction*, XShader*)
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    gl.glMatrixMode(GL_TEXTURE);
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
}

void RestoreEnvironmentMap(XOglDrawAction*, XShader*)
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    xglActiveTexture(1);
    gl.glDisable(GL_TEXTURE_GEN_S);
    gl.glDisable(GL_TEXTURE_GEN_T);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    xglActiveTexture(0);
}

HRESULT ShLeaveProgrammable(XOglDrawAction* pDraw)
{
    if (pDraw->GetCurrentPsInstance()) pDraw->ResetProgrammableState();
    return S_OK;
}

HRESULT ShMultiTexFont(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pFont = static_cast<XMultiTexFont*>(pContainer);
    pDraw->SetCurrentFont(pFont);
    ShClearMultiFlag(pDraw);
    ShLeaveProgrammable(pDraw);
    xglSetUsedUnitCount(1);
    ShApplyAttributes(pDraw, pFont);
    // A page the font does not have binds the default stage.
    const uint32_t uPage = pDraw->GetCurrentPageIndex();
    XMultiTexFontPage* pPage = uPage < pFont->GetPageCount() ? pFont->GetPage(uPage) : nullptr;
    if (!pPage && pDraw->FirstReport(XOglDrawAction::kReportFontPage))
        QELASSERT(pPage && "A glyph page the font does not have draws with the default stage");
    ShApplyStage(pDraw, 0, pPage ? pPage->GetTexture() : nullptr);
    return S_OK;
}

HRESULT ShLightmap(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pShader = static_cast<XLightmapShader*>(pContainer);
    pDraw->SetPostShapeCallback(&RestoreCombiners);
    ShApplyAttributes(pDraw, pShader);
    const bool bDiffuse = ShCheckStage(pDraw, pShader->GetDiffuse(), "pShader->GetDiffuse() != 0");
    const bool bLightmap = ShCheckStage(pDraw, pShader->GetLightmap(), "pShader->GetLightmap() != 0");
    if (!ShHasTwoUnits()) return S_OK;
    pDraw->SetFlags(pDraw->GetFlags() | XOglDrawAction::kFlagMultiTextureStage);
    xglSetUsedUnitCount(2);
    xglActiveTexture(0);
    xglEnableTexture(GL_TEXTURE_2D);
    if (bDiffuse) ShApplyStage(pDraw, 0, pShader->GetDiffuse());
    ShCombiner(GL_COMBINE, GL_MODULATE, GL_TEXTURE0, GL_SRC_COLOR, GL_TEXTURE1, GL_SRC_COLOR);
    xglActiveTexture(1);
    if (bLightmap) ShApplyStage(pDraw, 1, pShader->GetLightmap());
    xglEnableTexture(GL_TEXTURE_2D);
    ShCombiner(GL_COMBINE, GL_MODULATE, GL_PREVIOUS, GL_SRC_COLOR, GL_PRIMARY_COLOR, GL_SRC_COLOR);
    return S_OK;
}

// Cube reflections come in eye space; the model-view's rotation, transposed, turns them back
// into world space.
void ShPushCubeReflectionMatrix()
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    XMatrix4f m;
    gl.glGetFloatv(GL_MODELVIEW_MATRIX, &m.m[0][0]);
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    const float fDeterminant = m.Determinant();
    if (fDeterminant != 0.0f && std::isfinite(fDeterminant))
        for (auto& row : m.m)
            for (float& f : row) f /= fDeterminant;
    XMatrix4f transposed;
    XMatrix4f::Transpose(transposed, m);
    gl.glMatrixMode(GL_TEXTURE);
    gl.glPushMatrix();
    gl.glMultMatrixf(&transposed.m[0][0]);
    gl.glMatrixMode(GL_MODELVIEW);
}

}  // namespace

HRESULT DrawMultiTexShader(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pShader = static_cast<XMultiTexShader*>(pContainer);
    XTextureStage* pLayer2 = pShader->GetLayer2();
    const bool bCube = pLayer2 && pLayer2->GetClass()->IsKindOf(&XCubeTextureMap::c_class);
    pDraw->SetPostShapeCallback(bCube ? &RestoreCubeReflection : &RestoreCombiners);
    ShApplyAttributes(pDraw, pShader);
    const bool bLayer1 = ShCheckStage(pDraw, pShader->GetLayer1(), "pShader->GetLayer1() != 0");
    const bool bLayer2 = ShCheckStage(pDraw, pLayer2, "pShader->GetLayer2() != 0");
    if (!ShHasTwoUnits()) return S_OK;
    pDraw->SetFlags(pDraw->GetFlags() | XOglDrawAction::kFlagMultiTextureStage);
    xglSetUsedUnitCount(2);
    xglActiveTexture(0);
    xglEnableTexture(GL_TEXTURE_2D);
    if (bLayer1) ShApplyStage(pDraw, 0, pShader->GetLayer1());
    // Layer 1 x (1 - a) + layer 2 x a, a from layer 1 (cube) or the vertex colour.
    ShCombiner(GL_COMBINE, GL_INTERPOLATE, GL_TEXTURE0, GL_SRC_COLOR, GL_TEXTURE1, GL_SRC_COLOR,
               bCube ? GL_TEXTURE0 : GL_PRIMARY_COLOR, GL_ONE_MINUS_SRC_ALPHA);
    xglActiveTexture(1);
    if (bLayer2) ShApplyStage(pDraw, 1, pLayer2);
    if (bCube) {
        xglEnableTexture(GL_TEXTURE_CUBE_MAP);
        ShPushCubeReflectionMatrix();
    } else {
        xglEnableTexture(GL_TEXTURE_2D);
        ShCombiner(GL_COMBINE, GL_MODULATE, GL_PREVIOUS, GL_SRC_COLOR, GL_PRIMARY_COLOR, GL_SRC_COLOR);
    }
    return S_OK;
}

HRESULT DrawSimpleShader(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pShader = static_cast<XSimpleShader*>(pContainer);
    ShClearMultiFlag(pDraw);
    ShLeaveProgrammable(pDraw);
    if (XStateManager* pStates = pDraw->GetRenderStateManager())
        pStates->ApplyAttributes(pShader->GetAttributes(), pShader->GetAttributeCount());
    xglSetUsedUnitCount(1);
    // Only the first stage is drawn.
    XTextureStage* pFirst = pShader->GetTextureStageCount() ? pShader->GetTextureStage(0) : nullptr;
    xglActiveTexture(0);
    ShApplyStage(pDraw, 0, pFirst);
    if (!pFirst) xglDisableTextures();
    xglApplyTextureTargets(0);
    return S_OK;
}

namespace {

HRESULT ShCloud(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pShader = static_cast<XCloudShader*>(pContainer);
    pDraw->SetPostShapeCallback(&RestoreCloudMatrix);
    ShApplyAttributes(pDraw, pShader);
    XTextureMap* pBase = pShader->GetBaseTexture();
    if (!pBase) {
        ShApplyStage(pDraw, 0, nullptr);
        return S_OK;
    }
    const port::gl::GlFunctions& gl = port::gl::Gl();
    GLint nMatrixMode = GL_MODELVIEW;
    gl.glGetIntegerv(GL_MATRIX_MODE, &nMatrixMode);
    gl.glMatrixMode(GL_TEXTURE);
    gl.glLoadIdentity();
    gl.glTranslatef(pShader->GetBaseOffsetU(), pShader->GetBaseOffsetV(), 0.0f);
    ShApplyStage(pDraw, 0, pBase);
    gl.glMatrixMode(static_cast<GLenum>(nMatrixMode));
    return S_OK;
}

HRESULT ShEnvironmentMap(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pShader = static_cast<XEnvironmentMapShader*>(pContainer);
    XTextureMap* pReflection = pShader->GetReflectionTexture();
    if (pReflection && !pReflection->GetClass()->IsKindOf(&XOglTextureMap::c_class)) {
        QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
        pReflection = nullptr;
    }
    const port::gl::GlFunctions& gl = port::gl::Gl();
    ShApplyAttributes(pDraw, pShader);
    pDraw->SetFlags(pDraw->GetFlags() | XOglDrawAction::kFlagMultiTextureStage);
    xglSetUsedUnitCount(2);
    xglActiveTexture(0);
    xglEnableTexture(GL_TEXTURE_2D);
    ShApplyStage(pDraw, 0, pShader->GetBaseTexture());
    xglApplyTextureTargets(0);
    xglActiveTexture(1);
    xglEnableTexture(GL_TEXTURE_2D);
    ShApplyStage(pDraw, 1, pReflection);
    xglApplyTextureTargets(1);
    switch (pShader->GetBlendType()) {
    case kOglBlendReplace: gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); break;
    case kOglBlendModulate: gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); break;
    case kOglBlendDecal: gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); break;
    case kOglBlendAdd: gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD); break;
    default: QelAssertFailed(__FILE__, __LINE__, "false"); break;
    }
    gl.glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    gl.glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    gl.glEnable(GL_TEXTURE_GEN_S);
    gl.glEnable(GL_TEXTURE_GEN_T);
    pDraw->SetPostShapeCallback(&RestoreEnvironmentMap);
    xglActiveTexture(0);
    ShClearMultiFlag(pDraw);
    return S_OK;
}

HRESULT ShNothing(XActionBase*, XContainer*)
{
    return S_OK;
}

// The frame buffer as a texture: one name for the program, captured and then cleared, so the
// stage is drawn first in its pass.
GLuint g_uScreenCopyTexture = 0;

HRESULT ShScreenCopy(XActionBase*, XContainer*)
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    if (g_uScreenCopyTexture == 0) {
        gl.glGenTextures(1, &g_uScreenCopyTexture);
        gl.glBindTexture(GL_TEXTURE_2D, g_uScreenCopyTexture);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else {
        gl.glBindTexture(GL_TEXTURE_2D, g_uScreenCopyTexture);
    }
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    XOglDrawAction::GetScreenCopySize(&uWidth, &uHeight);
    gl.glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 512, uWidth <= 480 ? 256 : 512, 0);
    xglEnableTexture(GL_TEXTURE_2D);
    gl.glViewport(0, 0, static_cast<GLsizei>(uWidth), static_cast<GLsizei>(uHeight));
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return S_OK;
}

// Debug colouring: the flat shader of a key, drawn with the simple shader's handler.
void ShDrawReplacement(XActionBase* pAction, uint32_t uKey)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    QelPtr<XSimpleShader> pFlat = pDraw->GetReplacementShader(pDraw->AssignReplacementIndex(uKey));
    if (pFlat) DrawSimpleShader(pAction, pFlat);
}

uint32_t ShAddressKey(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

HRESULT ShMaterialColour(XActionBase* pAction, XContainer* pContainer)
{
    ShDrawReplacement(pAction, ShAddressKey(pContainer));
    return S_OK;
}

HRESULT ShBatchColour(XActionBase* pAction, XContainer* pContainer)
{
    ShDrawReplacement(pAction, OglDrawAction(pAction)->GetBatchKey() + ShAddressKey(pContainer));
    return DrawIndexedTriangleSet(pAction, pContainer);
}

// Binds (or takes back) the action's own handler for a class.
void ShExchange(XOglDrawAction* pDraw, XContainerClass* pClass, QelActionMethod_t pfnMethod, bool bOn)
{
    IXActionDispatchTable* pTable = pDraw->GetDispatchTable();
    if (!pTable) return;
    if (bOn)
        pTable->AddMethod(pClass, pfnMethod, kActionBind_ClassOnly);
    else
        pTable->RemoveMethod(pClass, pfnMethod);
}

const XActionMethodBinding kShaderRows[] = {
    {&CLSID_XSimpleShader, &DrawSimpleShader, kActionBindIndex_Own, 0},
    {&CLSID_XMultiTexShader, &DrawMultiTexShader, kActionBindIndex_Own, 0},
    {&CLSID_XSlShaderInstance, &ShNothing, kActionBindIndex_Own, 0},
    {&CLSID_XLightmapShader, &ShLightmap, kActionBindIndex_Own, 0},
    {&CLSID_XEnvironmentMapShader, &ShEnvironmentMap, kActionBindIndex_Own, 0},
    {&CLSID_XCloudShader, &ShCloud, kActionBindIndex_Own, 0},
    {&CLSID_XMultiTexFont, &ShMultiTexFont, kActionBindIndex_Own, 0},
    {&CLSID_XScreenCopy, &ShScreenCopy, kActionBindIndex_Own, 0},
};

}  // namespace

std::span<const XActionMethodBinding> OglShaderRows()
{
    return kShaderRows;
}

void XOglDrawAction::SetMaterialColouring(bool bOn)
{
    if (bOn == m_bMaterialColouring) return;
    m_bMaterialColouring = bOn;
    ShExchange(this, &XSimpleShader::c_class, &ShMaterialColour, bOn);
    ShExchange(this, &XMultiTexShader::c_class, &ShMaterialColour, bOn);
}

void XOglDrawAction::SetBatchColouring(bool bOn)
{
    if (bOn == m_bBatchColouring) return;
    m_bBatchColouring = bOn;
    ShExchange(this, &XIndexedTriangleSet::c_class, &ShBatchColour, bOn);
    ShExchange(this, &XMultiTexShader::c_class, &ShNothing, bOn);
    ShExchange(this, &XPsFragProg::c_class, &DrawFlatColourProgram, bOn);
}
