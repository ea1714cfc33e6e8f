#pragma once
// What the tallies of a match (TallyMan.h) and their reports share: the tally index of a thing
// that deals damage or is used (0 nothing, 1 a falling physics object, 2 an exploding one, 3 to 68
// the equipment rows without the four padding rows), its name, the weapon sets, the relation of
// two creatures and the class of a creature.

#include "XBase/XString.h"

#include <cstdint>

inline constexpr int32_t kTallyIndex_Ignored = 0;
inline constexpr int32_t kTallyIndex_FallingPhysicsObject = 1;
inline constexpr int32_t kTallyIndex_ExplodingPhysicsObject = 2;
inline constexpr int32_t kTallyIndex_ChargingBison = 21;
inline constexpr int32_t kTallyIndex_SentryGun = 22;
inline constexpr int32_t kTallyIndex_Monolith = 23;
inline constexpr int32_t kTallyIndex_Mine = 25;
inline constexpr int32_t kTallyIndex_LightningStrike = 41;
inline constexpr int32_t kTallyIndex_PoisonGun = 43;
inline constexpr int32_t kTallyIndex_CrateStrike = 57;
inline constexpr uint32_t kTallyIndex_Max = 69;

// Relations of an attacker to its victim: the same team, allied teams, enemies.
enum eTallyRelation : uint32_t
{
    kTallyRelation_SameTeam = 0,
    kTallyRelation_Allied = 1,
    kTallyRelation_Enemy = 2,
};

namespace TallyCommon {

// The tally index of an equipment row. A padding row reports
// "0&&\"Use GADGET_TALLY_INDEX_CASE_IGNORE to explicitly ignore\"" and gives 0; a row outside the
// table is reported and gives -1, which no record has.
int32_t TallyIndexOfEquip(int32_t nEquip);
// The equipment row of a tally index. Indices 0 to 2 have none: reported
// ("0&&\"Use EQUIP_TALLY_INDEX_CASE_IGNORE to explicitly ignore\"") and 0; an index outside the
// tallies is reported and gives 0.
int32_t EquipOfTallyIndex(int32_t nTallyIndex);
// "Ignored", "FallingPhysicsObject", "ExplodingPhysicsObject", then the equipment row's name;
// "[unknown equip]" beyond the table.
const char* TallyIndexName(int32_t nTallyIndex);

// A use that hurts no enemy by the end of its turn is a miss.
bool IsMissableWeapon(int32_t nTallyIndex);
// "Goat", "Albatross", "ChargingBison", "Monolith", "Skunk", "Mole".
bool IsAnimalWeapon(int32_t nTallyIndex);

// By the creatures' teams (the team logic) and alliances (the match specification); enemies when
// there is no team logic or either creature has no team.
eTallyRelation Relation(int32_t nAttacker, int32_t nVictim);

// 1 "Soldier", 2 "Heavy", 3 "Scout", 4 "Scientist", compared case-sensitively; 0 otherwise.
uint32_t GrubClassNumber(const char* pszClass);
// The class text of a creature slot: its entry in its team's creature list; empty without one.
XString GrubClassOfSlot(int32_t nGrub);

// The first three characters of the class text of every creature of the team (the match
// specification's list), sorted and joined with "_": "Hea_Sci_Sol_Sol". A class text shorter than
// three characters is reported ("grubClass.GetLength()>=3") and padded with '_'.
XString ClassCompositionText(uint32_t uTeam);

}  // namespace TallyCommon
