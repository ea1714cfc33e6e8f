/*
 * Runs the OpenGL draw traversal: BeginApply resets counters, texture stages and colouring marks,
 * the shape, group and skin handlers then run for the visited containers, and EndApply publishes
 * the indexed draw count and drops the colouring keys not seen. The handlers share their state
 * through members of the action, such as the current bones, the batch key and a one-shot callback.
 * Calls that change GL directly also invalidate the matching record of the state manager, so that
 * the next attribute is sent again. The table of handlers is joined from several row lists and
 * registered at the end.
 */
#include "xsogl/XOglDrawAction.h"

#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlFunctions.h"

#include "XS/StdActionMethods.h"
#include "XS/XImage.h"
#include "XS/XRenderCanvas.h"
#include "XS/XTextureMap.h"
#include "XS/XGeometry.h"
#include "XS/XGroup.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSkinShape.h"
#include "XS/XStateManager.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <iterator>
#include <vector>
#include <cstdint>

XACTION_IMPLEMENT_CLASS(XOglDrawAction, XDrawAction, &CLSID_XOglDrawAction);

namespace {

// Held per process and not per action, so a size set through one action is seen by all of them.
uint32_t g_uScreenCopyWidth = 0;
uint32_t g_uScreenCopyHeight = 0;

}  // namespace

HRESULT XOglDrawAction::SetScreenCopySize(uint32_t uWidth, uint32_t uHeight)
{
    g_uScreenCopyWidth = uWidth;
    g_uScreenCopyHeight = uHeight;
    return S_OK;
}

void XOglDrawAction::GetScreenCopySize(uint32_t* puWidth, uint32_t* puHeight)
{
    if (puWidth) *puWidth = g_uScreenCopyWidth;
    if (puHeight) *puHeight = g_uScreenCopyHeight;
}

XOglDrawAction::XOglDrawAction()
    : IXDrawActionImpl(c_class),
      m_uStreamBufferSize(kDefaultStreamBufferSize),
      m_uStreamFillOffset(0),
      m_uPrimitiveCount(0),
      m_uTriangleCount(0),
      m_uIndexedDrawCount(0),
      m_uRunningIndexedDrawCount(0),
      m_pfnPostShapeCallback(nullptr),
      m_pCurrentBones(nullptr),
      m_uBoneCount(0),
      m_uBatchKey(0),
      m_uNextReplacementIndex(0),
      m_pCurrentPsInstance(nullptr),
      m_pCurrentWeightSet(nullptr),
      m_pIndices(nullptr),
      m_eIndexType(GL_UNSIGNED_SHORT),
      m_nIndexCount(0),
      m_uHighestIndex(0),
      m_uTextureWidth(0),
      m_uTextureHeight(0),
      m_uReported(0),
      m_nVertexCount(0),
      m_nTextureParameterCount(0),
      m_uCurrentVertexProgram(0),
      m_uCurrentFragmentProgram(0),
      m_uFlags(0),
      m_bWireframe(false),
      m_bCullingDisabled(false),
      m_bReportedShadowWithoutDepth(false),
      m_bMaterialColouring(false),
      m_bBatchColouring(false)
{
    BindRenderStateManager(this);
}

HRESULT XOglDrawAction::BeginApply(XContainer*)
{
    // Without a current context the count is 0, and the stage loop below resets nothing.
    const uint32_t nUnits = g_pApiState ? g_pApiState->m_uImageUnitCount : 0;
    if (m_pStateManager) m_pStateManager->SetStageCount(nUnits);
    m_uPrimitiveCount = 0;
    m_uTriangleCount = 0;
    m_uCurrentPageIndex = 0;
    m_uRunningIndexedDrawCount = 0;
    m_pfnPostShapeCallback = nullptr;
    m_uBatchKey = 0;
    if (!m_pStreamBuffer) m_pStreamBuffer = std::make_unique<uint8_t[]>(m_uStreamBufferSize);
    if (m_pStateManager)
    {
        for (uint32_t n = 0; n < nUnits; ++n) m_pStateManager->ApplyDefaultStage(n);
        // The next cull-face attribute reaches GL again, whatever the last traversal left.
        m_pStateManager->InvalidateAttribute(XCullFace::c_class);
    }
    // First half of a mark and sweep: AssignReplacementIndex sets the mark again for a key it
    // meets, and EndApply erases the keys still unmarked.
    for (ReplacementKey& key : m_Keys) key.bUsed = false;
    return S_OK;
}

