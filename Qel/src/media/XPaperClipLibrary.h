#pragma once
// The flip-book data of one mesh, a scene node: after the node's own four fields it carries a
// library name of its own (so two fields are called Name; GetName answers the node's), the
// shader of the shape the flip-book instance builds, the axis the sprites face, its build state,
// the counts of nodes, texture frames and clips, seconds per frame, the atlas placement of each
// texture frame (u offset, v offset, u scale, v scale), its sprites and its clips.

#include "media/XPaperClip.h"
#include "media/XPaperNode.h"

#include "XS/IXAnimation.h"
#include "XS/XNode.h"
#include "XS/XShader.h"

#include "XMath/XCoord.h"

inline constexpr GUID CLSID_XPaperClipLibrary = QelMakeGuid("{1E293883-450C-4F3E-8C72-3EB56238D357}");

enum PaperAxis : uint32_t
{
    kPaperAxis_Invalid = 0,
    kPaperAxis_X = 1,  // sprites lie in the Y-Z plane
    kPaperAxis_Z = 2,  // sprites lie in the X-Y plane
};

enum PaperClipLibraryStatus : uint32_t
{
    kPaperLib_Invalid = 0,
    kPaperLib_NodesComplete = 1,
    kPaperLib_Complete = 2,
};

class XPaperClipLibrary : public XNode, public IXPaperClipLibrary
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPaperClipLibrary(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    QEL_BEGIN_INTERFACE_MAP(XPaperClipLibrary)
        QEL_INTERFACE_ENTRY(IXSerializable)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXPaperClipLibrary)
    QEL_END_INTERFACE_MAP()

    uint32_t AddRef() override { return XNode::AddRef(); }
    uint32_t Release() override { return XNode::Release(); }

    const XString& GetLibraryName() const { return m_LibraryName; }
    void SetLibraryName(const XString& name) { m_LibraryName = name; }
    XSimpleShader* GetShader() const { return static_cast<XSimpleShader*>(m_Shader); }
    void SetShader(XSimpleShader* pShader);
    uint32_t GetAxis() const { return m_Axis; }
    void SetAxis(uint32_t e) { m_Axis = e; }
    uint32_t GetStatus() const override { return m_Status; }
    void SetStatus(uint32_t e) { m_Status = e; }
    uint32_t GetNumNodes() const { return m_NumNodes; }
    void SetNumNodes(uint32_t u) { m_NumNodes = u; }
    uint32_t GetNumTexFrames() const { return m_NumTexFrames; }
    void SetNumTexFrames(uint32_t u) { m_NumTexFrames = u; }
    uint32_t GetNumPaperClips() const { return m_NumPaperClips; }
    void SetNumPaperClips(uint32_t u) { m_NumPaperClips = u; }
    float GetFrameTimeLength() const override { return m_FrameTimeLength; }
    void SetFrameTimeLength(float f) { m_FrameTimeLength = f; }

    uint32_t GetFrameUVCount() const { return m_FrameUVs->GetCount(); }
    const XCoord4f* GetFrameUVs() const;
    XCoord4f* EditFrameUVs(uint32_t nCount);

    // Null beyond the lists, with a report; entries read from files may be null.
    uint32_t GetPaperNodeCount() const { return m_PaperNodes->GetCount(); }
    XPaperNode* GetPaperNode(uint32_t n) const;
    void AppendPaperNode(XPaperNode* pNode);
    uint32_t GetPaperClipCount() const override { return m_PaperClips->GetCount(); }
    XPaperClip* GetPaperClip(uint32_t n) const;
    // "" and 0 for an index beyond the clips or a null entry, without a report.
    const char* GetPaperClipName(uint32_t n) const override;
    uint32_t GetPaperClipFrameCount(uint32_t n) const override;
    void AppendPaperClip(XPaperClip* pClip);

protected:
    ~XPaperClipLibrary() override;

    XString m_LibraryName;
    XContainer* m_Shader;
    uint32_t m_Axis;
    uint32_t m_Status;
    uint32_t m_NumNodes;
    uint32_t m_NumTexFrames;
    uint32_t m_NumPaperClips;
    float m_FrameTimeLength;
    QelArray* m_FrameUVs;
    QelArray* m_PaperNodes;
    QelArray* m_PaperClips;

private:
    static const XFieldRecord c_fields[];
};
