#pragma once
// A physics object that stays where it is placed but may turn about its centre: a cog, a wheel,
// a flipper or a swinging platform. A motor drives its rotation with a torque, up to a maximum
// speed; the motor reverses at a fixed interval or when the anchor reaches the edge of an allowed
// arc. A front mesh shows the hub; while a cog sound turns, dust ("cogdust") and sparks
// ("cogspark") fly from it.
//
// Live state: the 64-byte run below, then the physics object's (217 bytes in all).

#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Physics/PhysicsObject.h"

#include <cstddef>
#include <cstdint>

inline constexpr GUID CLSID_Anchor = QelMakeGuid("{7FA5C7A3-7988-4B60-BE51-07FEDDE41065}");

struct AnchorLive
{
    uint8_t m_CollidesWithObjects;
    uint8_t m_Pad1[3];
    float m_MotorTorque;
    float m_MaxSpeedPerStep;
    uint8_t m_SpeedCapped;
    uint8_t m_Pad13[3];
    float m_SavedMass;
    float m_SavedInertia;
    float m_FlipInterval;    // seconds; 0 none
    float m_FlipAngle;       // half-width of the allowed arc, radians; 0 no limit
    uint8_t m_FlipPending;
    uint8_t m_Pad33[3];
    float m_BaseAngle;       // the arc's centre
    float m_SavedSpin;
    uint32_t m_NextFlipTime; // ms
    uint8_t m_FlipInstant;
    uint8_t m_MotorEnabled;
    uint8_t m_Pad50[2];
    uint32_t m_StillCounter;
    float m_LastAngle;
    uint8_t m_FrontMeshVisible;
    uint8_t m_Pad61[3];
};

static_assert(sizeof(AnchorLive) == 64, "an anchor's run is 64 bytes");
static_assert(offsetof(AnchorLive, m_NextFlipTime) == 44 && offsetof(AnchorLive, m_FrontMeshVisible) == 60,
              "the anchor's run keeps its field order");

class Anchor : public QelLiveLevel<PhysicsObject, AnchorLive, 64>
{
    using LiveLevel = QelLiveLevel<PhysicsObject, AnchorLive, 64>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Torques at or below this size leave the anchor unable to turn.
    static constexpr float kMinTorque = 0.00001f;
    // The arc limit applies to half-widths above ten degrees.
    static constexpr float kMinFlipAngle = 0.17453f;
    static constexpr float kFrontMeshZ = 5.0f;

    Anchor();
    ~Anchor() override;

    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void Explode() override;
    void SetVisible(bool bVisible) override;
    void UpdateSpinSound() override;

    // Places the anchor (never pinned, not damaged), holds it in place with its rotation locked
    // and shows the hub of the material: 1 wood, 2 metal. Answers what the spawn answered.
    bool Create(const char* pszTemplate, int32_t eMaterial, const XVector2f& position, float fAngle, bool bVisible,
                bool bCollidesWithObjects);

    // A torque above kMinTorque unlocks the rotation; the speed is in radians per second. A
    // negative maximum speed is reported and taken by its size.
    void SetMotorSpeed(float fTorque, float fMaxSpeed, bool bCapped);
    void SetMotorEnabled(bool bEnabled);
    // Interval in seconds (negative: none), angle in degrees (at most half a turn).
    void SetMotorFlipInterval(bool bInstant, float fInterval, float fAngleDegrees);
    void SetFrontMeshVisible(bool bVisible);

    const AnchorLive& GetAnchorLive() const { return m_live; }
    BaseParticleEffect* GetDustEffect() const { return m_pDust; }
    BaseParticleEffect* GetSparkEffect() const { return m_pSparks; }

private:
    void RegisterAnchorTags();
    void RunMotor();
    void LimitToArc();
    // Both cog effects started at the anchor, or stopped.
    void RunCogEffects(bool bRun);

    QelPtr<BaseMesh> m_pFrontMesh;
    QelPtr<BaseParticleEffect> m_pDust;
    QelPtr<BaseParticleEffect> m_pSparks;
};
