#pragma once
// One live instance of an input device: one float per device action, written by a producer (the
// raw input translator, the user manager, the network game, replays) and read by binders, plus
// the device's connection status and a pending connection event that the user manager polls.
//
// Status values are 0 connected, 2 disconnected and 3 reassigned (another device took the
// source over; it counts as connected). Each status change raises the generation by one.

#include "Grubs/Users/InputDevice.h"

#include "XBase/QelAutoObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

class InputSource : public QelAutoObject
{
public:
    static constexpr int32_t kStatusConnected = 0;
    static constexpr int32_t kStatusDisconnected = 2;
    static constexpr int32_t kStatusReassigned = 3;
    static constexpr int32_t kNoArgument = -1;

    // All values 0, disconnected, generation 1, no event. The creator registers the source.
    InputSource(const char* pszName, InputDevice* pDevice);

    InputDevice* GetDevice() const { return m_Device; }
    XString GetName() const { return m_Name; }
    const char* GetNameText() const { return m_Name.CStr(); }
    int32_t GetStatus() const { return m_Status; }
    int32_t GetGeneration() const { return m_Generation; }
    uint32_t GetValueCount() const { return static_cast<uint32_t>(m_Values.size()); }

    // An index not below the action count is reported ("Index < m_Device->GetActionCount()"):
    // reading it gives 0 and writing it changes nothing.
    float GetValue(uint32_t Index) const;
    void SetValue(uint32_t Index, float fValue);

    // The index of the device action with that code or name; E_FAIL when there is none.
    HRESULT FindActionByCode(uint32_t uCode, uint32_t& uIndex) const;
    HRESULT FindActionByName(const char* pszName, uint32_t& uIndex) const;

    // Applies a status the caller has seen change; see the source for the steps.
    void SetStatus(int32_t nStatus, int32_t nArgument);
    void SetReassigned(int32_t nArgument);
    void SetConnected(bool bConnected);
    // Answers whether an event was pending and writes its connected, reassigned and argument
    // values; the event is then clear (argument -1), the connected flag keeps its value.
    bool TakeEvent(bool& bConnected, bool& bReassigned, int32_t& nArgument);

    bool IsConnected() const { return m_Connected != 0; }
    bool IsEventPending() const { return m_EventPending != 0; }
    bool IsReassigned() const { return m_Reassigned != 0; }
    int32_t GetArgument() const { return m_Argument; }

private:
    bool IsIndexValid(uint32_t Index) const;

    XString m_Name;
    QelPtr<InputDevice> m_Device;
    int32_t m_Status = kStatusDisconnected;
    int32_t m_Generation = 1;
    std::vector<float> m_Values;
    uint8_t m_Connected = 0;
    uint8_t m_EventPending = 0;
    uint8_t m_Reassigned = 0;
    int32_t m_Argument = kNoArgument;
};
