/*
 * Keeps a flat list of teams keyed by token and guards changes to it with two kinds of lock count.
 * Person teams come from saved games through ResetWorkingTeam or straight from callers, computer
 * teams from the stable script through LoadAIStables, and both kinds enter through AddUser.
 * Adding, removing and replacing look at the global count first and then at the entry's own.
 * FindTeam consults neither and hands out a pointer into the list. Icon lookup and the name rule
 * stand apart and use none of this state.
 */
#include "Grubs/Match/UserDataCache.h"

#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/Gui/GuiTextLibImpl.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <iterator>
#include <vector>

using QelScript::Datum;

namespace UserDataCache {

namespace {

// The lock count lives in the entry and would vanish with it, which is why a locked entry is not
// erased.
struct CacheEntry
{
    TeamToken Token;
    UserTeamData Team;
    int32_t m_Locks = 0;
};

// Entries sit in the vector by value, so growing or erasing moves them in memory. Indices from
// FindEntry and pointers from FindTeam must not be kept across a change.
std::vector<CacheEntry> g_UserList;
int32_t g_GlobalLock = 0;
// The AI stable's tree, kept with a pool reference while it is loaded.
QelPtr<Datum> g_AITeams;

constexpr const char* kAIStablesFile = "scripts:/AIStables.txt";
constexpr size_t kNoEntry = ~size_t{0};

// Class is null in the last row alone. FindClassIcon stops there and GetClassIcon reads its icon
// from there, so a new class has to go before it.
struct ClassIconPair
{
    const char* Class;
    const char* Icon;
};

// Ends with the icon of any class the table does not list.
constexpr ClassIconPair ClassNames[] = {
    {"Soldier", "FEPlayerSlot02"},   {"Heavy", "FEPlayerSlot01"}, {"Scout", "FEPlayerSlot04"},
    {"Scientist", "FEPlayerSlot03"}, {nullptr, "FEPlayerSlotEmpty"},
};

// Compares both words, so person 0, which is (0, -1), and computer team 0, which is (0xFFFFFFFF,
// 0), never meet.
size_t FindEntry(const TeamToken& Token)
{
    for (size_t it = 0; it < g_UserList.size(); ++it)
        if (g_UserList[it].Token == Token) return it;
    return kNoEntry;
}


// A text of a computer team, reported by the path rules when missing; empty then.
XString ReadAIStableText(const Datum& node, const char* Path)
{
    const char* pszText = QelScript::AsText(Path, &node);
    return XString(pszText ? pszText : "");
}

UserGrubEntry ReadAIStableGrub(const Datum* pGrubDatum)
{
    UserGrubEntry grub;
    // A creature without a name key stays unnamed here: the match builder names it from the
    // generator after reseeding it, so a match built with a fixed seed is the same every run.
    if (!pGrubDatum) {
        QELASSERT(pGrubDatum);
        grub.SetClass("Soldier");
        return grub;
    }
    const char* pszClass = QelScript::AsText("GrubClass", pGrubDatum);
    // A node without a class key gets the same default as a missing node.
    grub.SetClass(pszClass ? pszClass : "Soldier");
    const char* pszIdent = QelScript::AsText("GrubIdent", pGrubDatum);
    // The script holds a text key, not the name, so the name is what the text library answers for
    // it. An empty key counts as none.
    if (pszIdent && *pszIdent) grub.Name = Gui::TextLibImpl::Lookup(pszIdent);
    return grub;
}

// Every team has eight creatures: elements of "GrubList" past its end become soldiers with
// generated names.
UserTeamData ReadAIStableTeam(const Datum& node)
{
    UserTeamData team;
    // Without the list each creature below is read from a null node, so the team still comes out
    // full, with one report per creature.
    const Datum* pGrubList = node.GetChild("GrubList");

    team.SetName(ReadAIStableText(node, "+TeamName").CStr());
    UserTeamNames names;
    names.SpeechBank = ReadAIStableText(node, "+SpeechBankGID");
    names.GravestoneGID = ReadAIStableText(node, "+GravestoneGID");
    names.HeadAttachmentGID = ReadAIStableText(node, "+HeadAttachmentGID");
    names.EyesAttachmentGID = ReadAIStableText(node, "+EyesAttachmentGID");
    names.MouthAttachmentGID = ReadAIStableText(node, "+MouthAttachmentGID");
    names.TrinketAttachmentGID = ReadAIStableText(node, "+TrinketAttachmentGID");
    names.VictoryDanceAnim = ReadAIStableText(node, "+VictoryDanceAnimGID");
    names.CrewName = ReadAIStableText(node, "?CrewName");
    names.CrewTitleGID = ReadAIStableText(node, "+CrewTitleGID");
    names.CrewInsigniaGID = ReadAIStableText(node, "+CrewInsigniaGID");
    team.SetAppearance(names);

    team.SetNumGrubs(kMaxVersusGameGrubs);
    for (uint8_t c = 0; c < kMaxVersusGameGrubs; ++c)
        team.SetGrub(c, ReadAIStableGrub(pGrubList ? pGrubList->GetAt(c) : nullptr));
    return team;
}

}  // namespace

// ---- Tokens -------------------------------------------------------------------------------------

TeamToken MakePersonToken(uint32_t uPeepIndex)
{
    return TeamToken(uPeepIndex, -1);
}

TeamToken MakeAIToken(int32_t nAIIndex)
{
    return TeamToken(0xFFFFFFFF, nAIIndex);
}

// Takes the words in the opposite order to the TeamToken constructor: MakeToken(3, 0xFFFFFFFF)
// equals MakeAIToken(3).
TeamToken MakeToken(int32_t nAIIndex, uint32_t uPeepIndex)
{
    return TeamToken(uPeepIndex, nAIIndex);
}

TeamToken TokenFromSibling(const Sibling& sibling)
{
    return MakePersonToken(UserMan::PeepOfSibling(sibling));
}

// ---- Locks --------------------------------------------------------------------------------------

void LockCache()
{
    // Locks nest: after two calls the cache stays still until the second UnlockCache.
    ++g_GlobalLock;
}

void UnlockCache()
{
    --g_GlobalLock;
    QELASSERT(g_GlobalLock >= 0);
}

void LockUser(const TeamToken& Token)
{
    const size_t it = FindEntry(Token);
    if (it != kNoEntry) ++g_UserList[it].m_Locks;
}

void UnlockUser(const TeamToken& Token)
{
    const size_t it = FindEntry(Token);
    if (it == kNoEntry) return;
    --g_UserList[it].m_Locks;
    QELASSERT(g_UserList[it].m_Locks >= 0);
}

// ---- Entries ------------------------------------------------------------------------------------

void AddUser(const UserTeamData& Team, const TeamToken& Token)
{
    if (g_GlobalLock > 0) {
        // The condition is the opposite of the test around it, so it fails whenever it is reached
        // and serves to put the message in the report. The other lock checks below work the same
        // way.
        QELASSERT((g_GlobalLock <= 0) && "cannot add user while the data cache is locked");
        return;
    }
    const size_t it = FindEntry(Token);
    if (it != kNoEntry) {
        QELASSERT(false && "trying to add a user that has already been added - overwriting the old one if not locked");
        // Only the team is replaced; the token and the lock count stay with the entry.
        if (g_UserList[it].m_Locks == 0) g_UserList[it].Team.CopyFrom(Team);
        return;
    }
    g_UserList.push_back({Token, Team, 0});
}

void RemoveUser(const TeamToken& Token)
{
    if (g_GlobalLock > 0) {
        QELASSERT((g_GlobalLock <= 0) && "cannot remove user while the data cache is locked");
        return;
    }
    const size_t it = FindEntry(Token);
    if (it == kNoEntry) {
        QELASSERT(false && "attempting to remove a user that isn't in the active stable list");
        return;
    }
    if (g_UserList[it].m_Locks > 0) {
        QELASSERT((g_UserList[it].m_Locks <= 0) && "cannot remove a locked user from the data cache - ignoring");
        return;
    }
    g_UserList.erase(g_UserList.begin() + static_cast<std::ptrdiff_t>(it));
}

void RemoveAllUsers()
{
    if (g_GlobalLock > 0) {
        QELASSERT((g_GlobalLock <= 0) && "cannot remove user while the data cache is locked");
        return;
    }
    // Locked entries are gathered in a second list with their counts and in their order, which
    // avoids erasing while walking. From A locked, B free, C locked, the result is A, C.
    std::vector<CacheEntry> kept;
    for (size_t it = 0; it < g_UserList.size(); ++it) {
        if (g_UserList[it].m_Locks > 0) {
            QELASSERT((g_UserList[it].m_Locks <= 0) && "cannot remove a locked user from the data cache - ignoring");
            kept.push_back(g_UserList[it]);
        }
    }
    g_UserList.swap(kept);
}

void SetWorkingTeam(const UserTeamData& Team, const TeamToken& Token)
{
    if (g_GlobalLock > 0) {
        QELASSERT((g_GlobalLock <= 0) && "cannot change the working stable while it is locked");
        return;
    }
    QELASSERT(!Token.IsAI() && "Only human teams can be set working");
    const size_t it = FindEntry(Token);
    if (it == kNoEntry) {
        QELASSERT(false && "attempting set stable for a user that isn't in the active stable list");
        return;
    }
    if (g_UserList[it].m_Locks > 0) {
        QELASSERT((g_UserList[it].m_Locks <= 0) && "cannot change the working stable while it is locked");
        return;
    }
    g_UserList[it].Team.CopyFrom(Team);
}

UserTeamData* FindTeam(const TeamToken& Token)
{
    const size_t it = FindEntry(Token);
    return it != kNoEntry ? &g_UserList[it].Team : nullptr;
}

// LoadAIStables uses this count as the sign that the stable is already in the cache.
uint32_t CountAITeams()
{
    uint32_t uCount = 0;
    for (const CacheEntry& entry : g_UserList)
        if (entry.Token.IsAI()) ++uCount;
    return uCount;
}

void ResetWorkingTeam(uint32_t uPeepIndex)
{
    UserTeamData team;
    // The range test comes first because it guards the GetPeep calls. A peep out of range or
    // without a valid sibling gets a default-built team.
    if (uPeepIndex < kMaxPeeps && UserMan::GetPeep(uPeepIndex).IsValid())
        SaveGameHelper::ReadTeamData(&team, UserMan::GetPeep(uPeepIndex));
    // An entry still present under this token is reported as a duplicate and then overwritten if
    // unlocked, so remove it first for a silent reset.
    AddUser(team, MakePersonToken(uPeepIndex));
}

// ---- AI stable ----------------------------------------------------------------------------------

void LoadAIStables()
{
    if (!g_AITeams) {
        // The reference is taken before the load and given back at once if the load fails. A
        // loaded tree therefore stands for exactly one reference, which ReleaseAIStables returns.
        Datum::AddPoolRef();
        g_AITeams = Datum::Load(kAIStablesFile);
        if (!g_AITeams) Datum::ReleasePoolRef();
        QELASSERT(g_AITeams != 0);
    }
    // The teams outlive the tree, so their count decides, not the tree. If the global lock made
    // AddUser refuse them all, the count is still 0 and the next call tries again.
    if (!g_AITeams || CountAITeams() > 0) return;
    // A team's position in the script becomes its AI index, so reordering the script changes which
    // token names which team.
    for (uint32_t i = 0; i < g_AITeams->GetCount(); ++i)
        AddUser(ReadAIStableTeam(*g_AITeams->GetAt(i)), MakeAIToken(static_cast<int32_t>(i)));
}

void ReleaseAIStables()
{
    if (!g_AITeams) {
        QELASSERT(g_AITeams);
        return;
    }
    // The tree is let go before its pool reference, the reverse of the order in LoadAIStables.
    g_AITeams = nullptr;
    Datum::ReleasePoolRef();
}

// ---- Names and classes --------------------------------------------------------------------------

const char* FindClassIcon(const char* pszClass)
{
    const ClassIconPair* pPair = ClassNames;
    // A null name matches no row, so the walk runs to the end and answers null.
    for (; pPair->Class; ++pPair)
        if (pszClass && QelStrcmp(pPair->Class, pszClass) == 0) return pPair->Icon;
    return nullptr;
}

const char* GetClassIcon(const char* pszClass)
{
    const char* pszIcon = FindClassIcon(pszClass);
    return pszIcon ? pszIcon : std::end(ClassNames)[-1].Icon;
}

bool IsValidName(const char* pszName, uint32_t uMaxLength)
{
    // Turning away the empty string here also keeps the read of the last byte below from landing
    // before the start.
    if (!pszName || !*pszName) return false;
    // Length is counted in characters, not bytes: sixteen two-byte letters take 32 bytes and still
    // pass a limit of 16.
    uint32_t uCharacters = 0;
    size_t uBytes = 0;
    for (; pszName[uBytes]; ++uBytes) {
        const unsigned char c = static_cast<unsigned char>(pszName[uBytes]);
        // UTF-8 continuation bytes (10xxxxxx) belong to the character before them.
        if (c < 0x80 || c > 0xBF) ++uCharacters;
        if (c == '%' || c == '"') return false;
    }
    if (uCharacters > uMaxLength) return false;
    // Only the two ends are tested, so blanks inside a name are allowed.
    const char first = pszName[0];
    const char last = pszName[uBytes - 1];
    return first != ' ' && first != '\t' && last != ' ' && last != '\t';
}

bool IsValidTeamName(const char* pszName)
{
    return IsValidName(pszName, 16);
}

bool IsValidGrubName(const char* pszName)
{
    return IsValidTeamName(pszName);
}

}  // namespace UserDataCache

// ---- Token accessors ------------------------------------------------------------------------------

uint32_t TeamToken::GetPeep() const
{
    QELASSERT(!IsAI());
    return m_PeepIndex;
}

QelPlatform::Gamer TeamToken::GetGamer() const
{
    QELASSERT(!IsAI());
    // The 0xFFFFFFFF of an AI token fails the range test, so it answers a null gamer and never
    // reaches UserMan.
    return m_PeepIndex < kMaxPeeps ? UserMan::GetPeepGamer(m_PeepIndex) : QelPlatform::Gamer();
}
