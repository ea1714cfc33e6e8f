#pragma once
// Records of value structures (vectors, colours, matrices, bounds): a value is a fixed run of
// fields, each described by a field entry {name, offset, type}. Writing, reading and text go
// field by field through the fields' own type records.

#include "XBase/TypeInfo.h"

#include <vector>

namespace XBase {

// The field record of one field entry, built when the structure's fields are first asked for.
class ValueTypeFieldInfo : public FieldInfo
{
public:
    explicit ValueTypeFieldInfo(const FieldEntry& entry) : m_pEntry(&entry) {}

    QelClass* GetClass() override { return nullptr; }
    const FieldEntry* GetInfo() override { return m_pEntry; }

private:
    const FieldEntry* m_pEntry;
};

class ValueTypeInfo : public TypeInfo
{
public:
    explicit ValueTypeInfo(const TypeDescription& info) : m_pInfo(&info) {}

    QelClass* GetClass() override { return nullptr; }
    const TypeDescription* GetInfo() override { return m_pInfo; }

    // Built on the first call; every later call answers the same array.
    FieldInfo** GetFields(uint32_t* pnCount) override;
    uint32_t GetFieldCount() override { return m_pInfo->uFieldCount; }

    // Each value is one group under pszName holding its fields under their own names; the first
    // failure ends the call with its result.
    HRESULT WriteValue(IXObjectOutputStream* pStream, const void* pValue, const char* pszName, uint32_t nCount,
                       uint32_t uFlags) override;
    HRESULT ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                      uint32_t uFlags) override;
    // "(x = 1.000000, y = 2.000000)": each field's name and text, separated by ", ".
    HRESULT ToText(XString& text, const void* pValue, const char* const* ppszEnumNames, uint32_t uFlags) override;

private:
    const TypeDescription* m_pInfo;
    std::vector<ValueTypeFieldInfo> m_fieldRecords;
    std::vector<FieldInfo*> m_fields;
};

}  // namespace XBase
