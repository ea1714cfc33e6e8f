/*
 * Keeps the game's schemes in lists shared by all callers and hands out handles or deep copies of
 * them. LoadSchemeList fills the lists from the script library and has to run before named or
 * default schemes can be found; players' own schemes are then added behind the loaded ones. The
 * Clone functions return editable copies that keep the identifier of their origin, by which
 * UpdateUserScheme later decides whether to add a new user scheme or replace an existing one.
 * SaveUserSchemes passes a gamer's schemes on to the save game, and Shutdown lets the trees go.
 */
#include "Grubs/Match/SchemeMan.h"

#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/UserDataCache.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <string>
#include <vector>

namespace SchemeMan {

namespace {

using SchemeArray = std::vector<Scheme>;

// Loading and adding put a visible scheme into AllVisibleSchemes and into the Schemes array of its
// game type, as two handles on one tree, so a change to one list needs the same change to the
// other. Hidden schemes are in HiddenSchemes alone.
struct SchemeLists
{
    // The answer for failed lookups. It has no tree, so IsValid and IsEditable are both false for
    // it.
    Scheme InvalidScheme{nullptr, nullptr, Scheme::kSource_Invalid, 0, Scheme::kInvalidID};
    SchemeArray HiddenSchemes;
    SchemeArray Schemes[kRoundTypeMax];
    SchemeArray AllVisibleSchemes;
    // One key for all user schemes, so a name key cannot tell them apart; they are found by
    // identifier and owner.
    uint32_t UserSchemeKey = QelScript::HashName("UserScheme");
    // Filled by assignment, which leaves its source at kSource_Copy although it shares a list
    // scheme's tree. Hand it out only as a clone, or an edit would reach the list.
    Scheme DefaultScheme;
};

// Made on first use, after the configuration-tree pools exist.
SchemeLists& Lists()
{
    static SchemeLists s_Lists;
    return s_Lists;
}

const char* const kSetUpSchemeNames[4][kRoundTypeMax] = {
    // Deathmatch, Vuzoz, Racing, Classic; null: the invalid scheme, "" also reported.
    {"DeathmatchBeginner", "VuzozBeginner", nullptr, "ClassicBeginner"},
    {"DeathmatchIntermediate", "VuzozIntermediate", nullptr, "ClassicIntermediate"},
    {"DeathmatchPro", "VuzozPro", "", "ClassicPro"},
    {"DeathmatchLeague", "", "", ""},
};

// The values are row numbers of kSetUpSchemeNames, so both must keep the same order: kSetUp_Quick
// is 1 and with column 0 picks "DeathmatchIntermediate".
enum eSetUp
{
    kSetUp_Unranked,
    kSetUp_Quick,
    kSetUp_Ranked,
    kSetUp_RankedCrew,
};

QelPlatform::Gamer PeepGamer(uint32_t Peep)
{
    return Peep < kMaxPeeps ? UserMan::GetPeepGamer(Peep) : QelPlatform::Gamer();
}

bool IsOwnedBy(const Scheme& scheme, const QelPlatform::Gamer& pGamer)
{
    return IsSameGamer(scheme.GetGamerOwner(), pGamer);
}

// The source is tested as well as the owner because list schemes have a null owner, and an
// out-of-range peep yields an empty gamer.
bool IsUserSchemeOf(const Scheme& scheme, const QelPlatform::Gamer& pGamer)
{
    return scheme.GetSource() == Scheme::kSource_User && IsOwnedBy(scheme, pGamer);
}

// Accepts the stored name or the text looked up for it, since a list scheme stores a text-table
// key while a player types or sees the text.
bool NameMatches(const Scheme& scheme, const char* pszText)
{
    const XString name = scheme.GetName();
    return QelStrcmp(name.CStr(), pszText) == 0 || QelStrcmp(Gui::TextLibImpl::Lookup(name.CStr()), pszText) == 0;
}

// The clone has its own tree, so edits to it don't reach the lists. It has no owner, but keeps the
// name key and identifier, which UpdateUserScheme needs to find the entry it came from.
Scheme CopyOf(const Scheme& scheme)
{
    if (!scheme.IsValid()) return Lists().InvalidScheme;
    const QelPtr<QelScript::Datum> pCopy = scheme.FindDatum("")->Clone();
    return Scheme(nullptr, pCopy, Scheme::kSource_Copy, scheme.GetNameKey(), scheme.GetID());
}

// The reference points into a list and is good only until that list changes, so callers copy from
// it at once. The key shared by user schemes gives the invalid scheme without a report; any other
// key that isn't found is reported.
const Scheme& FindByNameKey(uint32_t NameKey)
{
    SchemeLists& lists = Lists();
    if (NameKey == lists.UserSchemeKey) return lists.InvalidScheme;
    for (const SchemeArray* pArray : {&lists.AllVisibleSchemes, &lists.HiddenSchemes})
        for (const Scheme& scheme : *pArray)
            if (scheme.GetNameKey() == NameKey) return scheme;
    QELASSERT(!"Named scheme not found in SchemeMan");
    return lists.InvalidScheme;
}

Scheme CloneSetUpScheme(eSetUp SetUp, uint32_t Type, const char* pszFunction)
{
    // Tested first because Type is a column index into the name table below.
    if (Type >= kRoundTypeMax) {
        QELASSERT(Type != kRoundTypeMax);
        const std::string text = std::string("!\"unhandled round type in ") + pszFunction + "()\"";
        QelAssertFailed(__FILE__, __LINE__, text.c_str());
        return Lists().InvalidScheme;
    }
    const char* pszName = kSetUpSchemeNames[SetUp][Type];
    if (!pszName) return Lists().InvalidScheme;
    if (!*pszName) {
        QELASSERT(!"should never be able to select this value here");
        return Lists().InvalidScheme;
    }
    return CloneNamedScheme(pszName);
}

// The first element with the identifier that the gamer owns, or the end.
SchemeArray::iterator FindOwnScheme(SchemeArray& array, int32_t ID, const QelPlatform::Gamer& pGamer)
{
    for (auto it = array.begin(); it != array.end(); ++it)
        if (it->GetID() == ID && IsOwnedBy(*it, pGamer)) return it;
    return array.end();
}

// Removes the first element with the identifier that the gamer owns; others with the identifier
// are reported and kept.
bool RemoveOwnScheme(SchemeArray& array, int32_t ID, const QelPlatform::Gamer& gamer)
{
    for (auto it = array.begin(); it != array.end(); ++it) {
        if (it->GetID() != ID) continue;
        if (!IsOwnedBy(*it, gamer)) {
            QelAssertFailed(__FILE__, __LINE__, "gamer == it->GetGamerOwner()");
            continue;
        }
        // The erase invalidates the iterator, so the search has to end here.
        array.erase(it);
        return true;
    }
    return false;
}

}  // namespace

// ---- Loading and shutting down --------------------------------------------------------------------

void LoadSchemeList()
{
    // Has to come before the loop, where GetGameType looks up its word in these tables.
    SchemeValueMapping::Initialise();
    if (ResourceGroupMan* pGroups = ResourceGroupMan::GetInstance())
        pGroups->LoadScriptLibrary("scripts:/Scripts/Schemes/", "SchemeList.txt");

    SchemeLists& lists = Lists();
    for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_Scheme); ++i) {
        const QelScript::Datum* pEntry = ResourceGroupMan::GetGroup(kResourceType_Scheme, i);
        XString path;
        const HRESULT Result = QelScript::ToString("SchemeFile", pEntry, path);
        QELASSERT(((HRESULT)(Result) >= 0) && "Malformed entry in Scheme File");

        // A failed read leaves the path empty, and the entry is then skipped like one whose file
        // does not load.
        const QelPtr<QelScript::Datum> pTree = path.IsEmpty() ? nullptr : QelScript::Datum::Load(path.CStr());
        if (!pTree) {
            QELASSERT(!"SchemeList.txt points to non-existent Scheme file");
            continue;
        }
        // The key is the hash of the entry's name in the scheme list, not of the scheme's own
        // "Name"; CloneNamedScheme finds it by that. All list schemes share the identifier
        // kDefaultID.
        const Scheme NewScheme(nullptr, pTree, Scheme::kSource_List, pEntry->GetName().GetHash(), Scheme::kDefaultID);
        const eRoundType Type = NewScheme.GetGameType();
        // Type indexes the Schemes array below, so an entry without a usable type is left out of
        // all lists.
        if (Type >= kRoundTypeMax) {
            QELASSERT(Type != kRoundTypeMax);
            continue;
        }
        // Comes before the hidden test, so a hidden scheme can be the default. If several are
        // marked, the last one loaded wins.
        if (NewScheme.IsDefault()) lists.DefaultScheme = NewScheme;
        if (NewScheme.IsHidden()) {
            lists.HiddenSchemes.push_back(NewScheme);
        } else {
            lists.Schemes[Type].push_back(NewScheme);
            lists.AllVisibleSchemes.push_back(NewScheme);
        }
    }
}

