#pragma once
// The animated attributes of a clip library, as parallel arrays with one element per attribute:
// the node's path, the field index in the node's class, the component of the field and the
// target and blend flags. The arrays' counts come from files and are not checked here.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include "XBase/XString.h"

#include <cstdint>

inline constexpr GUID CLSID_XAttributeMap = QelMakeGuid("{4CF6F042-9E52-4010-91BF-13B82E02E802}");

class XAttributeMap : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XAttributeMap(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetNodePathCount() const { return m_NodePath->GetCount(); }
    const XString* GetNodePaths() const;
    XString* EditNodePaths(uint32_t nCount);
    uint32_t GetFieldCount() const { return m_Field->GetCount(); }
    const uint8_t* GetFields() const;
    uint8_t* EditFields(uint32_t nCount);
    uint32_t GetSubEntryCount() const { return m_SubEntry->GetCount(); }
    const uint8_t* GetSubEntries() const;
    uint8_t* EditSubEntries(uint32_t nCount);
    uint32_t GetFlagCount() const { return m_Flags->GetCount(); }
    const uint16_t* GetFlags() const;
    uint16_t* EditFlags(uint32_t nCount);

protected:
    ~XAttributeMap() override;

    QelArray* m_NodePath;
    QelArray* m_Field;
    QelArray* m_SubEntry;
    QelArray* m_Flags;

private:
    static const XFieldRecord c_fields[];
};
