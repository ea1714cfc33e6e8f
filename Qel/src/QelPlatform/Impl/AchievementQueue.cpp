/*
 * Keeps a list of named achievements for each gamer code and moves every item between to-send,
 * held and refused as requests are answered. AwardAchievement and ReadAchievements fill the
 * entries, and the three pumps do the rest: one sends what is due, the other two take the answers.
 * An entry's AwardGopher and ReadGopher mark a request as out, so releasing one is what allows the
 * next. RetryTime decides when an entry is looked at for sending.
 */
#include "QelPlatform/Impl/AchievementQueue.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/PortalImpl.h"
#include "QelPlatform/PlatformClock.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

namespace {

// Listed names and names in answers must both be hashed here, or the pumps would not match them.
uint32_t HashOf(const XString& name)
{
    return CodeOf(name.CStr());
}

}  // namespace

AchievementQueue& AchievementQueue::Get()
{
    static AchievementQueue s_Queue;
    return s_Queue;
}

// The pointer leads into m_Entries, so adding an entry makes it invalid.
AchievementQueue::Entry* AchievementQueue::FindEntry(uint64_t uGamerCode)
{
    for (auto entry = m_Entries.rbegin(); entry != m_Entries.rend(); ++entry)
        if (entry->GamerCode == uGamerCode) return &*entry;
    return nullptr;
}

Handle<GopherImpl> AchievementQueue::Send(Handle<DataPageImpl>& request)
{
    // Without a portal the request is dropped and the null gopher leaves the entry free to ask
    // again.
    if (!m_pPortal) {
        request.Release();
        return Handle<GopherImpl>();
    }
    return m_pPortal->Gopher(request);
}

void AchievementQueue::AwardAchievement(uint64_t uGamerCode, const char* pszName)
{
    const XString name(pszName ? pszName : "");
    const uint32_t uHash = HashOf(name);
    Entry* pEntry = FindEntry(uGamerCode);
    if (!pEntry) {
        Entry entry;
        entry.GamerCode = uGamerCode;
        entry.Items.push_back({name, uHash, kItem_ToSend});
        entry.RetryTime = kRetryNow;
        m_Entries.push_back(std::move(entry));
        return;
    }
    for (auto item = pEntry->Items.rbegin(); item != pEntry->Items.rend(); ++item)
        if (item->Hash == uHash) return;
    pEntry->Items.push_back({name, uHash, kItem_ToSend});
    // Only an idle entry is made due. If a retry deadline is already set, the new item waits for
    // it with the others.
    if (pEntry->RetryTime == kNever) pEntry->RetryTime = kRetryNow;
}

void AchievementQueue::ReadAchievements(uint64_t uGamerCode)
{
    Entry* pEntry = FindEntry(uGamerCode);
    if (!pEntry) {
        Entry entry;
        entry.GamerCode = uGamerCode;
        // An entry made only for reading has no items to send, so it starts with nothing due.
        entry.RetryTime = kNever;
        m_Entries.push_back(std::move(entry));
        // The lookup gave null, so the pointer is taken again from the stored entry.
        pEntry = &m_Entries.back();
    }
    if (pEntry->ReadGopher || !m_pPortal || !m_pPortal->GetMatron()) return;
    Handle<DataPageImpl> request = m_pPortal->GetMatron()->CreatePage("PortalReadAchievements");
    if (!request) return;
    request->CheckedSet("GamerCode", uGamerCode);
    pEntry->ReadGopher = Send(request);
}

// Held items are reopened too, and any retry delay still running is cut short.
void AchievementQueue::ResendAchievements()
{
    for (Entry& entry : m_Entries) {
        for (Item& item : entry.Items) item.State = kItem_ToSend;
        entry.RetryTime = kRetryNow;
    }
}

bool AchievementQueue::IsDue(const Entry& entry) const
{
    // kRetryNow is tested by itself because it is a marker and not a time to compare with the
    // clock.
    return entry.RetryTime == kRetryNow || IsPast(GetPlatformMilliseconds(), entry.RetryTime);
}

