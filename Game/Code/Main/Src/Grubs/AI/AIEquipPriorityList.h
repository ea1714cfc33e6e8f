#pragma once
// Which equipment a computer player considers on its turn, and how likely each is to be tried
// first. Two tables are read at construction: a weight per equipment for each AI mood
// ("scripts:/Scripts/AI/WeaponPriorityWeights.txt": a wrapping entry with the children "Normal"
// and "Darkside", keys "<equipment name>Weight") and a number of test shots per equipment
// ("scripts:/Scripts/AI/CpuNumberOfTestsPerWeapon.txt": a first child "Normal", keys
// "<equipment name>Tests"). A key the file leaves out reads 0; a value that is no number is
// reported ("((HRESULT)(Result) >= 0)") and reads 0.
//
// Each turn Build lists the equipment the current team can use (ammunition left, no delay, held
// in caverns when the land is one), each with its mood weight lowered by the low-ammunition
// penalty. The turn logic draws from the list in proportion to the weights with the influence
// map's generator, each drawn entry leaving the list until the next Build, and clears what it
// does not want considered.
//
// The team's strength is its count of live creatures (the team logic's), the enemy's the sum of
// the other teams' counts. Passing and surrendering are never listed. One instance, held by the
// turn processor.

#include "Grubs/Match/EquipTable.h"

#include <cstdint>
#include <string>

class AIEquipPriorityList
{
public:
    static constexpr const char* kWeightsFile = "scripts:/Scripts/AI/WeaponPriorityWeights.txt";
    static constexpr const char* kTestsFile = "scripts:/Scripts/AI/CpuNumberOfTestsPerWeapon.txt";
    static constexpr uint32_t kAIMood_Max = 2;
    // The mood children of the weight file, in order.
    static constexpr const char* kMoodNames[kAIMood_Max] = {"Normal", "Darkside"};
    // An entry's weight never goes beyond this, so the sum of 71 stays a 32-bit number.
    static constexpr float kMaxWeight = 1000000.0f;

    struct Entry
    {
        int32_t Equip;
        uint32_t Weight;
    };

    // Both tables read; a missing file ("WeaponPriorityWeights File failed to load",
    // "CpuNumberOfTestsPerWeapon File failed to load"), a weight file without exactly two
    // children ("Tweaks->GetCount() == kAIMood_Max") and a first child not named "Normal" are
    // reported, and what could be read is kept. A second list reports
    // "AIEquipPriorityList already instanced!".
    explicit AIEquipPriorityList(const char* pszWeightsFile = kWeightsFile, const char* pszTestsFile = kTestsFile);
    ~AIEquipPriorityList();
    AIEquipPriorityList(const AIEquipPriorityList&) = delete;
    AIEquipPriorityList& operator=(const AIEquipPriorityList&) = delete;

    static AIEquipPriorityList* GetInstance() { return c_pTheInstance; }

    // The keys of the two files for an equipment ("BazookaWeight", "BazookaTests").
    static std::string WeightKey(int32_t nEquip);
    static std::string TestsKey(int32_t nEquip);

    // The list for the team of the current turn, in equipment order.
    void Build();
    // True when nothing can be drawn (no entries, or every weight 0); otherwise one entry drawn
    // with the influence map's generator, its equipment written, and the entry gone.
    bool PickNext(int32_t& nEquip);
    // PickNext with the generator's number given: the first entry whose running weight sum
    // exceeds r mod the total is drawn, and the last entry takes its place.
    bool PickWithDraw(uint32_t uDraw, int32_t& nEquip);
    // The first entry of the equipment gets weight 0 and stays; its index, or the entry count
    // when the equipment is not listed.
    uint32_t ClearEntry(int32_t nEquip);
    // The equipment's number of test shots, truncated; 0 for an id outside the table.
    int32_t GetNumTests(int32_t nEquip) const;
    // How much less the team should want an equipment it has little of: 0 for three or more (and
    // unlimited), else (5 - a) / 5, less by the sudden-death risk, by the share of the team still
    // alive and, for a team stronger than its enemies, by their ratio. In [0, 1]; a divisor not
    // above 0 leaves its factor out (reported).
    static float GetLowAmmoPenalty(uint32_t uAmmo, float fSuddenDeathRisk, float fTeamStrength, float fEnemyStrength);

    uint32_t GetNumEntries() const { return m_NumEntries; }
    const Entry& GetEntry(uint32_t uIndex) const { return m_Entries[uIndex]; }
    // The entry count / 71 at the last Build; 1 before the first.
    float GetAvailability() const { return m_fAvailability; }
    float GetWeight(uint32_t uMood, int32_t nEquip) const { return m_afWeights[uMood][nEquip]; }

private:
    void LoadWeights(const char* pszFile);
    void LoadTests(const char* pszFile);
    void Append(int32_t nEquip, uint32_t uWeight);
    uint32_t TotalWeight() const;

    float m_afWeights[kAIMood_Max][kEquip_Max] = {};
    float m_afTests[kEquip_Max] = {};
    Entry m_Entries[kEquip_Max] = {};
    uint32_t m_NumEntries = 0;
    float m_fAvailability = 1.0f;

    static inline AIEquipPriorityList* c_pTheInstance = nullptr;
};
