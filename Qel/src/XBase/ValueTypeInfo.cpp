/*
 * Handles a structure by walking its field entries and handing each field's address, the value's
 * address plus the entry's offset, to the field's own type record. A field that is itself a
 * structure thus recurses through the same methods. ReadValue first asks GetLayout whether the
 * fields can be read as one run and otherwise falls back to ReadFieldByField. The field records
 * and the layout flags are computed on demand and then kept, so the description must not change
 * afterwards.
 */
#include "XBase/ValueTypeInfo.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/PrimitiveTypes.h"
#include "XBase/QelAssert.h"
#include "XBase/XString.h"
#include "XBase/XTypeConverter.h"

namespace XBase {

FieldInfo** ValueTypeInfo::GetFields(uint32_t* pnCount)
{
    const uint32_t nCount = GetFieldCount();
    if (m_fields.empty() && nCount != 0) {
        // m_fields holds pointers into m_fieldRecords. Reserving the full count up front keeps the
        // records from moving while they are added; a reallocation would leave the earlier
        // pointers dangling.
        m_fieldRecords.reserve(nCount);
        m_fields.reserve(nCount);
        for (uint32_t i = 0; i < nCount; ++i) {
            m_fieldRecords.emplace_back(m_pInfo->pFields[i]);
            m_fields.push_back(&m_fieldRecords.back());
        }
    }
    if (pnCount) *pnCount = nCount;
    return m_fields.data();
}

uint8_t ValueTypeInfo::GetLayout()
{
    // The computed bit tells a finished result without other flags from the initial 0, so such a
    // layout is not worked out again.
    if (m_uLayout & kLayoutComputed) return m_uLayout;
    const uint32_t uFieldCount = m_pInfo->uFieldCount;
    QELASSERT(uFieldCount);
    uint8_t uLayout = kLayoutComputed;
    if (uFieldCount != 0) {
        const FieldEntry* pFields = m_pInfo->pFields;
        bool bSameType = true;
        bool bBackToBack = true;
        // Starts at the first field's offset, so a gap before that field does not count against
        // the layout. Three 4-byte fields of one type at 0, 4 and 8 match throughout and give
        // flags 7; at 0, 4 and 12 the third misses the expected 8, which leaves 6.
        uint32_t uExpected = pFields[0].uOffset;
        for (uint32_t f = 0; f < uFieldCount; ++f) {
            bSameType = bSameType && pFields[f].pType == pFields[0].pType;
            bBackToBack = bBackToBack && pFields[f].uOffset == uExpected;
            uExpected += pFields[f].pType->GetSize();
        }
        if (bSameType) uLayout |= kLayoutSameType;
        if (bBackToBack) uLayout |= kLayoutBackToBack;
    }
    m_uLayout = uLayout;
    return m_uLayout;
}

HRESULT ValueTypeInfo::WriteValue(IXObjectOutputStream* pStream, const void* pValue, const char* pszName,
                                  uint32_t nCount, uint32_t uFlags)
{
    const unsigned char* pElement = static_cast<const unsigned char*>(pValue);
    for (uint32_t i = 0; i < nCount; ++i, pElement += m_pInfo->uSize) {
        HRESULT hr = pStream->BeginAttributes(pszName, 0);
        for (uint32_t f = 0; f < m_pInfo->uFieldCount && XSUCCEEDED(hr); ++f) {
            const FieldEntry& field = m_pInfo->pFields[f];
            hr = field.pType->WriteValue(pStream, pElement + field.uOffset, field.pszName, 1, uFlags);
        }
        // A failed field skips the closing call, so the group stays open in the stream and the
        // caller gets the field's error.
        if (XSUCCEEDED(hr)) hr = pStream->EndAttributes(0);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT ValueTypeInfo::ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                                 uint32_t uFlags)
{
    constexpr uint8_t kOneRun = kLayoutBackToBack | kLayoutSameType;
    unsigned char* pElement = static_cast<unsigned char*>(pValue);
    // Guards the product of value count and field count below against 32-bit overflow. With 4
    // fields the largest count that passes is 1073741823; one more would multiply to 2^32 and wrap
    // to 0. Testing the field count first avoids a division by zero.
    const bool bRunFits = m_pInfo->uFieldCount != 0 && nCount <= UINT32_MAX / m_pInfo->uFieldCount;
    // A text archive must take the other path, because the run opens no group per value and names
    // only the first field.
    if (!pStream->IsTextArchive() && (GetLayout() & kOneRun) == kOneRun && bRunFits) {
        const FieldEntry& first = m_pInfo->pFields[0];
        // Without storage the whole run is read and dropped.
        return first.pType->ReadValue(pStream, pElement ? pElement + first.uOffset : nullptr, first.pszName,
                                      nCount * m_pInfo->uFieldCount, uFlags);
    }
    return ReadFieldByField(pStream, pElement, pszName, nCount, uFlags);
}

HRESULT ValueTypeInfo::ReadFieldByField(IXObjectInputStream* pStream, unsigned char* pElement, const char* pszName,
                                        uint32_t nCount, uint32_t uFlags)
{
    // Without storage every field is read and dropped.
    for (uint32_t i = 0; i < nCount; ++i) {
        HRESULT hr = pStream->BeginAttributes(pszName, 0);
        for (uint32_t f = 0; f < m_pInfo->uFieldCount && XSUCCEEDED(hr); ++f) {
            const FieldEntry& field = m_pInfo->pFields[f];
            hr = field.pType->ReadValue(pStream, pElement ? pElement + field.uOffset : nullptr, field.pszName, 1, uFlags);
        }
        // A null pointer has to stay null: stepping it would make the next value look as if it had
        // storage.
        if (pElement) pElement += m_pInfo->uSize;
        if (XSUCCEEDED(hr)) hr = pStream->EndAttributes(0);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT ValueTypeInfo::ToText(XString& text, const void* pValue, const char* const* ppszEnumNames, uint32_t uFlags)
{
    TypeInfo* pStringType = &StringTypeInfo::c_type;
    IXTypeConverter* pConverter = QelGetValueTypeConverter();
    // A registered converter takes precedence, and its result is returned as it is, without
    // falling back to the field list on failure.
    if (pConverter && pConverter->CanConvert(this, pStringType))
        return pConverter->Convert(pValue, this, &text, pStringType);

    const unsigned char* pBytes = static_cast<const unsigned char*>(pValue);
    XString result("(");
    for (uint32_t f = 0; f < m_pInfo->uFieldCount; ++f) {
        const FieldEntry& field = m_pInfo->pFields[f];
        XString fieldText;
        field.pType->ToText(fieldText, pBytes + field.uOffset, ppszEnumNames, uFlags);
        if (f != 0) result.Append(", ");
        result.AppendFormat("%s = %s", field.pszName, fieldText.CStr());
    }
    result.Append(")");
    // The text is assembled in a local string, so the caller's string changes only once it is
    // complete.
    text = result;
    return S_OK;
}

}  // namespace XBase
