/*
 * Stands in for a real device by answering each call with a constant, so callers need no null
 * check of the device itself. Code that tests for a negative HRESULT sees a failure from each
 * method here that returns one.
 */
#pragma once
// The null input device: a device of class 5 that is never connected, has no snapshot and carries
// out nothing (E_NOTIMPL), but keeps an owner and a user like any device.

#include "input/QelInputDeviceBase.h"

#include "XBase/QelClass.h"

inline constexpr GUID CLSID_QelNullInputDevice = QelMakeGuid("{44C18B1F-9378-4F41-8EC4-426B8BD17AC0}");

class QelNullInputDevice : public QelInputDeviceBase
{
    QEL_DECLARE_CLASS()

public:
    HRESULT Update(IXDeviceState** ppState) override;
    // Nothing is stored, so a listener passed here is never called and needs no removal.
    HRESULT AddBinding(const QelInputListener&, const QelInputDeviceEvent&) override { return E_NOTIMPL; }
    HRESULT RemoveBinding(const QelInputListener&, const QelInputDeviceEvent&) override { return E_NOTIMPL; }
    HRESULT AddListener(const QelInputListener&) override { return E_NOTIMPL; }
    HRESULT RemoveListener(const QelInputListener&) override { return E_NOTIMPL; }
    IXDeviceState* GetState() override { return nullptr; }
    uint32_t GetDeviceClass() override { return kInputDeviceAnyClass; }
    bool IsConnected() override { return false; }
    // The name is left as the caller passed it; only Update writes to its out parameter.
    HRESULT GetControlName(uint32_t, uint32_t, XString&) override { return E_NOTIMPL; }
    HRESULT GetDeviceName(XString&) override { return E_NOTIMPL; }
    HRESULT Reserved1(uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT Reserved2(uint32_t, uint32_t) override { return E_NOTIMPL; }
    // Fails, whereas XDirectInputDevice answers S_OK for devices without rumble.
    HRESULT SetRumble(uint8_t, uint8_t) override { return E_NOTIMPL; }
    HRESULT StopRumble() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Deactivate() override { return E_NOTIMPL; }

protected:
    bool CanServeBinding(uint32_t) override { return false; }
};
