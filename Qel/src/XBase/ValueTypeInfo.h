#pragma once
// Records of value structures (vectors, colours, matrices, bounds): a value is a fixed run of
// fields, each described by a field entry {name, offset, type}. Writing, reading and text go
// field by field through the fields' own type records, except that a binary archive reads a run
// of values whose fields share one type and lie back to back as one run of that type.

#include "XBase/TypeInfo.h"

#include <cstdint>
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
    // Layout flags, computed on the first read.
    enum : uint8_t
    {
        kLayoutBackToBack = 0x1,  // each field starts where the one before ends
        kLayoutSameType = 0x2,    // every field has the first field's type
        kLayoutComputed = 0x4,
    };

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
    // A binary archive stores a value as its fields one after another, so when the fields share
    // one type and lie back to back, nCount values are read as one run of nCount x field count
    // values of that type under the first field's name. Text archives, and every other layout,
    // read as written. The first failure ends the call with its result.
    HRESULT ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                      uint32_t uFlags) override;
    // The type converter's text when it converts this type to a string (while the engine base's
    // "ValueType" module holds it); otherwise "(x = 1.000000, y = 2.000000)": each field's name
    // and text, separated by ", ".
    // Value structures have no text form to read: FromText keeps the base record's answer.
    HRESULT ToText(XString& text, const void* pValue, const char* const* ppszEnumNames, uint32_t uFlags) override;

    // The layout flags, computing them first when needed.
    uint8_t GetLayout();

private:
    HRESULT ReadFieldByField(IXObjectInputStream* pStream, unsigned char* pElement, const char* pszName,
                             uint32_t nCount, uint32_t uFlags);

    const TypeDescription* m_pInfo;
    std::vector<ValueTypeFieldInfo> m_fieldRecords;
    std::vector<FieldInfo*> m_fields;
    uint8_t m_uLayout = 0;
};

}  // namespace XBase
