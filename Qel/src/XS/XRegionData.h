#pragma once
// A region outline exported with a level: its Vertices, reached through the field.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XRegionData = QelMakeGuid("{8C9A275B-3949-4054-BDC7-B0997E16073D}");

class XRegionData : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XRegionData(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XRegionData() override;

    QelArray* m_Vertices;

private:
    static const XFieldRecord c_fields[];
};
