#pragma once
// One sprite of a flip-book library: its name, the texture frame it was authored with, and its
// rest-pose triangles (three positions each) with their texture coordinates within one frame.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include "XMath/XCoord.h"
#include "XMath/XVector3.h"

inline constexpr GUID CLSID_XPaperNode = QelMakeGuid("{EE4439B8-E0AA-435E-A44A-D2767E6C9354}");

class XPaperNode : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPaperNode(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    uint8_t GetTextureFrameID() const { return m_TextureFrameID; }
    void SetTextureFrameID(uint8_t u) { m_TextureFrameID = u; }

    uint32_t GetPositionCount() const { return m_Positions->GetCount(); }
    const XVector3f* GetPositions() const;
    XVector3f* EditPositions(uint32_t nCount);
    uint32_t GetUVCount() const { return m_UVs->GetCount(); }
    const XCoord2f* GetUVs() const;
    XCoord2f* EditUVs(uint32_t nCount);

protected:
    ~XPaperNode() override;

    XString m_Name;
    uint8_t m_TextureFrameID;
    QelArray* m_Positions;
    QelArray* m_UVs;

private:
    static const XFieldRecord c_fields[];
};
