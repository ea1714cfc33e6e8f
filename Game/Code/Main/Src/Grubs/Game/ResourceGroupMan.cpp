/*
 * Loads group files into one table per kind and answers lookups in those tables by index or by
 * name hash. Both loaders parse a tree and pass it to AddGroups, which works out each group's
 * kind, drops groups outside their dates and lets FileGroup add or replace the entry. The static
 * lookups work on the single instance and go through GetGroupCount, which answers 0 without a
 * manager, before they touch a table. Changes to the tables raise a shared generation count, by
 * which holders of pointers into a tree learn that these may be stale.
 */
#include "Grubs/Game/ResourceGroupMan.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Gui/GuiHash.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <ctime>

using QelScript::Datum;

QEL_IMPLEMENT_TASK_CLASS(ResourceGroupMan, Service, XServiceClass, &CLSID_ResourceGroupMan);

namespace {

// The position in this list is the kind's number, so the order must match eResourceType. The texts
// are what group files write: kind 10 is "FeToy", although its constant is kResourceType_FeToys.
const char* const kResourceTypeNames[kResourceType_Count] = {
    "Theme",         "Speech",      "GraveStone",    "Scheme",        "Script",        "GrubAttachment",
    "GrubClass",     "VictoryDance", "Fort",         "HealthBar",     "FeToy",         "GameToy",
    "Mood",          "PhysicsObject", "Contraption", "Campaign",      "FMODEventFile", "EquipEnabled",
    "Help",          "DLC",         "ProgressLocks", "ShaderLibrary", "UGC",           "CrewBadge",
    "CrewTitle",
};

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t ResourceGroupDayNumber(int64_t nYear, uint32_t uMonth, uint32_t uDay)
{
    // Years are counted from March, so that a leap day is the last day of its year; January and
    // February belong to the year before.
    nYear -= uMonth <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted first to round down: year -1
    // gives era -1 and year 399 of that era.
    const int64_t nEra = (nYear >= 0 ? nYear : nYear - 399) / 400;
    const int64_t nYearOfEra = nYear - nEra * 400;
    // Month lengths from March on repeat in runs of five months with 153 days; the division yields
    // the days before the month, such as 0 for March and 31 for April.
    const int64_t nDayOfYear = (153 * (uMonth > 2 ? uMonth - 3 : uMonth + 9) + 2) / 5 + uDay - 1;
    const int64_t nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    // 1970-01-01 becomes year 1969, era 4, year 369 of the era and day 306 of the year: 4 * 146097
    // + 135080 - 719468 = 0.
    return nEra * 146097 + nDayOfEra - 719468;
}

// Answers kResourceType_Count for a null or unknown text; callers must test for it before using
// the result as a table index.
uint32_t FindResourceTypeIndex(const char* pszType)
{
    if (!pszType) return kResourceType_Count;
    for (uint32_t i = 0; i < kResourceType_Count; ++i)
        if (QelStricmp(pszType, kResourceTypeNames[i]) == 0) return i;
    return kResourceType_Count;
}

}  // namespace

ResourceGroupMan::ResourceGroupMan()
{
    Datum::AddPoolRef();
    QELASSERT(m_pTheInstance == 0);
    if (!m_pTheInstance) m_pTheInstance = this;
    ResetToyGroup();
    ClearMoodCursor();
    ++c_uGeneration;
}

ResourceGroupMan::~ResourceGroupMan()
{
    // Only the registered manager takes the shared toy and mood state down with it; a surplus one
    // leaves the instance pointer alone.
    if (m_pTheInstance == this) {
        m_pTheInstance = nullptr;
        ResetToyGroup();
        ClearMoodCursor();
    }
    ++c_uGeneration;
    // The entries hold references to Datum nodes, so they are released before the pool reference.
    // Left to the member's own destructor, they would go only after it.
    for (std::vector<ResourceGroupEntry>& table : m_Tables) table.clear();
    Datum::ReleasePoolRef();
}

const char* ResourceGroupMan::GetTypeName(uint32_t uType)
{
    return uType < kResourceType_Count ? kResourceTypeNames[uType] : "";
}

