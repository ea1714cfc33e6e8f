/*
 * Builds a device's action list from a configuration tree and answers lookups by index, name or
 * code. The constructor fills the list once and sorts two lists of indices over it, one by code
 * and one by name. The find methods search those lists and return places in the unsorted action
 * list, which keeps the tree's order. No method changes any of this afterwards, so an index stays
 * valid for the life of the device.
 */
#include "Grubs/Users/InputDevice.h"

#include "QelScript/Datum.h"
#include "QelScript/Token.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <numeric>

InputDevice::InputDevice(const QelScript::Datum* pDatum)
{
    if (!pDatum) return;
    m_Name = pDatum->GetName().GetString();
    m_Actions.reserve(pDatum->GetCount());
    for (uint32_t i = 0; i < pDatum->GetCount(); ++i) {
        const QelScript::Datum* pChild = pDatum->GetAt(i);
        uint32_t uCode = 0;
        const HRESULT Result = QelScript::Token::ToNumber(pChild->GetValue().CStr(), uCode);
        QELASSERT(XSUCCEEDED(Result));
        // A skipped child leaves no gap: if the second of three is malformed, the third gets index
        // 1.
        if (XFAILED(Result)) continue;
        m_Actions.push_back({pChild->GetName().GetString(), uCode});
    }
    // Both lists start as 0, 1, 2 and so on, and are then reordered while m_Actions stays put.
    // Codes 30, 10, 20 give m_ByCode 1, 2, 0. The stable sort keeps equal keys in index order,
    // which is why lookups find the first of them.
    m_ByCode.resize(m_Actions.size());
    std::iota(m_ByCode.begin(), m_ByCode.end(), 0u);
    m_ByName = m_ByCode;
    std::stable_sort(m_ByCode.begin(), m_ByCode.end(),
                     [this](uint32_t a, uint32_t b) { return m_Actions[a].m_Code < m_Actions[b].m_Code; });
    std::stable_sort(m_ByName.begin(), m_ByName.end(), [this](uint32_t a, uint32_t b) {
        return QelStricmp(m_Actions[a].m_Name.CStr(), m_Actions[b].m_Name.CStr()) < 0;
    });
    // One report for the tree, however many codes repeat.
    const auto repeated = std::adjacent_find(m_ByCode.begin(), m_ByCode.end(), [this](uint32_t a, uint32_t b) {
        return m_Actions[a].m_Code == m_Actions[b].m_Code;
    });
    if (repeated != m_ByCode.end()) QelAssertFailed(__FILE__, __LINE__, "m_Head[i].m_Code != m_Head[j].m_Code");
}

bool InputDevice::IsIndexValid(uint32_t Index) const
{
    if (Index < m_Actions.size()) return true;
    QelAssertFailed(__FILE__, __LINE__, "m_Head + Index < m_Tail");
    return false;
}

uint32_t InputDevice::GetActionCode(uint32_t Index) const
{
    // 0 is also a possible code, so it does not by itself tell the caller that the index was bad.
    return IsIndexValid(Index) ? m_Actions[Index].m_Code : 0;
}

const XString& InputDevice::GetActionName(uint32_t Index) const
{
    // Static because the method returns a reference, which must outlive the call.
    static const XString s_empty;
    return IsIndexValid(Index) ? m_Actions[Index].m_Name : s_empty;
}

HRESULT InputDevice::FindAction(const char* pszName, uint32_t& uIndex) const
{
    if (!pszName) return E_FAIL;
    // The comparison must be the one the constructor sorted with, or the binary search would miss
    // names.
    const auto it = std::lower_bound(m_ByName.begin(), m_ByName.end(), pszName, [this](uint32_t a, const char* psz) {
        return QelStricmp(m_Actions[a].m_Name.CStr(), psz) < 0;
    });
    // The search stops at the first name not less than pszName, which may simply be the next one
    // in order, so equality is checked separately.
    if (it == m_ByName.end() || QelStricmp(m_Actions[*it].m_Name.CStr(), pszName) != 0) return E_FAIL;
    uIndex = *it;
    return S_OK;
}

HRESULT InputDevice::GetCode(const char* pszName, uint32_t& uCode) const
{
    uint32_t uIndex = 0;
    if (XFAILED(FindAction(pszName, uIndex))) return E_FAIL;
    uCode = m_Actions[uIndex].m_Code;
    return S_OK;
}

HRESULT InputDevice::FindActionByCode(uint32_t uCode, uint32_t& uIndex) const
{
    const auto it = std::lower_bound(m_ByCode.begin(), m_ByCode.end(), uCode,
                                     [this](uint32_t a, uint32_t u) { return m_Actions[a].m_Code < u; });
    // With codes 10, 20 and 30, a search for 25 stops at 30 and fails here.
    if (it == m_ByCode.end() || m_Actions[*it].m_Code != uCode) return E_FAIL;
    uIndex = *it;
    return S_OK;
}

HRESULT InputDevice::GetNameByCode(uint32_t uCode, XString& name) const
{
    uint32_t uIndex = 0;
    if (XFAILED(FindActionByCode(uCode, uIndex))) return E_FAIL;
    name = m_Actions[uIndex].m_Name;
    return S_OK;
}
