#pragma once
// One flip-book clip: per node, which elements change from frame to frame (0x02 matrix,
// 0x01 translation, 0x04 texture frame) and where they sit in a frame's record; the draw order;
// and FrameData, signed 16-bit words: a rest record of eight words per node (matrix a, b, c, d,
// translation x, y, z in 1/128ths, texture frame), then one record of FrameNodeSize words per
// frame from frame 1 on. The flip-book instance reads the words; the counts come from files.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XPaperClip = QelMakeGuid("{C5BD3A28-4209-4E63-9103-B1AD7BA14FE0}");

class XPaperClip : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    static constexpr uint16_t kElementTranslation = 0x01;
    static constexpr uint16_t kElementMatrix = 0x02;
    static constexpr uint16_t kElementTextureFrame = 0x04;

    explicit XPaperClip(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    uint16_t GetNumFrames() const { return m_NumFrames; }
    void SetNumFrames(uint16_t u) { m_NumFrames = u; }
    uint16_t GetFrameNodeSize() const { return m_FrameNodeSize; }
    void SetFrameNodeSize(uint16_t u) { m_FrameNodeSize = u; }

    uint32_t GetActiveNodeElementCount() const { return m_ActiveNodeElements->GetCount(); }
    const uint16_t* GetActiveNodeElements() const;
    uint16_t* EditActiveNodeElements(uint32_t nCount);
    uint32_t GetNodeOffsetCount() const { return m_NodeOffsets->GetCount(); }
    const uint16_t* GetNodeOffsets() const;
    uint16_t* EditNodeOffsets(uint32_t nCount);
    uint32_t GetNodeOrderCount() const { return m_NodeOrder->GetCount(); }
    const uint8_t* GetNodeOrder() const;
    uint8_t* EditNodeOrder(uint32_t nCount);
    uint32_t GetFrameDataCount() const { return m_FrameData->GetCount(); }
    const int16_t* GetFrameData() const;
    int16_t* EditFrameData(uint32_t nCount);

protected:
    ~XPaperClip() override;

    XString m_Name;
    uint16_t m_NumFrames;
    QelArray* m_ActiveNodeElements;
    QelArray* m_NodeOffsets;
    uint16_t m_FrameNodeSize;
    QelArray* m_NodeOrder;
    QelArray* m_FrameData;

private:
    static const XFieldRecord c_fields[];
};