// The lists are static and would otherwise hold their trees, and with them the pool references,
// until the program exits.
void Shutdown()
{
    SchemeValueMapping::Shutdown();
    SchemeLists& lists = Lists();
    // Assigning a scheme without a tree acts as Reset and so releases the tree.
    lists.DefaultScheme = Scheme();
    lists.HiddenSchemes.clear();
    lists.AllVisibleSchemes.clear();
    for (SchemeArray& array : lists.Schemes) array.clear();
}

// ---- Queries --------------------------------------------------------------------------------------

uint32_t GetNumSchemes(uint32_t Type)
{
    QELASSERT(Type != kRoundTypeMax);
    return Type < kRoundTypeMax ? static_cast<uint32_t>(Lists().Schemes[Type].size()) : 0;
}

// The result shares its tree with the list entry: editing a user scheme got this way changes the
// listed one at once. Use CloneScheme for a private copy.
Scheme GetScheme(uint32_t Type, uint32_t Index)
{
    QELASSERT(Type != kRoundTypeMax);
    if (Type >= kRoundTypeMax || Index >= Lists().Schemes[Type].size()) return Lists().InvalidScheme;
    return Lists().Schemes[Type][Index];
}

XString GetSchemeName(uint32_t Type, uint32_t Index)
{
    const Scheme scheme = GetScheme(Type, Index);
    return scheme.IsValid() ? scheme.GetName() : XString();
}

