/*
 * Carries the life cycle shared by the buffered devices: create, read, name and deactivate.
 * Derived classes call CreateDevice first, then ReadBuffered at the start of each update, and take
 * the records from m_records. Status reports to listeners come from here, so derived classes only
 * report control changes.
 */
#include "input/XDirectInputDevice.h"

#include "port/input/InputBackend.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XBase/XStringStream.h"
#include "XBase/XTextStream.h"

namespace {

// "Button 3", "Axis 3" ...; false for a type that has no such text.
bool WriteFallbackControlName(uint32_t uType, uint32_t uIndex, XString& name)
{
    static const char* const kTypeTexts[] = {"Button ", "Axis ", "Diff ", "POV "};
    // Checked before the name is touched, so a refused type leaves the caller's text unchanged.
    if (uType >= std::size(kTypeTexts)) return false;
    name = XString();
    QelPtr<XStringStream> pStream = new XStringStream(&name);
    XTextStream text(pStream);
    text.WriteString(kTypeTexts[uType]).WriteInt(static_cast<int32_t>(uIndex));
    return true;
}

}  // namespace

XDirectInputDevice::~XDirectInputDevice() = default;

HRESULT XDirectInputDevice::CreateDevice(port::input::InputBackend* pBackend, uint32_t uDeviceNumber,
                                         const port::input::DeviceInstance& instance)
{
    m_uDeviceNumber = uDeviceNumber;
    m_pBackend = pBackend;
    // A device exists only if a backend was given, which is why IsConnected tests m_pDevice alone
    // before using m_pBackend.
    m_pDevice = pBackend ? pBackend->CreateDevice(instance) : nullptr;
    return m_pDevice ? S_OK : E_FAIL;
}

bool XDirectInputDevice::IsConnected()
{
    if (!m_pDevice) return false;
    // Compared with S_OK exactly, because another success code does not mean attached.
    return m_pBackend->GetDeviceStatus(m_pDevice->GetInstance()) == S_OK;
}

HRESULT XDirectInputDevice::GetControlName(uint32_t uType, uint32_t uIndex, XString& name)
{
    const char* pszName = nullptr;
    // The name and the return value are separate answers: a keyboard asked for axis 2 gets "Axis
    // 2" together with kObjectNotFound.
    const bool bHas = DescribeControl(uType, uIndex, &pszName);
    if (pszName && *pszName) {
        name = XString(pszName);
        return S_OK;
    }
    if (!WriteFallbackControlName(uType, uIndex, name)) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        return E_FAIL;
    }
    return bHas ? S_OK : port::input::kObjectNotFound;
}

HRESULT XDirectInputDevice::GetDeviceName(XString& name)
{
    if (!m_pDevice) return E_FAIL;
    name = XString(m_pDevice->GetInstanceName().c_str());
    return S_OK;
}

HRESULT XDirectInputDevice::Deactivate()
{
    ReportStatus(kInputStatusLost);
    ReleaseAll(this, m_uDeviceNumber, GetDeviceClass(), m_bindings, m_listeners);
    return S_OK;
}

HRESULT XDirectInputDevice::ReadBuffered(uint32_t* puCount)
{
    *puCount = 0;
    if (!m_pDevice) return E_FAIL;
    // Capacity on the way in, number of records on the way out; it is therefore set again before
    // the second read.
    uint32_t uCount = port::input::kRecordBufferSize;
    HRESULT hr = m_pDevice->GetRecords(m_records.data(), &uCount);
    if (hr < 0) {
        ReportStatus(kInputStatusLost);
        if (hr == port::input::kInputLost && !RetriesLostInput()) return hr;
        hr = m_pDevice->Acquire();
        if (hr < 0) return hr;
        uCount = port::input::kRecordBufferSize;
        hr = m_pDevice->GetRecords(m_records.data(), &uCount);
        if (hr < 0) return hr;
    }
    // A read that succeeds only after acquiring again has reported lost first and active now,
    // within one update.
    ReportStatus(kInputStatusActive);
    *puCount = uCount;
    return S_OK;
}
