#pragma once
// The OpenGL draw action: the draw action template over IXOglDrawAction, keeping only a context
// that answers IXOglRenderContext. Its class record derives from XDrawAction's, so the generic
// bindings (matrix entries, proxies, uniforms) are inherited. World x view reaches GL through
// glLoadMatrixf in the modelview mode the render context keeps.
//
// Every traversal starts from the default texture stage on every image unit and with the
// cull-face record forgotten. The stream buffer is scratch memory for the handlers' vertex
// arrays, allocated at the first traversal and kept: allocations are 16-byte rounded pointer
// bumps, handed back all at once by resetting the fill offset.
//
// Render thread only, with the render context current.

#include "xsogl/IXOglDrawAction.h"
#include "xsogl/IXOglRenderContext.h"

#include "XS/XDrawAction.h"

#include <cstdint>
#include <memory>

class XOglDrawAction : public IXDrawActionImpl<IXOglDrawAction, IXOglRenderContext, IID_IXOglRenderContext>
{
    XACTION_DECLARE_CLASS()

public:
    static constexpr uint32_t kDefaultStreamBufferSize = 0x20000;

    QEL_BEGIN_INTERFACE_MAP(XOglDrawAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXDrawAction)
        QEL_INTERFACE_ENTRY(IXOglDrawAction)
    QEL_END_INTERFACE_MAP()

    XOglDrawAction();

    HRESULT BeginApply(XContainer* pRoot) override;
    HRESULT EndApply(XContainer* pRoot) override;
    HRESULT ApplyMatrices() override;

    HRESULT SetStreamBufferSize(uint32_t uBytes) override;
    uint32_t GetPrimitiveCount() override { return m_uPrimitiveCount; }
    uint32_t GetTriangleCount() override { return m_uTriangleCount; }
    uint32_t GetIndexedDrawCount() override { return m_uIndexedDrawCount; }

    // Scratch memory from the stream buffer, 16-byte aligned relative to its start. An allocation
    // that reaches the buffer's end is reported; one that would pass it answers null.
    void* AllocStreamBuffer(uint32_t uBytes);
    void ResetStreamBuffer() { m_uStreamFillOffset = 0; }
    uint32_t GetStreamBufferSize() const { return m_uStreamBufferSize; }

    void AddPrimitives(uint32_t uCount) { m_uPrimitiveCount += uCount; }
    void AddTriangles(uint32_t uCount) { m_uTriangleCount += uCount; }
    void CountIndexedDraw() { ++m_uRunningIndexedDrawCount; }

protected:
    ~XOglDrawAction() override = default;

private:
    std::unique_ptr<uint8_t[]> m_pStreamBuffer;
    uint32_t m_uStreamBufferSize;
    uint32_t m_uStreamFillOffset;
    uint32_t m_uPrimitiveCount;
    uint32_t m_uTriangleCount;
    uint32_t m_uIndexedDrawCount;
    uint32_t m_uRunningIndexedDrawCount;
};