bool IsListScheme(uint32_t Type, uint32_t Index)
{
    QELASSERT(Type < kRoundTypeMax);
    if (Type >= kRoundTypeMax) return false;
    const SchemeArray& array = Lists().Schemes[Type];
    QELASSERT(Index < array.size());
    return Index < array.size() && array[Index].GetSource() == Scheme::kSource_List;
}

bool IsSchemeEditable(uint32_t Type, uint32_t Index)
{
    return GetScheme(Type, Index).IsEditable();
}

bool IsAvailableInCrewGames(uint32_t Type, uint32_t Index)
{
    QELASSERT(Type < kRoundTypeMax);
    if (Type >= kRoundTypeMax) return false;
    const SchemeArray& array = Lists().Schemes[Type];
    QELASSERT(Index < array.size());
    return Index < array.size() && array[Index].GetAvailableInCrewGames();
}

// Goes by one fixed name, whatever the type, and not by the "Default" key that picks
// DefaultScheme. A list without that name gives -1.
int32_t FindDefaultSchemeIndex(uint32_t Type)
{
    QELASSERT(Type < kRoundTypeMax);
    if (Type >= kRoundTypeMax) return -1;
    const SchemeArray& array = Lists().Schemes[Type];
    for (size_t i = 0; i < array.size(); ++i)
        if (NameMatches(array[i], "Scheme.Deathmatch.Beginner")) return static_cast<int32_t>(i);
    return -1;
}

