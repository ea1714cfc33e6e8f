#pragma once
// The base of the flying payloads (shells, grenades, bombs, strikes): a payload that spins the
// other way when launched to the right and updates every 33 ms. Its run is the base payload's.
//
// It keeps two effects manager handles outside the run: the trail ("TrailEffect") that a kind
// starts when its flight begins, on the mesh's "TrailLocator" or following the body, and the blast
// ("BlastEffect") played where it detonates out of water. Both go at the end of play and after a
// restore. While the AI simulates a shot neither is touched.

#include "Grubs/Payloads/BasePayload.h"

class ProjectilePayload : public BasePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void Start() override;
    uint32_t Update(uint32_t uGameClock) override;
    // The base launch; a launch facing right (1) spins the avatar at minus "Spin".
    bool Launch(const PayloadParams& record) override;
    void End() override;
    void Detonate() override;
    // Effects are never carried over a restore.
    void OnPostRestore() override;

    int32_t GetTrailEffect() const { return m_nTrailEffect; }
    int32_t GetBlastEffect() const { return m_nBlastEffect; }
    // Whether the payload is the last its watcher expects (the base launch has counted it).
    bool IsLastOfStrike() const;

protected:
    void StartBlastEffect();
    void StopBlastEffect();
    void StopTrailEffect();
    // Makes the trail when there is none, and attaches it again.
    void UpdateTrailEffect();
    // The effect at the origin, on the mesh's locator named by the tuning key, or following the
    // body when the locator is empty.
    void AttachEffect(int32_t nHandle, const char* pszLocatorKey);
    // A tuning time in seconds as whole milliseconds, truncated (0.03 s is 29 ms); a value that
    // is not positive (or not a number) is 0, one beyond the counter's range its largest.
    uint32_t ReadMilliseconds(const char* pszKey) const;
    static uint32_t ToMilliseconds(float fSeconds);
    // The game time a delay in ms after a time: never before it, and saturated below 0xFFFFFFFF
    // (the "never" of the kinds' deadlines).
    static uint32_t DeadlineAfter(uint32_t uTime, int32_t nDelay);

    // What the last payload of a strike plays at the turn's position.
    static constexpr const char* kStrikeSound = "SoundBankMisc_AIRSTRIKE";
    // A one-shot event at the turn's position, or at a point; nothing without the sound manager
    // or while the AI simulates.
    static void PlayAtTurnPosition(const char* pszEvent);
    static void PlayAtPoint(const char* pszEvent, const XVector2f& vPoint);
    // The strike's call-out "Airstrike", said by the creature (-1: nobody), or by the creature in
    // play nearest to the point; nothing while the AI simulates.
    static void SayAirstrike(int32_t nGrub);
    static void NearestSaysAirstrike(const XVector2f& vPoint);

private:
    int32_t m_nBlastEffect = -1;
    int32_t m_nTrailEffect = -1;
};