HRESULT XOglDrawAction::EndApply(XContainer*)
{
    std::erase_if(m_Keys, [](const ReplacementKey& key) { return !key.bUsed; });
    // The count is published only here, so during a traversal GetIndexedDrawCount still answers
    // with the last finished one, while the primitive and triangle counts are live.
    m_uIndexedDrawCount = m_uRunningIndexedDrawCount;
    return S_OK;
}

HRESULT XOglDrawAction::ApplyMatrices()
{
    // glLoadMatrixf replaces the matrix of whichever mode is current, so code that switches the
    // matrix mode has to switch back before this runs.
    port::gl::Gl().glLoadMatrixf(&GetWorldViewMatrix().m[0][0]);
    return S_OK;
}

// Has an effect only before the first BeginApply allocates the buffer; a later call changes
// nothing and still answers S_OK.
HRESULT XOglDrawAction::SetStreamBufferSize(uint32_t uBytes)
{
    // The buffer is never reallocated: its size is fixed once it exists.
    if (!m_pStreamBuffer) m_uStreamBufferSize = uBytes;
    return S_OK;
}

// Gives null until the first BeginApply has made the buffer. The memory belongs to the action and
// is handed out again after ResetStreamBuffer, so callers neither free it nor keep it past that
// point.
void* XOglDrawAction::AllocStreamBuffer(uint32_t uBytes)
{
    if (!m_pStreamBuffer)
    {
        QELASSERT(m_pStreamBuffer && "m_bStreamBufferInitialized");
        return nullptr;
    }
    // Rounds the request up to 16 bytes: at offset 32, a request for 20 bytes takes 32 and ends at
    // 64. The sum is made in 64 bits so that a huge request cannot wrap round to a small end and
    // pass the check below.
    const uint64_t uEnd = uint64_t{m_uStreamFillOffset} + ((uint64_t{uBytes} + 15) & ~uint64_t{15});
    if (uEnd >= m_uStreamBufferSize)
    {
        QELASSERT(uEnd < m_uStreamBufferSize && "m_nStreamBufferBaseOffset < m_nStreamBufferSize");
        // Past the end the caller would write outside the buffer.
        if (uEnd > m_uStreamBufferSize) return nullptr;
    }
    void* pResult = m_pStreamBuffer.get() + m_uStreamFillOffset;
    m_uStreamFillOffset = static_cast<uint32_t>(uEnd);
    return pResult;
}

HRESULT XOglDrawAction::SetShadowPass(bool bShadowPass)
{
    // The base records the flag first, so it is stored even when no depth map is found. Turning
    // the pass off touches no GL state.
    XDrawActionBase::SetShadowPass(bShadowPass);
    if (!bShadowPass) return S_OK;
    IXRenderContext* pContext = GetRenderContext();
    XRenderCanvas* pCanvas = pContext ? pContext->GetCanvas() : nullptr;
    XTextureMap* pDepth = pCanvas ? static_cast<XTextureMap*>(pCanvas->GetDepthBuffer()) : nullptr;
    if (!pDepth)
    {
        // The pass still draws; only the passes sampling its depth lose the comparison.
        if (!m_bReportedShadowWithoutDepth) QELASSERT(pDepth && "A shadow pass needs a canvas with a depth map");
        m_bReportedShadowWithoutDepth = true;
        return S_OK;
    }
    pDepth->SetMagFilter(kFilterModeLinear);
    pDepth->SetMinFilter(kFilterModeLinear);
    const port::gl::GlFunctions& gl = port::gl::Gl();
    gl.glBindTexture(GL_TEXTURE_2D, pDepth->GetApiHandle());
    // Texture parameters belong to the texture object, so the compare mode and filters outlast the
    // unbind below and apply when a later pass samples this map.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return S_OK;
}

HRESULT XOglDrawAction::SetWireframe(bool bWireframe)
{
    m_bWireframe = bWireframe;
    port::gl::Gl().glPolygonMode(GL_FRONT_AND_BACK, bWireframe ? GL_LINE : GL_FILL);
    // The polygon mode was set behind the state manager; with its record forgotten, the next
    // fill-mode attribute is sent even if it equals the last one.
    if (m_pStateManager) m_pStateManager->InvalidateAttribute(XFillMode::c_class);
    return S_OK;
}

