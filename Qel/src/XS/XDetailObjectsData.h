#pragma once
// Placed detail objects exported with a level; entry k of every array belongs to object k. The
// arrays are reached through their fields.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XDetailObjectsData = QelMakeGuid("{110A17B3-B61F-4D34-B553-C46C14630BA7}");

class XDetailObjectsData : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDetailObjectsData(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XDetailObjectsData() override;

    QelArray* m_DetailObjectFilePath;
    QelArray* m_DetailObjectScriptName;
    QelArray* m_DetailObjectPosition;
    QelArray* m_DetailObjectOrientation;
    QelArray* m_DetailObjectScale;

private:
    static const XFieldRecord c_fields[];
};
