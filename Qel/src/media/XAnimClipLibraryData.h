#pragma once
// The stored form of a clip library: its name, its animated attributes and its clips. The
// run-time library reads and writes this form itself; nothing converts it.

#include "media/XAnimClip.h"
#include "media/XAttributeMap.h"

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XAnimClipLibraryData = QelMakeGuid("{253EAF0A-F501-4453-88E3-643BF0B79745}");

class XAnimClipLibraryData : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XAnimClipLibraryData(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    XAttributeMap* GetAttributeMap() const { return static_cast<XAttributeMap*>(m_AttributeMap); }
    void SetAttributeMap(XAttributeMap* pMap);

    uint32_t GetClipCount() const;
    // Null beyond the list, with a report; entries read from files may be null.
    XAnimClip* GetClip(uint32_t n) const;
    void AppendClip(XAnimClip* pClip);

protected:
    ~XAnimClipLibraryData() override;

    XString m_Name;
    XContainer* m_AttributeMap;
    QelArray* m_AnimClips;

private:
    static const XFieldRecord c_fields[];
};
