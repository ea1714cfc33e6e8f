#pragma once
// The creatures' voices and the group scenes of a match. Creature, gadget, payload, turn, crate
// and HUD code report game events here; the manager picks the speaker (the creature concerned,
// the current creature or the nearest enemy) and the speech name, and the sound manager plays it
// from the speaker's team speech bank ("<bank>/<speech>"). The director gets the group scenes:
// first blood, victory, damage, greetings, boredom.
//
// While the computer player simulates a shot nothing is spoken and no scene starts; the
// bookkeeping (weapon swaps, the damaged mark) goes on. Without a sound manager or director the
// call is skipped.
//
// Live run (80 bytes, then the task object's flag): 16 speech times, the weapon-swap count, the
// weapon and reply speech ids (game dictionary, -1 none), the damaged mark, first blood pending,
// and 2 zero bytes.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

inline constexpr GUID CLSID_GrubGroupMan = QelMakeGuid("{C5C6B04D-F946-4157-A95B-B9F20CD858A2}");

struct GrubGroupManLive
{
    PropertyArray<uint32_t, 16> m_SpeechTimes;
    uint32_t m_WeaponSwapCount;
    int32_t m_WeaponSpeech;
    int32_t m_ReplySpeech;
    uint8_t m_Damaged;
    uint8_t m_FirstBloodPending;
    uint8_t m_Pad78[2];  // always 0
};

static_assert(offsetof(GrubGroupManLive, m_Damaged) == 76, "the group run keeps its field order");

class GrubGroupMan : public QelLiveLevel<BaseManager, GrubGroupManLive, 80>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxGrubsPerRound = 16;
    static constexpr uint32_t kSpeechBuckets = 71;

    // A second manager reports "c_pTheInstance == 0".
    GrubGroupMan();
    ~GrubGroupMan() override;

    static GrubGroupMan* GetInstance() { return c_pTheInstance; }

    // Speech times and swaps 0, both speech ids -1, not damaged, first blood pending.
    void Start() override;

    // The speech names 0 to 70; beyond them "[Unknown SpeechBucket]" after "Speech Bucket overrun".
    static const char* GetBucketName(uint32_t uIndex);
    // The first index with the name (any letter case); -1 for none.
    static int32_t FindBucket(const char* pszName);

    // The creature says the speech from its team's bank; nothing for a null or empty name.
    void PlaySpeech(int32_t nGrub, const char* pszSpeech);

    // ---- Events: each says one speech (see the table in the source).
    void OnPoisoned(int32_t nGrub);
    void OnShallowDrown(int32_t nGrub);
    void OnDeepWaterDeath(int32_t nGrub);
    void OnTouchDeepWater(int32_t nGrub);
    void OnWeaponAvailable();
    void OnFireDamage(int32_t nGrub);
    void OnRevengeHit(int32_t nGrub);
    // The current creature speaks when the drowned creature is of another team.
    void OnWaterDeath(int32_t nGrub);
    void OnDeath(int32_t nGrub);
    void OnJump(int32_t nGrub);
    void OnObjectImpact(int32_t nGrub);
    void OnNearObject(int32_t nGrub);
    void OnBounce();
    // A slot of 16 or more is reported and nothing is said.
    void OnWeaponDrop(int32_t nGrub);
    void OnFiveSecondsLeft();
    void OnShortOnTime();
    void OnLowHealth();
    // The nearest enemy of the creature speaks.
    void OnSkip(int32_t nGrub);
    void OnHomingWeapon(int32_t nGrub);
    void OnCrateCollected(int32_t nGrub);
    void OnWeaponCrateCollected(int32_t nGrub);
    void OnHealthCrateCollected(int32_t nGrub);
    // The two empty names: nothing is played.
    void OnQuietEvent(int32_t nGrub);
    void OnQuietEvent2(int32_t nGrub);
    void OnBored();

    // Damage to the victim: "Mistake" for the current creature itself, a team-mate's "Traitor"
    // (below 51) or "Friendly", else the director's "DamageInflicted" (below 76) or "BigDamage".
    void OnDamage(int32_t nVictim, int32_t nDamage);
    // Both slots below 16 (else reported and nothing happens).
    void OnGreeting(int32_t nGrub, int32_t nOther);
    // The winning alliance's speaker says "Victory" and the director plays its scene.
    void OnVictory(uint32_t uSide);
    void OnFirstBloodCheck();

    // The names are kept as game dictionary ids; a null name keeps its id.
    void SetWeaponSpeech(const char* pszWeaponSpeech, const char* pszReplySpeech);
    void SpeakWeaponSpeech();
    void SpeakWeaponSpeechAndReset();
    // The third and every later swap says "WeaponSwap".
    void OnWeaponSwap();

    const GrubGroupManLive& GetLive() const { return m_live; }

private:
    static int32_t CurrentGrub();
    // A creature slot below 16, else reported (false).
    static bool CheckSlot(int32_t nGrub);
    static void PlayScene(const char* pszScene, int32_t nActor, int32_t nTarget, const char* pszArgument = nullptr);
    void SayAsNearestEnemy(int32_t nGrub, const char* pszSpeech);
    void SayAsCurrent(const char* pszSpeech);

    static inline GrubGroupMan* c_pTheInstance = nullptr;
};
