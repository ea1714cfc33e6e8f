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