uint32_t GetNumVisibleSchemes()
{
    return static_cast<uint32_t>(Lists().AllVisibleSchemes.size());
}

Scheme GetNamedScheme(uint32_t NameKey)
{
    return FindByNameKey(NameKey);
}

bool IsHiddenScheme(uint32_t NameKey)
{
    for (const Scheme& scheme : Lists().HiddenSchemes)
        if (scheme.GetNameKey() == NameKey) return true;
    return false;
}

// Unlike SchemeNameExists, this passes over user schemes, so it tells whether a name is taken by
// the game's own schemes.
bool IsListSchemeName(const char* pszText)
{
    for (const SchemeArray* pArray : {&Lists().AllVisibleSchemes, &Lists().HiddenSchemes})
        for (const Scheme& scheme : *pArray)
            if (scheme.GetSource() == Scheme::kSource_List && NameMatches(scheme, pszText)) return true;
    return false;
}

bool SchemeNameExists(const char* pszText)
{
    for (const SchemeArray* pArray : {&Lists().AllVisibleSchemes, &Lists().HiddenSchemes})
        for (const Scheme& scheme : *pArray)
            if (NameMatches(scheme, pszText)) return true;
    return false;
}

bool IsValidSchemeName(const char* pszText)
{
    return UserDataCache::IsValidName(pszText, 16);
}

uint32_t CountUserSchemes(uint32_t Peep)
{
    const QelPlatform::Gamer pGamer = PeepGamer(Peep);
    uint32_t uCount = 0;
    for (const Scheme& scheme : Lists().AllVisibleSchemes) uCount += IsUserSchemeOf(scheme, pGamer) ? 1 : 0;
    return uCount;
}

bool CanAddUserScheme(uint32_t Peep)
{
    return CountUserSchemes(Peep) < kMaxUserSchemesPerGamer;
}

// Gives the lowest identifier from 0 up that no visible scheme uses, so those of deleted schemes
// are used again. The list is not sorted, hence the repeated passes: with -2, 1, 0 in the list,
// the first pass skips 1, meets 0 and moves to 1; the second meets 1 and moves to 2; the third
// changes nothing and 2 is returned.
int32_t GetUnusedUserSchemeID()
{
    // Identifiers are signed, so the search stops at the largest one.
    constexpr uint32_t kCap = 0x7FFFFFFF;
    uint32_t uID = 0;
    for (bool bChanged = true; bChanged;) {
        bChanged = false;
        for (const Scheme& scheme : Lists().AllVisibleSchemes) {
            // The sign test comes before the cast, as list schemes have -2, which would turn into
            // a huge unsigned number.
            if (scheme.GetID() < 0 || static_cast<uint32_t>(scheme.GetID()) != uID) continue;
            if (uID == kCap) {
                QELASSERT(!"Okay");
                return static_cast<int32_t>(uID);
            }
            ++uID;
            bChanged = true;
        }
    }
    return static_cast<int32_t>(uID);
}

// ---- Copies ---------------------------------------------------------------------------------------

Scheme CloneScheme(uint32_t Type, uint32_t Index)
{
    return CopyOf(GetScheme(Type, Index));
}

Scheme CloneVisibleScheme(uint32_t Index)
{
    const SchemeArray& array = Lists().AllVisibleSchemes;
    QELASSERT(Index < array.size());
    return Index < array.size() ? CopyOf(array[Index]) : Lists().InvalidScheme;
}

Scheme CloneDefaultScheme()
{
    // Before loading, or when no scheme is marked as default, this gives the invalid scheme.
    return CopyOf(Lists().DefaultScheme);
}

Scheme CloneNamedScheme(uint32_t NameKey)
{
    return CopyOf(FindByNameKey(NameKey));
}

Scheme CloneNamedScheme(const char* pszName)
{
    return CloneNamedScheme(QelScript::HashName(pszName));
}

