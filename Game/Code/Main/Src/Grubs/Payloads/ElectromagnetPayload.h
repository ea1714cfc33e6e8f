#pragma once
// The magnet, thrown or placed: it lies on the land for "TurnLifeSpan" turns and every update
// pulls (attracting, red) or pushes (repelling, blue) the bodies in its range, with a force that
// falls with the square of the distance. It has health, takes damage, dies at 0, loses its power
// when its turns are over (never in a Training round) and gets it back from a "Lightning" story.
//
// Its range is a sensing circle of radius "MaxRange" of its own (the "MagnetSensor"): a body the
// sensor answers "MagneticPayload" gets the force scaled by its payload collision response's
// magnet factor.
//
// Live state: the 40-byte run below, then the projectile's 157 bytes (197). The range body is the
// magnet's own (key 0); a restored run whose range handle is not an owner's or whose effect
// handles lie outside the effects manager's is refused. The field mesh and the loop sound stay
// outside.

#include "Grubs/Payloads/FieldPayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct ElectromagnetPayloadLive
{
    // The round's turn count at launch or at the last recharge.
    int32_t m_LaunchTurn;
    // Turns; -1: no end.
    int32_t m_LifeSpan;
    uint8_t m_Attract;
    uint8_t m_Zero[3];
    // 1 while powered, 0 once the turns are over.
    float m_Strength;
    AvatarHandle m_RangeBody;
    uint8_t m_DamagedShown;
    uint8_t m_Zero2[3];
    int32_t m_FieldEffect;
    int32_t m_DamagedEffect;
    int32_t m_SparkleEffect;
};

static_assert(sizeof(ElectromagnetPayloadLive) == 40 && offsetof(ElectromagnetPayloadLive, m_Attract) == 8 &&
                  offsetof(ElectromagnetPayloadLive, m_Strength) == 12 &&
                  offsetof(ElectromagnetPayloadLive, m_RangeBody) == 16 &&
                  offsetof(ElectromagnetPayloadLive, m_DamagedShown) == 24 &&
                  offsetof(ElectromagnetPayloadLive, m_FieldEffect) == 28 &&
                  offsetof(ElectromagnetPayloadLive, m_SparkleEffect) == 36,
              "the magnet's run keeps its layout");

class ElectromagnetPayload : public QelLiveLevel<FieldPayload, ElectromagnetPayloadLive, 40>
{
    using LiveLevel = QelLiveLevel<FieldPayload, ElectromagnetPayloadLive, 40>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The health below which the damaged effect shows.
    static constexpr int32_t kDamagedHealth = 25;
    // Below this strength a magnet has no force.
    static constexpr float kMinStrength = 0.00001f;
    // A repelling magnet's lower bound on the squared distance.
    static constexpr float kRepelBound = 1e-10f;

    ElectromagnetPayload();
    ~ElectromagnetPayload() override;

    // The base start; the field mesh and the loop sound; no effects.
    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // The base's checks; a range handle that names no body of this magnet is forgotten.
    void OnPostRestore() override;
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    // Placed by the game: nothing to fill.
    HRESULT CompleteDropParams(PayloadParams& /*record*/) override { return S_OK; }
    void UpdateCollisionInfo() override;
    // "Lightning" recharges it; then damage, the tilted push and the health buff.
    bool ApplyStory(uint32_t uStoryId) override;
    void End() override;

    // The force the magnet puts on a body at the point (before the body's own factor).
    XVector2f ForceAt(const XVector2f& vPoint) const;

    const ElectromagnetPayloadLive& GetMagnetLive() const { return m_live; }
    const AvatarHandle& GetRangeBody() const { return m_live.m_RangeBody; }
    bool IsPowered() const { return m_live.m_Strength >= kMinStrength; }

private:
    void CreateRangeBody(float fRadius);
    // The health and life span from the launch story ("InitialHealth", "TurnLifeSpan").
    void ReadLaunchStory(const PayloadParams& record);
    void StartFieldEffects();
    // Every body in range the sensor answers as magnetic gets the force.
    void StepField();
    void DestroyEffects();

    QelPtr<BaseMesh> m_pField;
    QelPtr<BaseSound> m_pLoop;
};