// ---- Loading ---------------------------------------------------------------------------------

HRESULT ResourceGroupMan::LoadScriptLibrary(const char* pszFolder, const char* pszFile)
{
    XString path(pszFolder ? pszFolder : "");
    path.Append(pszFile ? pszFile : "");
    const QelPtr<Datum> pFile = Datum::Load(path.CStr());
    if (!pFile) return E_FAIL;
    // pFile is released on return; the groups live on through the references that their table
    // entries hold.
    AddGroups(pFile);
    return S_OK;
}

HRESULT ResourceGroupMan::LoadScriptLibrary(IXStream* pStream, const char* pszSourceName)
{
    const QelPtr<Datum> pFile = Datum::Load(pStream, pszSourceName);
    if (!pFile) return E_FAIL;
    AddGroups(pFile);
    return S_OK;
}

void ResourceGroupMan::AddGroups(Datum* pFile)
{
    if (!pFile) return;
    uint32_t uVersion = 0;
    uint32_t uFirstGroup = 0;
    const Datum* pHeader = pFile->GetCount() ? pFile->GetAt(0) : nullptr;
    // Only the first child can be the header. Without one, the version stays 0 and the groups
    // start at child 0.
    if (pHeader && pHeader->GetName().IsNamed("Header", QelScript::HashName("Header"))) {
        QelScript::ToNumber("Version", pHeader, uVersion);
        uFirstGroup = 1;
    }
    for (uint32_t i = uFirstGroup; i < pFile->GetCount(); ++i) {
        Datum* pGroup = pFile->GetAt(i);
        const uint32_t uType = FindResourceTypeIndex(QelScript::AsText("Type", pGroup));
        if (uType == kResourceType_Count) {
            // Filed under no kind, the group could never be found: it is left out.
            QelAssertFailed(__FILE__, __LINE__,
                            "Type Not Defined how am I supposed to know what resource group it should be part of");
            continue;
        }
        const Datum* pDates = pGroup->FindPath("AvailableDates");
        // Dropped before filing, so a group out of season neither takes an index nor replaces an
        // entry of the same name.
        if (pDates && !IsInDateWindow(pDates)) continue;
        FileGroup(pGroup, uType, uVersion);
    }
}

// Keeps one entry per name hash within a kind. A replacement stays at the old index, so the order
// of the table does not change.
void ResourceGroupMan::FileGroup(Datum* pGroup, uint32_t uType, uint32_t uVersion)
{
    std::vector<ResourceGroupEntry>& table = m_Tables[uType];
    const uint32_t uHash = pGroup->GetName().GetHash();
    for (ResourceGroupEntry& entry : table) {
        if (entry.pGroup->GetName().GetHash() != uHash) continue;
        // Equal versions replace too, so the later file wins: with version 2 in the table, another
        // 2 takes over and a 1 is ignored.
        if (uVersion >= entry.uVersion) {
            entry.uVersion = uVersion;
            entry.pGroup = pGroup;
            ++c_uGeneration;
        }
        return;
    }
    table.push_back(ResourceGroupEntry{uVersion, QelPtr<Datum>(pGroup)});
    ++c_uGeneration;
}

