#include "Grubs/Users/InputSource.h"

#include "XBase/QelAssert.h"

InputSource::InputSource(const char* pszName, InputDevice* pDevice)
    : m_Name(pszName), m_Device(pDevice), m_Values(pDevice ? pDevice->GetActionCount() : 0, 0.0f)
{
}

bool InputSource::IsIndexValid(uint32_t Index) const
{
    if (Index < m_Values.size()) return true;
    QelAssertFailed(__FILE__, __LINE__, "Index < m_Device->GetActionCount()");
    return false;
}

float InputSource::GetValue(uint32_t Index) const
{
    return IsIndexValid(Index) ? m_Values[Index] : 0.0f;
}

void InputSource::SetValue(uint32_t Index, float fValue)
{
    if (IsIndexValid(Index)) m_Values[Index] = fValue;
}

HRESULT InputSource::FindActionByCode(uint32_t uCode, uint32_t& uIndex) const
{
    if (!m_Device) return E_FAIL;
    return m_Device->FindActionByCode(uCode, uIndex);
}

HRESULT InputSource::FindActionByName(const char* pszName, uint32_t& uIndex) const
{
    uint32_t uCode = 0;
    if (!m_Device || XFAILED(m_Device->GetCode(pszName, uCode))) return E_FAIL;
    return m_Device->FindActionByCode(uCode, uIndex);
}

// The caller applies only a status that differs from the current one. A device that has just
// connected starts from clean values; a disconnect leaves the last values until a producer writes
// new ones. A reassigned device counts as connected and keeps its values.
void InputSource::SetStatus(int32_t nStatus, int32_t nArgument)
{
    ++m_Generation;
    if (nStatus == kStatusReassigned) {
        SetReassigned(nArgument);
        m_Status = kStatusConnected;
    } else {
        m_Status = nStatus;
        if (m_Status == kStatusConnected)
            for (float& fValue : m_Values) fValue = 0.0f;
    }
    SetConnected(m_Status == kStatusConnected);
}

void InputSource::SetReassigned(int32_t nArgument)
{
    m_EventPending = 1;
    m_Reassigned = 1;
    m_Argument = nArgument;
}

// Two changes before the user manager looks (connected, then gone) leave the last state with
// the reassigned flag, so the user still hears that something happened.
void InputSource::SetConnected(bool bConnected)
{
    const uint8_t uConnected = bConnected ? 1 : 0;
    if (!m_EventPending) {
        m_Connected = uConnected;
    } else if (m_Connected != uConnected) {
        m_Connected = uConnected;
        m_Reassigned = 1;
    }
    m_EventPending = 1;
}

bool InputSource::TakeEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument)
{
    const bool bPending = m_EventPending != 0;
    bConnected = m_Connected != 0;
    bReassigned = m_Reassigned != 0;
    nArgument = m_Argument;
    m_EventPending = 0;
    m_Reassigned = 0;
    m_Argument = kNoArgument;
    return bPending;
}
