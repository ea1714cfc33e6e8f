/*
 * Lets the engine run without input: queries come back empty, and subscriptions are refused
 * without being kept. The object holds no state of its own, so its methods can be called in any
 * order, with or without Start.
 */
#pragma once
// The null device manager: no devices and nothing carried out (E_NOTIMPL), except that Update
// polls its connected devices (there are none) and GetHighestContiguousUser counts as the real
// manager does, which over no devices is -1.

#include "app/IQelInputDeviceManager.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

inline constexpr GUID CLSID_QelNullInputDeviceManager = QelMakeGuid("{DF0B6ECB-C560-49A4-88C9-68E4C520F2A2}");

class QelNullInputDeviceManager : public QelObject<IQelInputDeviceManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(QelNullInputDeviceManager)
        QEL_INTERFACE_ENTRY(IQelInputDeviceManager)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT Start(bool) override { return E_NOTIMPL; }
    // The one HRESULT method here that succeeds, so a caller that checks each update does not take
    // the absence of devices for an error.
    HRESULT Update() override { return S_OK; }
    QelInputDevice* const* GetDeviceList(uint32_t* puCount) override;
    // Neither the callback nor its context pointer is kept, so the caller's context may go away at
    // any time.
    HRESULT SetEventCallback(QelInputEventCallback, void*, uint32_t) override { return E_NOTIMPL; }
    HRESULT AddListener(const QelInputListener&, uint32_t) override { return E_NOTIMPL; }
    HRESULT RemoveListener(const QelInputListener&, uint32_t) override { return E_NOTIMPL; }
    HRESULT AddBinding(const QelInputListener&, const QelInputDeviceEvent&) override { return E_NOTIMPL; }
    HRESULT RemoveBinding(const QelInputListener&, const QelInputDeviceEvent&) override { return E_NOTIMPL; }
    // The out pointer is not written, unlike in QelNullInputDevice::Update, so callers must set it
    // to null beforehand or check the result before using it.
    HRESULT GetDeviceState(uint32_t, uint32_t, IXDeviceState**) override { return E_NOTIMPL; }
    HRESULT GetControlName(uint32_t, uint32_t, uint32_t, uint32_t, XString&) override { return E_NOTIMPL; }
    HRESULT GetDeviceName(uint32_t, uint32_t, XString&) override { return E_NOTIMPL; }
    HRESULT StopAllRumble() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    IQelInputDevice* GetConnectedDevice(uint32_t) override { return nullptr; }
    int32_t GetHighestContiguousUser() override;
};
