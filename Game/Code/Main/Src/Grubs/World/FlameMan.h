#pragma once
// The fire pool: 64 flames made at Start and handed out by SpawnFlames to fire payloads, barrels,
// the payload base and exploding physics objects. Each update groups the landed, burning flames
// into at most eight fires, each with one looping fire sound whose intensity follows its number of
// flames; a ninth cluster shares fire 7.
//
// The manager keeps no live run of its own: the flames are task children and save themselves.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/World/Flame.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <array>
#include <cstdint>

inline constexpr GUID CLSID_FlameMan = QelMakeGuid("{6FF507A8-83A6-432E-9318-A785B7014D9D}");

struct FireGroup
{
    float m_Left;
    float m_Bottom;
    float m_Right;
    float m_Top;
    uint32_t m_NumFlames;
    uint8_t m_SoundPlaying;
};

class FlameMan : public BaseManager
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxFlames = 64;
    static constexpr uint32_t kMaxFires = 8;
    // Landed flames this close (squared world units) burn as one fire.
    static constexpr float kFireReachSquared = 400.0f;

    // A second manager reports "c_pTheInstance == 0".
    FlameMan();
    ~FlameMan() override;

    static FlameMan* GetInstance() { return c_pTheInstance; }

    // The 64 flames made by class, started, put under the manager and disabled; the 8 fire sounds.
    // Without the flame class the pool stays empty (reported once) and nothing burns.
    void Start() override;
    // Groups the burning flames into fires and keeps the fire sounds with them; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    // Lights count flames at the point as a fan over spread degrees around straight up (positive
    // angles lean left), each with the velocity plus its own spawn speed. Energy -1 takes the
    // options' value.
    void SpawnFlames(const XVector2f& velocity, uint32_t uCount, const XVector2f& position, uint32_t uLifetimeMs,
                     float fSpreadDegrees, int32_t nEnergy, bool bBig);
    // The first flame that does not burn, enabled; with all burning, the oldest put out and reused.
    // Null only without a pool.
    Flame* AllocateFlame();
    // Every landed, burning flame that has neither a ground burn running nor one since the marks
    // were cleared starts one.
    void StartGroundBurns();
    void ClearGroundBurnMarks();

    Flame* GetFlame(uint32_t uIndex) const { return uIndex < kMaxFlames ? m_apFlames[uIndex] : nullptr; }
    uint32_t GetFireCount() const { return m_uFireCount; }
    const FireGroup& GetFire(uint32_t uIndex) const { return m_Fires[uIndex]; }
    BaseSound* GetFireSound(uint32_t uIndex) const { return m_apFireSounds[uIndex]; }

private:
    // Gives flame i a fire (a new one, or fire 7 when all are taken) and gathers its landed,
    // burning neighbours into it, depth first in index order.
    void JoinFire(uint32_t uIndex);
    void AddToFire(FireGroup& fire, const XVector2f& at) const;
    bool CanJoinFire(const Flame* pFlame) const;
    void UpdateFireSounds();
    void ReleaseSounds();

    static inline FlameMan* c_pTheInstance = nullptr;

    std::array<QelPtr<Flame>, kMaxFlames> m_apFlames;
    uint32_t m_uFireCount = 0;
    std::array<FireGroup, kMaxFires> m_Fires = {};
    std::array<QelPtr<BaseSound>, kMaxFires> m_apFireSounds;
};
