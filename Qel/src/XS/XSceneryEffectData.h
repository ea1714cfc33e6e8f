#pragma once
// One scenery effect exported with a level: a script, named emitters with their rotations, a
// placement, an active and inactive timer, a sound and a wind factor. Older data carries a
// rotation speed, which is read and dropped, and no emitter rotations. The arrays are reached
// through their fields.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include "XMath/XVector3.h"

#include "XBase/XString.h"

inline constexpr GUID CLSID_XSceneryEffectData = QelMakeGuid("{7B9DEA4B-CADF-423D-8844-69CB88102AE8}");

class XSceneryEffectData : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSceneryEffectData(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetScriptName() const { return m_ScriptName; }
    void SetScriptName(const XString& name) { m_ScriptName = name; }
    const XVector3f& GetPosition() const { return m_Position; }
    void SetPosition(const XVector3f& position) { m_Position = position; }
    const XVector3f& GetOrientation() const { return m_Orientation; }
    void SetOrientation(const XVector3f& orientation) { m_Orientation = orientation; }
    float GetMinActiveTime() const { return m_MinActiveTime; }
    void SetMinActiveTime(float f) { m_MinActiveTime = f; }
    float GetMaxActiveTime() const { return m_MaxActiveTime; }
    void SetMaxActiveTime(float f) { m_MaxActiveTime = f; }
    float GetMinInactiveTime() const { return m_MinInactiveTime; }
    void SetMinInactiveTime(float f) { m_MinInactiveTime = f; }
    float GetMaxInactiveTime() const { return m_MaxInactiveTime; }
    void SetMaxInactiveTime(float f) { m_MaxInactiveTime = f; }
    bool GetTimerActivated() const { return m_TimerActivated; }
    void SetTimerActivated(bool bActivated) { m_TimerActivated = bActivated; }
    const XString& GetSoundEffectName() const { return m_SoundEffectName; }
    void SetSoundEffectName(const XString& name) { m_SoundEffectName = name; }
    float GetWindFactor() const { return m_WindFactor; }
    void SetWindFactor(float f) { m_WindFactor = f; }

protected:
    ~XSceneryEffectData() override;

    XString m_ScriptName;
    QelArray* m_EmitterNames;
    QelArray* m_EmitterRotation;
    XVector3f m_Position;
    XVector3f m_Orientation;
    float m_MinActiveTime;
    float m_MaxActiveTime;
    float m_MinInactiveTime;
    float m_MaxInactiveTime;
    bool m_TimerActivated;
    XString m_SoundEffectName;
    float m_WindFactor;

private:
    static const XFieldRecord c_fields[];
};
