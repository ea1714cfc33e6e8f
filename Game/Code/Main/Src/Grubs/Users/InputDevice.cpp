#include "Grubs/Users/InputDevice.h"

#include "QelScript/Datum.h"
#include "QelScript/Token.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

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
        if (XFAILED(Result)) continue;
        m_Actions.push_back({pChild->GetName().GetString(), uCode});
    }
    for (size_t i = 0; i < m_Actions.size(); ++i)
        for (size_t j = i + 1; j < m_Actions.size(); ++j)
            if (m_Actions[i].m_Code == m_Actions[j].m_Code)
                QelAssertFailed(__FILE__, __LINE__, "m_Head[i].m_Code != m_Head[j].m_Code");
}

bool InputDevice::IsIndexValid(uint32_t Index) const
{
    if (Index < m_Actions.size()) return true;
    QelAssertFailed(__FILE__, __LINE__, "m_Head + Index < m_Tail");
    return false;
}

uint32_t InputDevice::GetActionCode(uint32_t Index) const
{
    return IsIndexValid(Index) ? m_Actions[Index].m_Code : 0;
}

const XString& InputDevice::GetActionName(uint32_t Index) const
{
    static const XString s_empty;
    return IsIndexValid(Index) ? m_Actions[Index].m_Name : s_empty;
}

HRESULT InputDevice::FindAction(const char* pszName, uint32_t& uIndex) const
{
    if (!pszName) return E_FAIL;
    for (size_t i = 0; i < m_Actions.size(); ++i) {
        if (QelStricmp(m_Actions[i].m_Name.CStr(), pszName) != 0) continue;
        uIndex = static_cast<uint32_t>(i);
        return S_OK;
    }
    return E_FAIL;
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
    for (size_t i = 0; i < m_Actions.size(); ++i) {
        if (m_Actions[i].m_Code != uCode) continue;
        uIndex = static_cast<uint32_t>(i);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT InputDevice::GetNameByCode(uint32_t uCode, XString& name) const
{
    uint32_t uIndex = 0;
    if (XFAILED(FindActionByCode(uCode, uIndex))) return E_FAIL;
    name = m_Actions[uIndex].m_Name;
    return S_OK;
}
