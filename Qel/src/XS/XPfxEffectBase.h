#pragma once
// The scene node a particle effect derives from: an interior node that places the effect
// relative to its parent (EffectPosition, and EffectRotation as angles in radians about X, Y and
// Z) and is asked each frame whether it is to be drawn. The cull-and-sort action computes the
// effect's world placement into the two world-space fields (never stored), calls Update with its
// time value and files the effect when WantsDraw answers true; an inactive effect is passed over,
// children and all. The effect classes of the particle system override both operations.

#include "XS/XInteriorNode.h"

#include "XMath/XCoord.h"
#include "XMath/XQuat.h"

inline constexpr GUID CLSID_XPfxEffectBase = QelMakeGuid("{62577B96-C5B8-4670-81F5-C4A28956C462}");

class XPfxEffectBase : public XInteriorNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxEffectBase(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Advances the effect to the action's time value; the base does nothing.
    virtual void Update(float fTime);
    // Whether the effect has anything to draw this frame; the base never has.
    virtual bool WantsDraw();

    bool IsActive() const { return m_Active != 0; }
    void SetActive(bool bActive) { m_Active = bActive ? 1 : 0; }

    const XCoord3f& GetEffectWsPosition() const { return m_EffectWsPosition; }
    void SetEffectWsPosition(const XCoord3f& position) { m_EffectWsPosition = position; }
    const XQuat& GetEffectWsRotation() const { return m_EffectWsRotation; }
    void SetEffectWsRotation(const XQuat& rotation) { m_EffectWsRotation = rotation; }
    const XCoord3f& GetEffectPosition() const { return m_EffectPosition; }
    void SetEffectPosition(const XCoord3f& position) { m_EffectPosition = position; }
    const XCoord3f& GetEffectRotation() const { return m_EffectRotation; }
    void SetEffectRotation(const XCoord3f& angles) { m_EffectRotation = angles; }

protected:
    ~XPfxEffectBase() override = default;

    XCoord3f m_EffectWsPosition;
    XQuat m_EffectWsRotation;
    XCoord3f m_EffectPosition;
    XCoord3f m_EffectRotation;
    uint8_t m_Active;

private:
    static const XFieldRecord c_fields[];
};
