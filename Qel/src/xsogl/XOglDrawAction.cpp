#include "xsogl/XOglDrawAction.h"

#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlFunctions.h"

#include "XS/XRenderAttributes.h"
#include "XS/XStateManager.h"

#include "XBase/QelAssert.h"

XACTION_IMPLEMENT_CLASS(XOglDrawAction, XDrawAction, &CLSID_XOglDrawAction);

XOglDrawAction::XOglDrawAction()
    : IXDrawActionImpl(c_class),
      m_uStreamBufferSize(kDefaultStreamBufferSize),
      m_uStreamFillOffset(0),
      m_uPrimitiveCount(0),
      m_uTriangleCount(0),
      m_uIndexedDrawCount(0),
      m_uRunningIndexedDrawCount(0)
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
