#pragma once
// A named data value bound to a parameter of the renderer: uApiHandle is the renderer's handle
// of the parameter (0xFFFFFFFF while none is assigned, never archived); DataModified marks Data
// as changed. Archives of layout version 1 carry a 32-bit "ApiHandle", which is read and dropped.

#include "XS/XData.h"

inline constexpr GUID CLSID_XNamedAttribute = QelMakeGuid("{8164D72A-CA68-428C-B597-38E0F0FB21C8}");

class XNamedAttribute : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    static constexpr uint32_t kNoApiHandle = 0xFFFFFFFF;

    explicit XNamedAttribute(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetApiHandle() const { return m_uApiHandle; }
    void SetApiHandle(uint32_t uHandle) { m_uApiHandle = uHandle; }
    const XString& GetAttributeName() const { return m_Name; }
    void SetAttributeName(const XString& name) { m_Name = name; }
    XData* GetData() const { return static_cast<XData*>(m_Data); }
    void SetData(XData* pData);
    bool GetDataModified() const { return m_DataModified; }
    void SetDataModified(bool bModified) { m_DataModified = bModified; }

protected:
    ~XNamedAttribute() override;

    uint32_t m_uApiHandle;
    XString m_Name;
    XContainer* m_Data;
    bool m_DataModified;

private:
    static const XFieldRecord c_fields[];
};