HRESULT XOglDrawAction::SetCullingDisabled(bool bDisabled)
{
    m_bCullingDisabled = bDisabled;
    if (bDisabled)
        port::gl::Gl().glDisable(GL_CULL_FACE);
    else
        port::gl::Gl().glEnable(GL_CULL_FACE);
    if (m_pStateManager) m_pStateManager->InvalidateAttribute(XCullFace::c_class);
    return S_OK;
}

HRESULT XOglDrawAction::ResetProgrammableState()
{
    m_pCurrentPsInstance = nullptr;
    if (IXOglRenderContext* pContext = GetContext())
    {
        pContext->DisableVertexProfile();
        pContext->DisableFragmentProfile();
    }
    xglClientActiveTexture(0);
    // The programmable path changed the client-active unit behind the cache.
    port::gl::Gl().glClientActiveTexture(GL_TEXTURE0);
    const uint32_t nUnits = g_pApiState ? g_pApiState->m_uImageUnitCount : 0;
    if (m_pStateManager)
        for (uint32_t n = 0; n < nUnits; ++n) m_pStateManager->ApplyDefaultStage(n);
    for (GLenum eArray : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY}) xglResetClientState(eArray);
    xglApplyTextureTargets(0);
    return S_OK;
}

// Finds the key by linear search or gives it the next index. After 124 the counter returns to 0
// without looking at which indices are in use, so with more than 125 live keys two of them share a
// colour.
uint32_t XOglDrawAction::AssignReplacementIndex(uint32_t uKey)
{
    auto it = std::find_if(m_Keys.begin(), m_Keys.end(), [uKey](const ReplacementKey& key) { return key.uKey == uKey; });
    if (it != m_Keys.end())
    {
        it->bUsed = true;
        return it->uIndex;
    }
    const uint32_t uIndex = m_uNextReplacementIndex;
    m_Keys.push_front({uKey, uIndex, true});
    m_uNextReplacementIndex = (uIndex + 1) % kNumReplacementShaders;
    return uIndex;
}

// Reads the index as three base-5 digits, red lowest: 37 is 2 + 2*5 + 1*25 and gives 153, 153,
// 102. Blue is not reduced modulo 5, so it fits a byte only for indices below 125; index 124 gives
// white.
std::array<uint8_t, 4> XOglDrawAction::GetReplacementColour(uint32_t uIndex)
{
    // Five steps of 51 per component, none of them black.
    return {static_cast<uint8_t>(51 * (1 + uIndex % 5)), static_cast<uint8_t>(51 * (1 + (uIndex / 5) % 5)),
            static_cast<uint8_t>(51 * (1 + uIndex / 25)), 255};
}

namespace {

template <class T>
QelPtr<T> NewContainer()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    // The casts are unchecked: T must derive from IXSerializable, and the class registered under
    // its GUID must really create a T.
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// A 1 x 1 colour texture lit by a white ambient light.
QelPtr<XSimpleShader> BuildReplacementShader(const std::array<uint8_t, 4>& colour)
{
    QelPtr<XImage> image = NewContainer<XImage>();
    QelPtr<XOglTextureMap> map = NewContainer<XOglTextureMap>();
    QelPtr<XLightingEnable> lighting = NewContainer<XLightingEnable>();
    QelPtr<XSimpleShader> shader = NewContainer<XSimpleShader>();
    if (!image || !map || !lighting || !shader) return nullptr;
    image->SetWidth(1);
    image->SetHeight(1);
    image->SetFormat(kImageFormat_R8G8B8);
    if (XFAILED(image->Allocate())) return nullptr;
    uint32_t nBytes = 0;
    image->GetData(&nBytes);
    // The bound keeps the copy inside the pixel data; a three-byte pixel takes red, green and blue
    // and leaves the alpha out.
    std::copy_n(colour.begin(), std::min<size_t>(nBytes, colour.size()), image->GetWritableData());
    map->SetTexture(image);
    lighting->SetEnable(true);
    lighting->SetAmbientColor(XColor4f{1.0f, 1.0f, 1.0f, 1.0f});
    lighting->SetChanged();
    shader->AppendTextureStage(map);
    shader->AppendAttribute(lighting);
    return shader;
}

}  // namespace

