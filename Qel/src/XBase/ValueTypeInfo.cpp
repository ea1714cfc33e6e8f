#include "XBase/ValueTypeInfo.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/XString.h"

namespace XBase {

FieldInfo** ValueTypeInfo::GetFields(uint32_t* pnCount)
{
    const uint32_t nCount = GetFieldCount();
    if (m_fields.empty() && nCount != 0) {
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
        if (XSUCCEEDED(hr)) hr = pStream->EndAttributes(0);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT ValueTypeInfo::ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                                 uint32_t uFlags)
{
    // Without storage every field is read and dropped.
    unsigned char* pElement = static_cast<unsigned char*>(pValue);
    for (uint32_t i = 0; i < nCount; ++i) {
        HRESULT hr = pStream->BeginAttributes(pszName, 0);
        for (uint32_t f = 0; f < m_pInfo->uFieldCount && XSUCCEEDED(hr); ++f) {
            const FieldEntry& field = m_pInfo->pFields[f];
            hr = field.pType->ReadValue(pStream, pElement ? pElement + field.uOffset : nullptr, field.pszName, 1, uFlags);
        }
        if (pElement) pElement += m_pInfo->uSize;
        if (XSUCCEEDED(hr)) hr = pStream->EndAttributes(0);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT ValueTypeInfo::ToText(XString& text, const void* pValue, const char* const* ppszEnumNames, uint32_t uFlags)
{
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
    text = result;
    return S_OK;
}

}  // namespace XBase