void AchievementQueue::PumpAwardRequests()
{
    const Handle<MatronImpl> matron = m_pPortal ? m_pPortal->GetMatron() : Handle<MatronImpl>();
    if (!matron) return;
    for (Entry& entry : m_Entries) {
        // RetryTime is left alone when a request goes out, so the gopher is what stops a due entry
        // from being sent twice.
        if (entry.AwardGopher || !IsDue(entry)) continue;
        Handle<DataPageImpl> request = matron->CreatePage("PortalAwardAchievements");
        if (!request) return;
        request->CheckedSet("GamerCode", entry.GamerCode);
        PageVector docket;
        for (Item& item : entry.Items) {
            // Refused and unsent items travel together. Of three items in states 2, 0 and 1, the
            // docket gets the last two, and the refused one becomes 1.
            if (item.State == kItem_Held) continue;
            Handle<DataPageImpl> page = matron->CreatePage("AchievementsDataItem");
            if (!page) continue;
            item.State = kItem_ToSend;
            page->CheckedSet("AchievementName", item.Name);
            docket.PushBack(page);
        }
        // Nothing to send: the entry stays due and is looked at again next time.
        if (docket.GetTailSize() == 0) continue;
        if (!Docket::Write(request, "AchievementsData", docket)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
        entry.AwardGopher = Send(request);
    }
}

void AchievementQueue::PumpAwardAnswers()
{
    for (auto entry = m_Entries.rbegin(); entry != m_Entries.rend(); ++entry) {
        if (!entry->AwardGopher || entry->AwardGopher->GetResult() == kResult_Pending) continue;
        const Handle<GopherImpl> gopher = entry->AwardGopher;
        // A failed request refuses only the items its answers name; the others keep their state
        // and are still open.
        const ItemState eState = gopher->GetResult() == kResult_Success ? kItem_Held : kItem_Refused;
        for (uint32_t i = 0; i < gopher->GetAnswerCount(); ++i) {
            const Handle<DataPageImpl> answer = gopher->GetAnswer(i);
            XString name;
            if (!answer || answer->CheckedGet("AchievementName", name) != kResult_Success) continue;
            const uint32_t uHash = HashOf(name);
            for (Item& item : entry->Items) {
                if (item.Hash != uHash) continue;
                item.State = eState;
                break;
            }
        }
        // Items awarded while the request was out count here as well. If the answer confirms one
        // item and another was added meanwhile, the entry is not finished and gets a deadline.
        bool bAllHeld = true;
        for (const Item& item : entry->Items) bAllHeld = bAllHeld && item.State == kItem_Held;
        if (bAllHeld) {
            entry->RetryTime = kNever;
        } else {
            uint32_t uDelay = 0;
            const Handle<MatronImpl> matron = m_pPortal ? m_pPortal->GetMatron() : Handle<MatronImpl>();
            if (matron) QelScript::ToNumber("?player_award_retry_delay", &matron->GetConfig(), uDelay);
            entry->RetryTime = DeadlineAfter(GetPlatformMilliseconds(), uDelay);
            // A deadline that comes out as 0 would read as kRetryNow and skip the delay, so it is
            // stored as 1.
            if (entry->RetryTime == kRetryNow) ++entry->RetryTime;
        }
        entry->AwardGopher.Release();
    }
}

void AchievementQueue::PumpReadAnswers()
{
    for (Entry& entry : m_Entries) {
        if (!entry.ReadGopher || entry.ReadGopher->GetResult() == kResult_Pending) continue;
        const Handle<GopherImpl> gopher = entry.ReadGopher;
        // A failed read changes no item; its gopher is still released, so ReadAchievements can ask
        // again.
        if (gopher->GetResult() == kResult_Success) {
            for (uint32_t i = 0; i < gopher->GetAnswerCount(); ++i) {
                const Handle<DataPageImpl> answer = gopher->GetAnswer(i);
                XString name;
                if (!answer || answer->CheckedGet("AchievementName", name) != kResult_Success) continue;
                const uint32_t uHash = HashOf(name);
                Item* pItem = nullptr;
                for (auto item = entry.Items.rbegin(); item != entry.Items.rend() && !pItem; ++item)
                    if (item->Hash == uHash) pItem = &*item;
                // A held name not yet listed is added as held, so a later AwardAchievement finds
                // it and sends nothing.
                if (pItem) pItem->State = kItem_Held;
                else entry.Items.push_back({name, uHash, kItem_Held});
            }
        }
        entry.ReadGopher.Release();
    }
}

void AchievementQueue::Clear()
{
    m_Entries.clear();
    // The pointer owns nothing, so it must be cleared before the portal goes away.
    m_pPortal = nullptr;
}

}  // namespace QelPlatform
