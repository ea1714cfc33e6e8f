/*
 * Holds the settings of the match being set up: the teams in their slots, the scheme and a set of
 * plain values, all in static storage. Teams are appended at the end and slots stay packed, so
 * removing one moves the later ones down and changes their numbers. Slot queries compare the slot
 * with the team count and answer a neutral value for one not in use. A team's colour index doubles
 * as its alliance, so teams of one colour belong together. Adding and removing teams leave
 * NumAlliances alone, so RecountAlliances has to run after such a change.
 */
#include "Grubs/Match/UserMatchParameters.h"

#include "Grubs/Match/TeamColours.h"

#include "XBase/QelAssert.h"

#include <optional>

namespace UserMatchParameters {

// Only the first NumTeams entries of Teams count; those behind them may still hold teams from
// before.
MatchTeamData g_MatchTeamData;

namespace {

// Made on first use, after the configuration-tree pools exist. Reset replaces it whole, because
// assigning a Scheme keeps the target's owner and source.
std::optional<Scheme>& SchemeSlot()
{
    // Built with a Scheme inside from the start and refilled at once by Reset, so callers
    // dereference it without a test.
    static std::optional<Scheme> s_Scheme{std::in_place};
    return s_Scheme;
}

// Reset repeats these starting values, so a changed default has to be changed in both places.
uint32_t g_GameType = 0;
uint32_t g_PlayMode = 0;
bool g_LandGenDisabled = false;
uint8_t g_OnlineSlotCount = 0;
int32_t g_MaxWins = -1;
int32_t g_MinSlots = 2;
int32_t g_MaxSlots = 0;
int32_t g_PubSlots = 0;
int32_t g_PriSlots = 0;
int32_t g_MaxMembersPerCrew = 2;
int32_t g_MaxCrews = 2;
int32_t g_RoundType = 0;
int32_t g_OnlineMatchType = kOnlineMatch_None;

// The slot the new team goes to, with the colour rule applied; null when the set is full.
UserTeamData* AppendSlot(const UserTeamData& Team)
{
    QELASSERT(g_MatchTeamData.NumTeams < kMaxTeamsPerRound);
    if (g_MatchTeamData.NumTeams >= kMaxTeamsPerRound) return nullptr;
    UserTeamData& slot = g_MatchTeamData.Teams[g_MatchTeamData.NumTeams];
    slot = Team;
    // NumTeams is left for the caller to raise once the slot is finished. Until then
    // PickFreeColour sees only the earlier teams and does not take the new slot's own colour for a
    // used one.
    return &slot;
}

// The table function chooses the brightness, so the three slot getters share one check. A slot not
// in use gives opaque black, while a team whose colour index is out of range gives the white
// fallback of TeamColours.
uint32_t SlotColourWord(uint8_t Slot, const uint32_t& (*pfnTable)(uint32_t))
{
    QELASSERT(IsSlotInUse(Slot));
    if (!IsSlotInUse(Slot)) return 0xFF000000;
    return pfnTable(g_MatchTeamData.Teams[Slot].GetColourIndex());
}

// The alliance number is used directly as the colour index and no slot is looked at. A number too
// large is reported and then left to the table's own fallback.
uint32_t AllianceColourWord(uint8_t Alliance, const uint32_t& (*pfnTable)(uint32_t))
{
    QELASSERT(Alliance < kMaxTeamsPerRound);
    return pfnTable(Alliance);
}

}  // namespace

void Reset()
{
    g_MatchTeamData = MatchTeamData();
    // Destroys the old Scheme and builds a new one, so nothing taken from inside the old one may
    // be kept across a Reset.
    SchemeSlot().emplace();
    g_GameType = 0;
    g_PlayMode = 0;
    g_LandGenDisabled = false;
    g_OnlineSlotCount = 0;
    g_MaxWins = -1;
    g_MinSlots = 2;
    g_MaxSlots = 0;
    g_PubSlots = 0;
    g_PriSlots = 0;
    g_MaxMembersPerCrew = 2;
    g_MaxCrews = 2;
    g_RoundType = 0;
    g_OnlineMatchType = kOnlineMatch_None;
}

// ---- Slot set -------------------------------------------------------------------------------------

void ClearSlots()
{
    // Only the counts go to 0. The old teams stay in the array until overwritten, and the slot
    // checks keep queries away from them.
    g_MatchTeamData.NumTeams = 0;
    g_MatchTeamData.NumAlliances = 0;
}

uint8_t GetNumTeams()
{
    return g_MatchTeamData.NumTeams;
}

bool IsSlotInUse(uint8_t Slot)
{
    return Slot < g_MatchTeamData.NumTeams;
}

// The pointer names a place, not a team: after RemoveSlotAt the same address can hold the team
// that moved down.
UserTeamData* GetTeam(uint8_t Slot)
{
    QELASSERT(Slot < g_MatchTeamData.NumTeams);
    return Slot < g_MatchTeamData.NumTeams ? &g_MatchTeamData.Teams[Slot] : nullptr;
}

void SetTeam(uint8_t Slot, const UserTeamData& Team)
{
    if (UserTeamData* pSlot = GetTeam(Slot)) *pSlot = Team;
}

bool AddTeam(const UserTeamData& Team)
{
    const uint8_t uSlot = g_MatchTeamData.NumTeams;
    UserTeamData* pSlot = AppendSlot(Team);
    if (!pSlot) return false;
    pSlot->SetIsAI(false);
    // 255 means no colour has been chosen. Any other value is kept, even one already in use, which
    // puts the team in that alliance.
    if (pSlot->GetColourIndex() == 255) pSlot->SetColourIndex(PickFreeColour(uSlot));
    ++g_MatchTeamData.NumTeams;
    return true;
}

void AddPersonTeam(const Sibling& sibling, const UserTeamData& Team)
{
    // The slot is touched only after AddTeam has raised the count, so NumTeams - 1 is the new slot
    // and cannot fall below 0.
    if (AddTeam(Team)) g_MatchTeamData.Teams[g_MatchTeamData.NumTeams - 1].SetSibling(sibling);
}

void AddGuestTeam(const UserTeamData& Team, uint32_t uGuestPeep, const Sibling& GuestOwner)
{
    if (!AddTeam(Team)) return;
    UserTeamData& slot = g_MatchTeamData.Teams[g_MatchTeamData.NumTeams - 1];
    // Clears a sibling that came along with the copied team, because IsSlotGuest knows a guest by
    // the lack of a valid one.
    slot.SetSibling(Sibling());
    slot.SetGuestPeep(uGuestPeep);
    slot.SetGuestOwner(GuestOwner);
}

void AddAITeam(const UserTeamData& Team, const char* pszAILevel, const TeamToken& Token)
{
    const uint8_t uSlot = g_MatchTeamData.NumTeams;
    UserTeamData* pSlot = AppendSlot(Team);
    if (!pSlot) return;
    // Unlike AddTeam this drops the colour the team brought, so the same computer team added twice
    // gets two colours while free ones remain.
    pSlot->SetColourIndex(PickFreeColour(uSlot));
    pSlot->SetIsAI(true);
    pSlot->SetToken(Token);
    pSlot->SetAIName(pszAILevel);
    ++g_MatchTeamData.NumTeams;
}

void RemoveSlot(uint8_t SlotToRemove)
{
    QELASSERT(IsSlotInUse(SlotToRemove));
    if (!IsSlotInUse(SlotToRemove)) return;

    if (!IsSlotAI(SlotToRemove) && !IsSlotGuest(SlotToRemove)) {
        // A person leaving takes the guests he brought; walking down keeps the indices still to
        // visit in place.
        const Sibling Owner = GetSlotOwnerData(SlotToRemove);
        // Only slots above the person's own are searched, so SlotToRemove still names the person
        // afterwards. With person A, guest of A, person B, guest of A, removing slot 0 visits 3, 2
        // and 1, drops 3 and 1, then drops 0 and leaves B in slot 0.
        for (uint8_t uSlot = g_MatchTeamData.NumTeams - 1; uSlot > SlotToRemove; --uSlot) {
            if (!IsSlotGuest(uSlot)) continue;
            const Sibling GuestOwner = GetSlotGuestOwner(uSlot);
            // Both have to be valid, as two empty siblings could compare equal and take away
            // guests who belong to nobody here.
            if (Owner.IsValid() && GuestOwner.IsValid() && Owner == GuestOwner) RemoveSlotAt(uSlot);
        }
    }
    RemoveSlotAt(SlotToRemove);
}

void RemoveSlotAt(uint8_t Slot)
{
    // Without this check an empty set's count would wrap to 255 and every query read past the
    // four slots.
    QELASSERT(Slot < g_MatchTeamData.NumTeams);
    if (Slot >= g_MatchTeamData.NumTeams) return;
    // Removing slot 1 of 4 copies 2 to 1 and 3 to 2; the old slot 3 keeps its contents but falls
    // outside the count.
    for (uint8_t uSlot = Slot; uSlot + 1 < g_MatchTeamData.NumTeams; ++uSlot)
        g_MatchTeamData.Teams[uSlot] = g_MatchTeamData.Teams[uSlot + 1];
    --g_MatchTeamData.NumTeams;
}

// ---- Slot queries ---------------------------------------------------------------------------------

QelPlatform::Gamer GetSlotGamer(uint8_t Slot)
{
    QELASSERT(IsSlotInUse(Slot));
    return IsSlotInUse(Slot) ? g_MatchTeamData.Teams[Slot].GetOwner() : QelPlatform::Gamer();
}

bool IsSlotAI(uint8_t Slot)
{
    QELASSERT(IsSlotInUse(Slot));
    return IsSlotInUse(Slot) && g_MatchTeamData.Teams[Slot].IsAI();
}

bool IsSlotGuest(uint8_t Slot)
{
    QELASSERT(IsSlotInUse(Slot));
    if (!IsSlotInUse(Slot)) return false;
    const UserTeamData& team = g_MatchTeamData.Teams[Slot];
    // There is no guest flag, so a team added by AddTeam alone without a valid sibling counts as a
    // guest too.
    return !team.IsAI() && !team.GetOwnerData().IsValid();
}

Sibling GetSlotOwnerData(uint8_t Slot)
{
    QELASSERT(IsSlotInUse(Slot));
    return IsSlotInUse(Slot) ? g_MatchTeamData.Teams[Slot].GetOwnerData() : Sibling();
}

Sibling GetSlotGuestOwner(uint8_t Slot)
{
    // This test comes before the assertion, so an unused slot is answered without a report. A slot
    // in use that is no guest is reported and still answers what it stores.
    if (!IsSlotInUse(Slot)) return Sibling();
    QELASSERT(IsSlotGuest(Slot));
    return g_MatchTeamData.Teams[Slot].GetGuestOwner();
}

uint32_t GetSlotGuestPeep(uint8_t Slot)
{
    if (!IsSlotInUse(Slot)) return 0;
    QELASSERT(IsSlotGuest(Slot));
    return g_MatchTeamData.Teams[Slot].GetGuestPeep();
}

XString GetSlotTeamName(uint8_t Slot)
{
    QELASSERT(IsSlotInUse(Slot));
    return IsSlotInUse(Slot) ? g_MatchTeamData.Teams[Slot].GetName() : XString();
}

uint8_t GetSlotNumGrubs(uint8_t Slot)
{
    QELASSERT(IsSlotInUse(Slot));
    return IsSlotInUse(Slot) ? g_MatchTeamData.Teams[Slot].GetNumGrubs() : 0;
}

void SetSlotNumGrubs(uint8_t Slot, uint8_t NumGrubs)
{
    QELASSERT(IsSlotInUse(Slot));
    if (!IsSlotInUse(Slot)) return;
    // A count above the limit is cut down without a report, so the stored number never exceeds the
    // creatures a team has room for.
    g_MatchTeamData.Teams[Slot].SetNumGrubs(NumGrubs > kMaxVersusGameGrubs ? kMaxVersusGameGrubs : NumGrubs);
}

const UserGrubEntry* GetSlotGrub(uint8_t Slot, uint8_t ActiveGrub)
{
    QELASSERT(IsSlotInUse(Slot));
    if (!IsSlotInUse(Slot)) return nullptr;
    const UserTeamData* pTeam = &g_MatchTeamData.Teams[Slot];
    QELASSERT(ActiveGrub < pTeam->GetNumGrubs());
    // The second test holds even if a team copied in whole carries a larger count than
    // SetSlotNumGrubs would store.
    if (ActiveGrub >= pTeam->GetNumGrubs() || ActiveGrub >= kMaxVersusGameGrubs) return nullptr;
    return &pTeam->GetGrub(ActiveGrub);
}

// Takes a slot, not an alliance number, and counts the slot itself, so a slot in use gives at
// least 1. With colours 0, 1, 0 slot 0 answers 2 and slot 1 answers 1.
uint32_t GetAllianceSize(uint8_t Slot)
{
    QELASSERT(IsSlotInUse(Slot));
    if (!IsSlotInUse(Slot)) return 0;
    uint32_t uSize = 0;
    for (uint8_t uOther = 0; uOther < g_MatchTeamData.NumTeams; ++uOther)
        if (g_MatchTeamData.Teams[uOther].GetColourIndex() == g_MatchTeamData.Teams[Slot].GetColourIndex()) ++uSize;
    return uSize;
}

// ---- Colours --------------------------------------------------------------------------------------

uint32_t GetSlotColour(uint8_t Slot)
{
    return SlotColourWord(Slot, &TeamColours::GetColour);
}

uint32_t GetSlotDarkColour(uint8_t Slot)
{
    return SlotColourWord(Slot, &TeamColours::GetDarkColour);
}

uint32_t GetSlotLightColour(uint8_t Slot)
{
    return SlotColourWord(Slot, &TeamColours::GetLightColour);
}

uint32_t GetAllianceColour(uint8_t Alliance)
{
    return AllianceColourWord(Alliance, &TeamColours::GetColour);
}

uint32_t GetAllianceDarkColour(uint8_t Alliance)
{
    return AllianceColourWord(Alliance, &TeamColours::GetDarkColour);
}

uint32_t GetAllianceLightColour(uint8_t Alliance)
{
    return AllianceColourWord(Alliance, &TeamColours::GetLightColour);
}

// ---- Alliances ------------------------------------------------------------------------------------

void RecountAlliances()
{
    g_MatchTeamData.NumAlliances = 0;
    // Collects the distinct colours in the order of the slots. Colours 2, 0, 2 give two alliances,
    // because the third team finds its colour already listed.
    uint8_t Colours[kMaxTeamsPerRound + 1] = {};
    for (uint8_t uSlot = 0; uSlot < g_MatchTeamData.NumTeams; ++uSlot) {
        const uint8_t uColour = g_MatchTeamData.Teams[uSlot].GetColourIndex();
        bool bSeen = false;
        for (uint8_t i = 0; i < g_MatchTeamData.NumAlliances; ++i) bSeen = bSeen || Colours[i] == uColour;
        if (bSeen) continue;
        QELASSERT(g_MatchTeamData.NumAlliances < kMaxTeamsPerRound);
        // At most four slots are in use, so the list never holds more than four colours.
        if (g_MatchTeamData.NumAlliances <= kMaxTeamsPerRound) Colours[g_MatchTeamData.NumAlliances] = uColour;
        ++g_MatchTeamData.NumAlliances;
    }
}

// Works the number out afresh and leaves NumAlliances as it is. A colour index of 4 or more is
// skipped here, which also keeps the array access in range, while RecountAlliances would count 255
// as one more alliance.
uint8_t CountAlliances()
{
    bool Used[kTeamColourCount] = {};
    for (uint8_t uSlot = 0; uSlot < g_MatchTeamData.NumTeams; ++uSlot) {
        const uint8_t uColour = g_MatchTeamData.Teams[uSlot].GetColourIndex();
        if (uColour < kTeamColourCount) Used[uColour] = true;
    }
    uint8_t uCount = 0;
    for (bool bUsed : Used) uCount += bUsed ? 1 : 0;
    return uCount;
}

uint8_t PickFreeColour(uint8_t SlotIndex)
{
    // The game type is read at the moment of the call, so it has to be set before teams are added;
    // changing it later recolours nobody.
    const uint8_t uOffered = g_GameType == 1 ? 2 : 4;
    for (uint8_t uColour = 0; uColour < uOffered; ++uColour) {
        bool bTaken = false;
        for (uint8_t uSlot = 0; uSlot < g_MatchTeamData.NumTeams; ++uSlot)
            bTaken = bTaken || g_MatchTeamData.Teams[uSlot].GetColourIndex() == uColour;
        if (!bTaken) return uColour;
    }
    // With all offered colours taken, the slot number deals them out in turn. In game type 1 with
    // colours 0 and 1 in use, slot 2 gets 2 % 2 = 0 and slot 3 gets 1.
    return SlotIndex % uOffered;
}

// ---- Values ---------------------------------------------------------------------------------------

void SetScheme(Scheme NewScheme)
{
    *SchemeSlot() = NewScheme;
}

// Answers the live object, so a change made through the reference is at once part of the match
// settings.
Scheme& GetScheme()
{
    return *SchemeSlot();
}

// The setters from here on store their value unchecked. PickFreeColour depends on the game type
// and IsCrewMatch on the online match type.
uint32_t GetGameType() { return g_GameType; }
void SetGameType(uint32_t uGameType) { g_GameType = uGameType; }
uint32_t GetPlayMode() { return g_PlayMode; }
void SetPlayMode(uint32_t uPlayMode) { g_PlayMode = uPlayMode; }
bool GetLandGenDisabled() { return g_LandGenDisabled; }
void SetLandGenDisabled(bool bDisabled) { g_LandGenDisabled = bDisabled; }
uint8_t GetOnlineSlotCount() { return g_OnlineSlotCount; }
void SetOnlineSlotCount(uint8_t uCount) { g_OnlineSlotCount = uCount; }

int32_t GetMaxWins() { return g_MaxWins; }
void SetMaxWins(int32_t nValue) { g_MaxWins = nValue; }
int32_t GetMinSlots() { return g_MinSlots; }
// The minimum slots and the two crew limits have a reset to 2 in place of a setter taking a value;
// it must agree with the number in Reset.
void ResetMinSlots() { g_MinSlots = 2; }
int32_t GetMaxSlots() { return g_MaxSlots; }
void SetMaxSlots(int32_t nValue) { g_MaxSlots = nValue; }
int32_t GetPubSlots() { return g_PubSlots; }
void SetPubSlots(int32_t nValue) { g_PubSlots = nValue; }
int32_t GetPriSlots() { return g_PriSlots; }
void SetPriSlots(int32_t nValue) { g_PriSlots = nValue; }
int32_t GetMaxMembersPerCrew() { return g_MaxMembersPerCrew; }
void ResetMaxMembersPerCrew() { g_MaxMembersPerCrew = 2; }
int32_t GetMaxCrews() { return g_MaxCrews; }
void ResetMaxCrews() { g_MaxCrews = 2; }
int32_t GetRoundType() { return g_RoundType; }
void SetRoundType(int32_t nValue) { g_RoundType = nValue; }
int32_t GetOnlineMatchType() { return g_OnlineMatchType; }
void SetOnlineMatchType(int32_t nValue) { g_OnlineMatchType = nValue; }

bool IsCrewMatch()
{
    // Derived from the match type on each call, so there is no separate flag to keep in step.
    return g_OnlineMatchType == kOnlineMatch_CrewLeague || g_OnlineMatchType == kOnlineMatch_CrewGrudge;
}

}  // namespace UserMatchParameters