QelPtr<XSimpleShader> XOglDrawAction::GetReplacementShader(uint32_t uIndex)
{
    if (uIndex >= kNumReplacementShaders)
    {
        QELASSERT(uIndex < kNumReplacementShaders);
        return nullptr;
    }
    QelPtr<XSimpleShader>& shader = m_ReplacementShaders[uIndex];
    // A failed build leaves the slot null, so the next request for this index tries again.
    if (!shader) shader = BuildReplacementShader(GetReplacementColour(uIndex));
    return shader;
}

namespace {

// An unchecked downcast, valid because the handlers using it are registered under this action's
// class.
XOglDrawAction* OglAction(XActionBase* pAction)
{
    return static_cast<XOglDrawAction*>(static_cast<XDrawActionBase*>(pAction));
}

}  // namespace

HRESULT XOglDrawAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglAction(pAction);
    XShape* pShape = static_cast<XShape*>(pContainer);
    // Matrices go first, then the shader's state, then the geometry drawn with it. A shape without
    // a shader still draws its geometry, with the state already set.
    pDraw->FlushMatrices();
    HRESULT hr = S_OK;
    if (XShader* pShader = pShape->GetShader()) hr = Dispatch(pAction, pShader);
    if (XGeometry* pGeometry = pShape->GetGeometry()) hr = Dispatch(pAction, pGeometry);
    if (PostShapeCallback pfnCallback = pDraw->m_pfnPostShapeCallback)
    {
        // Cleared before the call, so the callback runs once and one that it sets itself survives
        // for a later shape.
        pDraw->m_pfnPostShapeCallback = nullptr;
        pfnCallback(pDraw, pShape->GetShader());
    }
    return hr;
}

HRESULT XOglDrawAction::GroupMethod(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglAction(pAction);
    const uint32_t uOuterKey = pDraw->m_uBatchKey;
    const auto uCore = reinterpret_cast<uintptr_t>(static_cast<XGroup*>(pContainer)->GetCore());
    // The address is cut to 32 bits and the sum may wrap, as it serves only to tell batches apart.
    // An outer key of 0x1000 and a core at 0x20 give 0x1020 for the children; restoring the outer
    // key afterwards keeps siblings from adding up.
    pDraw->m_uBatchKey = uOuterKey + static_cast<uint32_t>(uCore);
    const HRESULT hr = StdGroupMethod(pAction, pContainer);
    pDraw->m_uBatchKey = uOuterKey;
    return hr;
}

HRESULT XOglDrawAction::SkinShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglAction(pAction);
    XSkinShape* pSkin = static_cast<XSkinShape*>(pContainer);
    // The bones must be set before ShapeMethod, whose shader and geometry handlers can read them.
    // Only the pointer is cleared afterwards, so code has to test it, not the count, to know
    // whether a skin is being drawn.
    pDraw->m_pCurrentBones = pSkin->GetBones();
    pDraw->m_uBoneCount = pSkin->GetBoneCount();
    const HRESULT hr = ShapeMethod(pAction, pContainer);
    pDraw->m_pCurrentBones = nullptr;
    return hr;
}

void RegisterOglDrawActionMethods()
{
    // The matrix entries are XDrawAction's, inherited; the texture font is bound again after the
    // simple shader it derives from (with the sprites).
    static const XActionMethodBinding s_own[] = {
        {&CLSID_XShape, &XOglDrawAction::ShapeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XGroup, &XOglDrawAction::GroupMethod, kActionBindIndex_Own, 0},
        {&CLSID_XSkinShape, &XOglDrawAction::SkinShapeMethod, kActionBindIndex_Own, 0},
    };
    // The null row marks the end of the table, so it must stay last, after every joined part.
    static const XActionMethodBinding s_end = {nullptr, nullptr, 0, 0};
    static const std::vector<XActionMethodBinding> s_rows = [] {
        std::vector<XActionMethodBinding> rows(std::begin(s_own), std::end(s_own));
        for (auto part : {OglGeometryRows(), OglAttributeRows(), OglShaderRows(), OglTextureRows(), OglSpriteRows(),
                          OglProgrammableRows(), OglParticleRows()})
            rows.insert(rows.end(), part.begin(), part.end());
        rows.push_back(s_end);
        return rows;
    }();
    // The list is given a bare pointer into s_rows. Both are static and the vector is not changed
    // once built, which keeps that pointer valid after this function returns.
    static XActionMethodList s_methods(&CLSID_XOglDrawAction, "XOglDrawAction_Methods", s_rows.data());
    ComponentRegistry::AddPending(&s_methods);
}
