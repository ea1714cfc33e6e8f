#pragma once
// Pulls particles along Gravity and bounces them off a floor.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"
#include "XMath/XCoord.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxGravityModule = QelMakeGuid("{FE6E016A-1382-440A-8C63-100FE1C54F72}");

class XPfxGravityModule : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxGravityModule(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Pulls each particle by Gravity over the update (at most 0.1 s of it) and bounces a falling
    // particle at or below Floor (or kills it, with DieAtFloor). Node emitters need UseVelocitys.
    void UpdateParticlesGeom(float u, uint32_t i, XPfxEmitterGeom& emitter) override;
    void UpdateParticles(float u, uint32_t i, XPfxEmitter& emitter) override;

    const XCoord4f& GetGravity() const { return m_Gravity; }
    void SetGravity(const XCoord4f& v) { m_Gravity = v; }
    float GetFloor() const { return m_Floor; }
    void SetFloor(float v) { m_Floor = v; }
    float GetResilience() const { return m_Resilience; }
    void SetResilience(float v) { m_Resilience = v; }
    const XCoord3f& GetMinRandomSpin() const { return m_MinRandomSpin; }
    void SetMinRandomSpin(const XCoord3f& v) { m_MinRandomSpin = v; }
    const XCoord3f& GetMaxRandomSpin() const { return m_MaxRandomSpin; }
    void SetMaxRandomSpin(const XCoord3f& v) { m_MaxRandomSpin = v; }
    bool GetDieAtFloor() const { return m_DieAtFloor; }
    void SetDieAtFloor(bool v) { m_DieAtFloor = v; }

protected:
    ~XPfxGravityModule() override = default;

    XCoord4f m_Gravity;
    float m_Floor;
    float m_Resilience;
    XCoord3f m_MinRandomSpin;
    XCoord3f m_MaxRandomSpin;
    bool m_DieAtFloor;

private:
    static const XFieldRecord c_fields[];
};
