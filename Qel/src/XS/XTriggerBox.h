/*
 * Carries its values as plain data: the inline accessors copy them in and out with no check and no
 * change mark, and c_fields is the class's table of field records.
 */
#pragma once
// A box exported with a level that triggers a camera placement: the box from vLower to vUpper,
// the camera position vTriggerCamPos and how the camera is placed (eFlags).

#include "XCtr/XContainer.h"

#include "XMath/XVector3.h"

#include <cstdint>

inline constexpr GUID CLSID_XTriggerBox = QelMakeGuid("{8F7A5A1E-1AC1-4A9C-B9A5-DA28067C43B8}");

class XTriggerBox : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    enum TriggerBoxFlags : uint32_t
    {
        // Zero, so no bit stands for it: masking with & cannot detect it, and a test must compare
        // the whole value.
        PositionLocked = 0,
        PositionHigh = 1,
        PositionLow = 2,
    };

    explicit XTriggerBox(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The member is a uint32_t, and the cast back to the enum checks nothing, so a number outside
    // the enumerators comes out unchanged.
    TriggerBoxFlags GetFlags() const { return static_cast<TriggerBoxFlags>(m_eFlags); }
    void SetFlags(TriggerBoxFlags eFlags) { m_eFlags = eFlags; }
    bool GetCanUsePlayerLockedCam() const { return m_bCanUsePlayerLockedCam; }
    void SetCanUsePlayerLockedCam(bool bCan) { m_bCanUsePlayerLockedCam = bCan; }
    const XVector3f& GetUpper() const { return m_vUpper; }
    void SetUpper(const XVector3f& upper) { m_vUpper = upper; }
    const XVector3f& GetLower() const { return m_vLower; }
    void SetLower(const XVector3f& lower) { m_vLower = lower; }
    const XVector3f& GetTriggerCamPos() const { return m_vTriggerCamPos; }
    void SetTriggerCamPos(const XVector3f& position) { m_vTriggerCamPos = position; }

protected:
    ~XTriggerBox() override = default;

    uint32_t m_eFlags;
    bool m_bCanUsePlayerLockedCam;
    XVector3f m_vUpper;
    XVector3f m_vLower;
    XVector3f m_vTriggerCamPos;

private:
    static const XFieldRecord c_fields[];
};
