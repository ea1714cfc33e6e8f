#pragma once
// A list of export attributes (XExportAttribute) that the content tools gather for an exported
// object; carried with the data, visited by no traversal.

#include "XCtr/XContainer.h"

class XExportAttribute;

inline constexpr GUID CLSID_XQelInfoNode = QelMakeGuid("{E6FBE86E-C6DD-4383-A13D-D1409DFCB6E2}");

class XQelInfoNode : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XQelInfoNode(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetAttributeCount() const;
    // Null beyond the list, with a report.
    XExportAttribute* GetAttribute(uint32_t n) const;
    // Each attribute is held by one reference per place in the list.
    void AppendAttribute(XExportAttribute* pAttribute);

protected:
    ~XQelInfoNode() override;

    QelArray* m_Attributes;

private:
    static const XFieldRecord c_fields[];
};
