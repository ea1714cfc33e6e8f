/*
 * Fills a fixed table of named levels and finds entries by name or by index. Register takes the
 * first entry without a name, and since no method clears a name, an index stays good for the life
 * of the table. RegisterRealms runs the platform's names through the one process-wide table. A
 * name must be registered before SetLevel can reach it.
 */
#include "QelPlatform/Realm.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <iterator>

namespace QelPlatform {

namespace {

constexpr const char* kPlatformRealmNames[] = {
    "QelPlatform::FileList",
    "QelPlatform::FileLoad",
    "QelPlatform::FileEnum",
    "QelPlatform::FileSave",
    "QelPlatform::Portal",
    "QelPlatform::Gamer",
    "QelPlatform::Method",
    "QelPlatform::Confab",
    "QelPlatform::RivalImpl",
    "QelPlatform::DataDesc",
    "QelPlatform::DataForm",
    "QelPlatform::Match",
    "QelPlatform::Matron",
    "QelPlatform::Finder",
    "QelPlatform::Gopher",
    "QelPlatform::Osk",
    "QelPlatform::Storage",
    "QelPlatform::VideoRecordingImpl",
    "QelPlatform::GameLiveStreamingImpl",
    "QelPlatform::Bridge",
    "QelPlatform::Login",
    "QelPlatform::Umpire",
    "QelPlatform::Buddy",
    "QelPlatform::DataDict",
    "QelPlatform::Block",
    "QelPlatform::Switch",
    "QelPlatform::SwitchMsWin",
    "QelPlatform::FileData",
    "QelPlatform::Stream",
    "QelPlatform::Target",
    "QelPlatform::Online",
    "QelPlatform::Common",
    "QelPlatform::PersistSteam",
    "QelPlatform::SystemSteam",
    "QelPlatform::SocketTarg",
    "QelPlatform::SocketSteam",
    "QelPlatform::OnlineSteamLeaderboards",
    "QelPlatform::ConfabTarg",
    "QelPlatform::LooperTarg",
    "QelPlatform::Persist",
    "QelPlatform::System",
    "QelPlatform::RemoteTarg",
    "QelPlatform::OnlineSteam",
};
// Leaves 26 of the table's 69 entries for names registered elsewhere.
static_assert(std::size(kPlatformRealmNames) == 43);

}  // namespace

int32_t RealmTable::Register(const char* pszName)
{
    if (!pszName) {
        QelAssertFailed(__FILE__, __LINE__, "pszName != 0");
        return -1;
    }
    // The whole table is searched before a free entry is taken, so a name registered twice gives
    // the same index and keeps its level.
    for (uint32_t u = 0; u < kRealm_Limit; ++u)
        if (m_Entries[u].pszName && QelStricmp(m_Entries[u].pszName, pszName) == 0) return static_cast<int32_t>(u);
    for (uint32_t u = 0; u < kRealm_Limit; ++u) {
        if (m_Entries[u].pszName) continue;
        // This also resets a level the entry got from SetAllLevels while it was free: after
        // SetAllLevels(3), a newly registered name starts at 0.
        m_Entries[u] = Entry{pszName, 0};
        return static_cast<int32_t>(u);
    }
    QelAssertFailed(__FILE__, __LINE__, "false");
    return -1;
}

void RealmTable::SetLevel(const char* pszName, int32_t nLevel)
{
    if (!pszName) return;
    for (Entry& entry : m_Entries) {
        if (!entry.pszName || QelStricmp(entry.pszName, pszName) != 0) continue;
        entry.nLevel = nLevel;
        return;
    }
}

void RealmTable::SetAllLevels(int32_t nLevel)
{
    for (Entry& entry : m_Entries) entry.nLevel = nLevel;
}

int32_t RealmTable::GetLevel(uint32_t Realm) const
{
    QELASSERT(Realm < kRealm_Limit);
    // The range is tested again here so that a bad index reads no entry even when the report
    // returns.
    return Realm < kRealm_Limit ? m_Entries[Realm].nLevel : 0;
}

const char* RealmTable::GetName(uint32_t Realm) const
{
    QELASSERT(Realm < kRealm_Limit);
    return Realm < kRealm_Limit ? m_Entries[Realm].pszName : nullptr;
}

RealmTable& Realm::GetTable()
{
    static RealmTable s_table;
    return s_table;
}

void RegisterRealms()
{
    for (const char* pszName : kPlatformRealmNames) Realm::Register(pszName);
}

}  // namespace QelPlatform
