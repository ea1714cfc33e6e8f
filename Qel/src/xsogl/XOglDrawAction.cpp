#include "xsogl/XOglDrawAction.h"

#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlFunctions.h"

#include "XS/StdActionMethods.h"
#include "XS/XGeometry.h"
#include "XS/XGroup.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSkinShape.h"
#include "XS/XStateManager.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"

#include <cstdint>

XACTION_IMPLEMENT_CLASS(XOglDrawAction, XDrawAction, &CLSID_XOglDrawAction);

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
      m_uBatchKey(0)
{
    BindRenderStateManager(this);
}

HRESULT XOglDrawAction::BeginApply(XContainer*)
{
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
        m_pStateManager->InvalidateAttribute(XCullFace::c_class.GetClassIndex());
    }
    return S_OK;
}

HRESULT XOglDrawAction::EndApply(XContainer*)
{
    m_uIndexedDrawCount = m_uRunningIndexedDrawCount;
    return S_OK;
}

HRESULT XOglDrawAction::ApplyMatrices()
{
    port::gl::Gl().glLoadMatrixf(&GetWorldViewMatrix().m[0][0]);
    return S_OK;
}

HRESULT XOglDrawAction::SetStreamBufferSize(uint32_t uBytes)
{
    // The buffer is never reallocated: its size is fixed once it exists.
    if (!m_pStreamBuffer) m_uStreamBufferSize = uBytes;
    return S_OK;
}

void* XOglDrawAction::AllocStreamBuffer(uint32_t uBytes)
{
    if (!m_pStreamBuffer)
    {
        QELASSERT(m_pStreamBuffer && "m_bStreamBufferInitialized");
        return nullptr;
    }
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

namespace {

XOglDrawAction* OglAction(XActionBase* pAction)
{
    return static_cast<XOglDrawAction*>(static_cast<XDrawActionBase*>(pAction));
}

}  // namespace

HRESULT XOglDrawAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglAction(pAction);
    XShape* pShape = static_cast<XShape*>(pContainer);
    pDraw->FlushMatrices();
    HRESULT hr = S_OK;
    if (XShader* pShader = pShape->GetShader()) hr = Dispatch(pAction, pShader);
    if (XGeometry* pGeometry = pShape->GetGeometry()) hr = Dispatch(pAction, pGeometry);
    if (PostShapeCallback pfnCallback = pDraw->m_pfnPostShapeCallback)
    {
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
    pDraw->m_uBatchKey = uOuterKey + static_cast<uint32_t>(uCore);
    const HRESULT hr = StdGroupMethod(pAction, pContainer);
    pDraw->m_uBatchKey = uOuterKey;
    return hr;
}

HRESULT XOglDrawAction::SkinShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglAction(pAction);
    XSkinShape* pSkin = static_cast<XSkinShape*>(pContainer);
    pDraw->m_pCurrentBones = pSkin->GetBones();
    pDraw->m_uBoneCount = pSkin->GetBoneCount();
    const HRESULT hr = ShapeMethod(pAction, pContainer);
    pDraw->m_pCurrentBones = nullptr;
    return hr;
}

void RegisterOglDrawActionMethods()
{
    // The generic font method and the matrix entries are XDrawAction's, inherited.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XShape, &XOglDrawAction::ShapeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XGroup, &XOglDrawAction::GroupMethod, kActionBindIndex_Own, 0},
        {&CLSID_XSkinShape, &XOglDrawAction::SkinShapeMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    static XActionMethodList s_methods(&CLSID_XOglDrawAction, "XOglDrawAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