bool ResourceGroupMan::IsInDateWindow(const Datum* pDates)
{
    uint8_t uMonth = 0;
    uint8_t uDay = 0;
    uint16_t uNumDays = 0;
    QelScript::ToNumber("Month", pDates, uMonth);
    QelScript::ToNumber("Day", pDates, uDay);
    QelScript::ToNumber("NumDays", pDates, uNumDays);
    if (!(uMonth >= 1 && uMonth <= 12 && uDay >= 1 && uDay <= 31)) {
        QelAssertFailed(__FILE__, __LINE__, "uMonth >= 1 && uMonth <= 12 && uDay >= 1 && uDay <= 31");
        return false;
    }
    // The date is taken once per manager, so all dated groups are judged by the same day even if
    // midnight passes between loads.
    if (!m_bDateTaken) {
        int64_t nNow = 0;
        const GameHooks& hooks = GetGameHooks();
        // The server's time is preferred; the machine's clock serves when there is no hook or the
        // hook fails.
        if (!hooks.pfnGetServerTime || !hooks.pfnGetServerTime(&nNow)) nNow = static_cast<int64_t>(std::time(nullptr));
        const std::tm* pLocal = QelLocaltime(&nNow);
        if (!pLocal) return false;
        m_nYear = pLocal->tm_year + 1900;
        m_nToday = ResourceGroupDayNumber(m_nYear, static_cast<uint32_t>(pLocal->tm_mon + 1),
                                          static_cast<uint32_t>(pLocal->tm_mday));
        m_bDateTaken = true;
    }
    // Last year's start is tried as well, for windows that run over New Year. With a start of 20
    // December and 20 days, on 5 January this year's start lies ahead, but last year's was 16 days
    // ago, so the group is kept.
    for (int64_t nYear : {int64_t{m_nYear}, int64_t{m_nYear} - 1}) {
        const int64_t nSinceStart = m_nToday - ResourceGroupDayNumber(nYear, uMonth, uDay);
        // The start day counts as day 0, so NumDays 1 covers that day alone and 0 covers none.
        if (nSinceStart >= 0 && nSinceStart < uNumDays) return true;
    }
    return false;
}

// ---- Tables ----------------------------------------------------------------------------------

uint32_t ResourceGroupMan::GetGroupCount(uint32_t uType)
{
    if (!m_pTheInstance || uType >= kResourceType_Count) return 0;
    return static_cast<uint32_t>(m_pTheInstance->m_Tables[uType].size());
}

Datum* ResourceGroupMan::GetGroup(uint32_t uType, uint32_t uResourceGroupIndex)
{
    // A missing manager or an invalid kind gives a count of 0, so this one test also guards the
    // dereference below.
    if (uResourceGroupIndex >= GetGroupCount(uType)) {
        QelAssertFailed(__FILE__, __LINE__, "uResourceGroupIndex < rGroups.size()");
        return nullptr;
    }
    return m_pTheInstance->m_Tables[uType][uResourceGroupIndex].pGroup;
}

HRESULT ResourceGroupMan::FindEntry(uint32_t uType, uint32_t uHash, uint32_t* puIndex)
{
    const uint32_t uCount = GetGroupCount(uType);
    for (uint32_t i = 0; i < uCount; ++i) {
        if (m_pTheInstance->m_Tables[uType][i].pGroup->GetName().GetHash() != uHash) continue;
        if (puIndex) *puIndex = i;
        return S_OK;
    }
    return E_FAIL;
}

HRESULT ResourceGroupMan::FindEntryCaseSensitive(uint32_t uType, uint32_t uHash, uint32_t* puIndex)
{
    const uint32_t uCount = GetGroupCount(uType);
    for (uint32_t i = 0; i < uCount; ++i) {
        // Hashes each name anew from its text, because the hash stored with the name is not the
        // one compared here.
        if (Gui::Hash::Of(m_pTheInstance->m_Tables[uType][i].pGroup->GetName().CStr()) != uHash) continue;
        if (puIndex) *puIndex = i;
        return S_OK;
    }
    return E_FAIL;
}

Datum* ResourceGroupMan::FindGroup(uint32_t uType, uint32_t uHash)
{
    uint32_t uIndex = 0;
    if (XFAILED(FindEntry(uType, uHash, &uIndex))) {
        QelAssertFailed(__FILE__, __LINE__,
                        "hash parameter doesn't match name hash of any entry in specified resource group");
        return nullptr;
    }
    return m_pTheInstance->m_Tables[uType][uIndex].pGroup;
}

Datum* ResourceGroupMan::GetThemeGroup(uint32_t uThemeHash)
{
    uint32_t uIndex = 0;
    // Uses FindEntry and not FindGroup, because FindGroup reports a miss and an unknown theme is
    // an ordinary answer here.
    if (uThemeHash == 0 || XFAILED(FindEntry(kResourceType_Theme, uThemeHash, &uIndex))) return nullptr;
    return m_pTheInstance->m_Tables[kResourceType_Theme][uIndex].pGroup;
}
