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
// Its own handlers ("XOglDrawAction_Methods"): a shape flushes the matrices before its shader and
// geometry and then runs the post-shape callback a shader handler left; a skin shape makes its
// bone list current for the visit; a group adds its core's address to the batch key for the visit,
// so geometry drawn under different cores can be told apart.
//
// Render thread only, with the render context current.

#include "xsogl/IXOglDrawAction.h"
#include "xsogl/IXOglRenderContext.h"

#include "XS/XDrawAction.h"

#include <cstdint>
#include <memory>

class QelArray;
class XShader;

class XOglDrawAction : public IXDrawActionImpl<IXOglDrawAction, IXOglRenderContext, IID_IXOglRenderContext>
{
    XACTION_DECLARE_CLASS()

public:
    static constexpr uint32_t kDefaultStreamBufferSize = 0x20000;
    // Undoes what a shader handler left in GL, once, after the shape's geometry.
    using PostShapeCallback = void (*)(XOglDrawAction* pAction, XShader* pShader);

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

    void SetPostShapeCallback(PostShapeCallback pfnCallback) { m_pfnPostShapeCallback = pfnCallback; }
    PostShapeCallback GetPostShapeCallback() const { return m_pfnPostShapeCallback; }
    // The wrapping sum of the enclosing groups' core addresses.
    uint32_t GetBatchKey() const { return m_uBatchKey; }
    // The bones of the skin shape being drawn (null outside one) and the count last set.
    const QelArray* GetCurrentBones() const { return m_pCurrentBones; }
    uint32_t GetBoneCount() const { return m_uBoneCount; }

protected:
    ~XOglDrawAction() override = default;

private:
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT GroupMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SkinShapeMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterOglDrawActionMethods();

    std::unique_ptr<uint8_t[]> m_pStreamBuffer;
    uint32_t m_uStreamBufferSize;
    uint32_t m_uStreamFillOffset;
    uint32_t m_uPrimitiveCount;
    uint32_t m_uTriangleCount;
    uint32_t m_uIndexedDrawCount;
    uint32_t m_uRunningIndexedDrawCount;
    PostShapeCallback m_pfnPostShapeCallback;
    const QelArray* m_pCurrentBones;
    uint32_t m_uBoneCount;
    uint32_t m_uBatchKey;
};

// Hands "XOglDrawAction_Methods" to the component registry; once, before the engine starts.
void RegisterOglDrawActionMethods();
