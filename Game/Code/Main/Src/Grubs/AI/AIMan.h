#pragma once
// The computer-player service of a round. The round logic makes it (by class, CLSID_AIMan) when
// any team of the match is a computer team; it owns the turn processor (AIProcessor), gives it
// one budgeted think step each logical frame, and answers every part of the AI the skill level of
// the team whose turn it is. The turn logic drives the real-time half of a computer turn through
// the processor directly.
//
// Skill levels: a team's level is its AIName in the match specification, compared exactly
// ("Hatchling" 0, "Crawler" 1, "Burrower" 2, "Tunneller" 3, "Devourer" 4; any other text 2). Each
// team's level is worked out once after Start and kept.
//
// Work budget: the step counter counts the units of think work done in the current logical
// update; every incremental loop of the AI asks ConsumeStep before each further unit, so one unit
// is done an update. The counter is 0 before and after every update.
//
// No live-state run: the processor, the skill cache and the step counter are outside every block.
// Its child in the task tree is the AI's payload manager (AIPayloadMan), made at the first Start.

#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/AI/AIProcessor.h"
#include "Grubs/Flow/RoundClassIds.h"
#include "Grubs/Game/BaseManager.h"

#include "QelScript/Stack.h"
#include "QelScript/Store.h"
#include "XBase/QelTypes.h"

#include <cstdint>

class AIMan : public BaseManager
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kStep = 33;
    static constexpr uint32_t kNumTeamSlots = 4;
    static constexpr int32_t kDefaultSkillLevel = 2;
    // A skill-cache entry not worked out yet.
    static constexpr int32_t kSkillUnknown = 5;

    // A second service reports "c_pTheInstance == 0".
    AIMan();
    ~AIMan() override;

    static AIMan* GetInstance() { return c_pTheInstance; }

    // Every team's skill level unknown; the AI's payload manager made (by class), put under the
    // service and started, once.
    void Start() override;
    // The payload manager goes with the service.
    void OnKill() override;
    // Nothing while in-game time is stopped; otherwise one think step of the processor, as a
    // simulation pass; the pass it runs in (the logical pass) goes on after it. Answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The processor's plan belongs to the moment it was made for, which a restore leaves.
    void OnPostRestore() override { m_Processor.OnRestore(); }

    AIProcessor& GetProcessor() { return m_Processor; }
    AIPayloadMan* GetPayloadMan() const { return m_pPayloads; }

    // The level of the team whose turn it is; 2 for a team index outside 0..3 or the match's
    // teams, or without turn statistics (the cache is then left alone).
    int32_t GetSkillLevel();
    static int32_t SkillLevelOfName(const char* pszLevel);
    // True when a unit of work has already been done in this update.
    bool ConsumeStep() { return m_uStepCount++ != 0; }
    uint64_t GetStepCount() const { return m_uStepCount; }

    // The AI's mood picks the equipment weights (AIEquipPriorityList): kAIMood_Normal, or
    // kAIMood_Darkside, which nothing sets yet.
    static constexpr uint32_t kAIMood_Normal = 0;
    static constexpr uint32_t kAIMood_Darkside = 1;
    uint32_t GetMood() const { return m_Mood; }
    void SetMood(uint32_t uMood) { m_Mood = uMood; }

    // The equipment the AI prefers; nothing sets it (0, no equipment).
    int32_t GetPreferredWeapon() const { return m_PreferredWeapon; }
    void SetPreferredWeapon(int32_t nEquip) { m_PreferredWeapon = nEquip; }

    // ---- Script hooks (AIManScriptHooks.cpp). Level scripts name a computer creature's
    // preferred weapon and target; the hooks check their arguments and keep nothing of them.

    // "aigrub_teamindex", "aigrub_unitindex", "weapon": E_FAIL (reported) for a weapon that is no
    // equipment name (any letter case).
    HRESULT SetGrubPreferredWeapon(QelScript::Stack& stack);
    // "aigrub_teamindex", "aigrub_unitindex", "target_teamindex", "target_unitindex".
    HRESULT ScriptSetGrubPreferredTargetHook(QelScript::Stack& stack);
    static HRESULT ScriptSetGrubPreferredWeaponHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetGrubPreferredTargetHookThunk(QelScript::Stack& stack);
    // "SetAIGrubPreferredWeapon" and "SetAIGrubPreferredTarget".
    static HRESULT RegisterScriptHooks(QelScript::Store& store);
    static void UnregisterScriptHooks(QelScript::Store& store);

private:
    AIProcessor m_Processor;
    QelPtr<AIPayloadMan> m_pPayloads;
    uint64_t m_uStepCount = 0;
    int32_t m_PreferredWeapon = 0;
    uint32_t m_Mood = kAIMood_Normal;
    int32_t m_SkillCache[kNumTeamSlots] = {kSkillUnknown, kSkillUnknown, kSkillUnknown, kSkillUnknown};

    static inline AIMan* c_pTheInstance = nullptr;
};
