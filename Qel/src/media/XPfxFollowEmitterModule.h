#pragma once
// Draws particles along with their emitter.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxFollowEmitterModule = QelMakeGuid("{F1F45A2E-5947-4E9B-BDA4-BB59689A1B36}");

class XPfxFollowEmitterModule : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxFollowEmitterModule(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Pulls each particle towards the emitter by GoalWeight (1 pins it there) and, in the geometry
    // family, turns it towards the emitter's rotation by GoalRotationWeight.
    void UpdateParticlesGeom(float u, uint32_t i, XPfxEmitterGeom& emitter) override;
    void UpdateParticles(float u, uint32_t i, XPfxEmitter& emitter) override;
    void PostUpdateGeom(float u, uint32_t i, XPfxEmitterGeom& emitter) override;

    float GetGoalWeight() const { return m_GoalWeight; }
    void SetGoalWeight(float v) { m_GoalWeight = v; }
    float GetGoalRotationWeight() const { return m_GoalRotationWeight; }
    void SetGoalRotationWeight(float v) { m_GoalRotationWeight = v; }

protected:
    ~XPfxFollowEmitterModule() override = default;

    float m_GoalWeight;
    float m_GoalRotationWeight;

private:
    static const XFieldRecord c_fields[];
};