// Compares the stored "Name" only, not its looked-up text, and takes the first match with visible
// schemes ahead of hidden ones. No match is not reported.
Scheme CloneSchemeByName(const char* pszText)
{
    for (const SchemeArray* pArray : {&Lists().AllVisibleSchemes, &Lists().HiddenSchemes})
        for (const Scheme& scheme : *pArray)
            if (QelStrcmp(scheme.GetName().CStr(), pszText) == 0) return CopyOf(scheme);
    return Lists().InvalidScheme;
}

Scheme CloneUnrankedGameScheme(uint32_t Type)
{
    return CloneSetUpScheme(kSetUp_Unranked, Type, "CloneUnrankedGameScheme");
}

Scheme CloneQuickGameScheme(uint32_t Type)
{
    return CloneSetUpScheme(kSetUp_Quick, Type, "CloneQuickGameScheme");
}

Scheme CloneRankedGameScheme(uint32_t Type)
{
    return CloneSetUpScheme(kSetUp_Ranked, Type, "CloneRankedGameScheme");
}

Scheme CloneRankedCrewGameScheme(uint32_t Type)
{
    return CloneSetUpScheme(kSetUp_RankedCrew, Type, "CloneRankedCrewGameScheme");
}

// ---- User schemes ---------------------------------------------------------------------------------

void AddUserScheme(uint32_t Peep, QelScript::Datum* pDatum)
{
    if (CountUserSchemes(Peep) >= kMaxUserSchemesPerGamer) {
        QELASSERT(!"Attempting to exceed permitted number of user scheme - this one is quietly ignored");
        return;
    }
    // A scheme without a tree has no game type and so belongs to no list.
    QELASSERT(pDatum);
    if (!pDatum) return;
    SchemeLists& lists = Lists();
    // The tree is taken as passed, not cloned, so the caller should not go on editing it;
    // UpdateUserScheme passes a clone for this reason.
    const Scheme NewScheme(PeepGamer(Peep), pDatum, Scheme::kSource_User, lists.UserSchemeKey, GetUnusedUserSchemeID());
    const eRoundType Type = NewScheme.GetGameType();
    if (Type >= kRoundTypeMax) {
        QELASSERT(Type != kRoundTypeMax);
        return;
    }
    // Both lists get the scheme, or the type queries and the visible list would disagree.
    lists.Schemes[Type].push_back(NewScheme);
    lists.AllVisibleSchemes.push_back(NewScheme);
}

// The identifier decides what happens. kDefaultID marks an edited copy of a list scheme, which
// becomes a new user scheme under a new identifier; any other valid one replaces the peep's scheme
// that has it.
void UpdateUserScheme(uint32_t Peep, const Scheme& UserScheme)
{
    QELASSERT(UserScheme.GetID() != Scheme::kInvalidID);
    if (UserScheme.GetID() == Scheme::kInvalidID || !UserScheme.IsValid()) return;
    if (UserScheme.GetID() == Scheme::kDefaultID) {
        AddUserScheme(Peep, UserScheme.FindDatum("")->Clone());
        return;
    }

    SchemeLists& lists = Lists();
    const QelPlatform::Gamer pGamer = PeepGamer(Peep);
    // A fresh clone, so that later edits to the caller's scheme don't show in the lists until it
    // is passed in again.
    const Scheme NewScheme(pGamer, UserScheme.FindDatum("")->Clone(), Scheme::kSource_User, lists.UserSchemeKey,
                           UserScheme.GetID());
    const auto itVisible = FindOwnScheme(lists.AllVisibleSchemes, UserScheme.GetID(), pGamer);
    if (itVisible != lists.AllVisibleSchemes.end()) *itVisible = NewScheme;

    // The edit may have changed the game type: the scheme is looked for in every type's list and
    // moves to the list of its new type, so that no stale copy stays behind.
    const eRoundType NewType = NewScheme.GetGameType();
    for (uint32_t Type = 0; Type < kRoundTypeMax; ++Type) {
        SchemeArray& array = lists.Schemes[Type];
        const auto it = FindOwnScheme(array, UserScheme.GetID(), pGamer);
        if (it == array.end()) continue;
        if (Type == NewType) {
            *it = NewScheme;
        } else {
            array.erase(it);
            if (NewType < kRoundTypeMax) lists.Schemes[NewType].push_back(NewScheme);
        }
        // A scheme is in one type's list at most, so the search ends with the first hit; reaching
        // the end of the loop means that none had it.
        return;
    }
    QELASSERT(!"attempting to update a scheme that isn't in the scheme list");
}

// Only the identifier of the passed scheme is used. Its owner is not looked at, since copies have
// none; the peep's gamer must own the listed scheme.
void DeleteUserScheme(uint32_t Peep, const Scheme& UserScheme)
{
    QELASSERT(UserScheme.GetID() != Scheme::kInvalidID);
    QELASSERT(UserScheme.GetID() != Scheme::kDefaultID);
    if (UserScheme.GetID() == Scheme::kInvalidID || UserScheme.GetID() == Scheme::kDefaultID) return;

    SchemeLists& lists = Lists();
    const QelPlatform::Gamer gamer = PeepGamer(Peep);
    RemoveOwnScheme(lists.AllVisibleSchemes, UserScheme.GetID(), gamer);
    // Every type's list: the scheme's type may have been edited since it was listed.
    bool bRemoved = false;
    // Once a removal succeeds, the short circuit keeps the remaining lists from being searched.
    for (SchemeArray& array : lists.Schemes) bRemoved = bRemoved || RemoveOwnScheme(array, UserScheme.GetID(), gamer);
    QELASSERT(bRemoved || !"attempting to delete a scheme that isn't in the scheme list");
}

void RemoveUserSchemes(uint32_t Peep)
{
    if (Peep >= kMaxPeeps) return;
    const QelPlatform::Gamer pGamer = PeepGamer(Peep);
    // List schemes have a null owner, so going on with an empty gamer could take them out of the
    // lists.
    if (!pGamer) return;
    const auto isOwn = [&](const Scheme& scheme) { return IsOwnedBy(scheme, pGamer); };
    SchemeLists& lists = Lists();
    // The hidden list is left out because only LoadSchemeList fills it, with schemes that nobody
    // owns.
    std::erase_if(lists.AllVisibleSchemes, isOwn);
    for (SchemeArray& array : lists.Schemes) std::erase_if(array, isOwn);
}

HRESULT SaveUserSchemes(uint32_t Peep)
{
    SaveGameMan* pSaves = SaveGameMan::GetInstance();
    // A busy save manager fails the save, so that the editor can tell the player and try again.
    if (!pSaves || !pSaves->IsIdle()) {
        QelAssertFailed(__FILE__, __LINE__, "SaveGameMan::GetInstance()->IsIdle()");
        return E_FAIL;
    }
    const QelPlatform::Gamer pGamer = PeepGamer(Peep);
    if (!pGamer) return E_FAIL;

    const SchemeArray& all = Lists().AllVisibleSchemes;
    uint32_t uCount = 0;
    // Counted in a pass of its own because the count is set before the schemes. The second pass
    // uses the same test, so its indices run from 0 to uCount - 1.
    for (const Scheme& scheme : all) uCount += IsOwnedBy(scheme, pGamer) ? 1 : 0;
    SaveGameHelper::SetSchemeCount(pGamer, uCount);
    uint32_t uIndex = 0;
    for (const Scheme& scheme : all)
        if (IsOwnedBy(scheme, pGamer)) SaveGameHelper::SetScheme(pGamer, uIndex++, scheme.FindDatum(""));
    // Comes after the last scheme is set, so that the sync covers all of them. Its outcome is not
    // checked here: S_OK means that the schemes were handed over.
    pSaves->SyncGamerList();
    return S_OK;
}

}  // namespace SchemeMan
