/*
 * Keeps the news entries in a fixed array whose indices serve as handles, and decides which slot a
 * new item takes and which entry the tape shows next. An entry comes in through Add, waits until
 * SelectNext picks it, is held by Lock while it scrolls and is given back by Unlock. Having a text
 * is what makes an entry valid, so resetting it empties the slot. Age must run at every logical
 * update, since the wait before an entry may be shown again advances only there.
 */
#include "Grubs/FrontEnd/FeNewsPool.h"

#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

#include <cstring>

bool FeResolveNewsText(uint32_t uTextHash, std::span<const FeNewsParam> Params, Gui::Text& Out)
{
    Out.Release();
    // The pairs are checked before the lookup, so one incomplete pair refuses the whole page
    // instead of leaving it half replaced.
    for (const FeNewsParam& Param : Params)
        if (!Param.pszToken || !*Param.pszToken || !Param.pszReplacement) return false;
    if (!Out.SetFromId(uTextHash) || Out.IsEmpty()) {
        Out.Release();
        return false;
    }
    for (const FeNewsParam& Param : Params) Out.ReplaceToken(Param.pszToken, Param.pszReplacement);
    return true;
}

FeNewsPool::FeNewsPool()
{
    Gui::Text Filler;
    if (!Filler.SetFromId(Gui::Hash::Of(kFillerKey)) || Filler.IsEmpty()) {
        QelAssertFailed(__FILE__, __LINE__, "m_AllSpamString");
    } else {
        // Only the pieces that hold something: a text ending in "&" adds no empty filler.
        const char* p = Filler.GetChars();
        // Splits at each "&": "A&&B&" gives the pieces "A" and "B".
        while (true) {
            const char* pEnd = std::strchr(p, '&');
            const size_t n = pEnd ? static_cast<size_t>(pEnd - p) : std::strlen(p);
            if (n) m_FillerPieces.emplace_back(p, n);
            if (!pEnd) break;
            p = pEnd + 1;
        }
    }
    // Set even when the text was missing: MakeFiller then finds no pieces and returns
    // kInvalidNewsHandle without reporting again.
    m_bFillerInitialised = true;
}

int32_t FeNewsPool::Add(const Gui::Text& Text, uint32_t uZoneFlags, uint32_t uPriority, uint32_t uLifetimeSeconds,
                        uint32_t uMaxRepeats, uint32_t uNow)
{
    if (Text.IsEmpty()) return kInvalidNewsHandle;
    int32_t nHandle = FindFreeEntry(uNow);
    if (nHandle == kInvalidNewsHandle) {
        nHandle = FindWeakestEntry();
        if (nHandle == kInvalidNewsHandle) {
            QelAssertFailed(__FILE__, __LINE__, "LIE_Handle != kInvalidNewsHandle");
            return kInvalidNewsHandle;
        }
    }
    FeNewsEntry& Entry = m_Entries[static_cast<size_t>(nHandle)];
    // A slot handed out as free may still hold an expired or used-up entry, and the weakest entry
    // is a live one. Neither is locked, as Clear requires.
    if (Entry.IsValid()) Clear(Entry);
    if (uLifetimeSeconds == 0) {
        // An entry without a life would expire at once and churn its slot.
        QelAssertFailed(__FILE__, __LINE__, "secLifetime > 0");
        uLifetimeSeconds = kFillerLifeSeconds;
    }
    Entry.Text = Text;
    Entry.Created = uNow;
    // Seconds become milliseconds: added at 5000 with a life of 60, the entry expires at 65000.
    // The comparisons are strict, so at 65000 it still lives.
    Entry.Expires = uNow + uLifetimeSeconds * 1000u;
    Entry.SinceShown = kNeverShown;
    Entry.Shown = 0;
    Entry.Locks = 0;
    Entry.Priority = uPriority;
    Entry.ZoneFlags = uZoneFlags;
    Entry.MaxRepeats = uMaxRepeats;
    return nHandle;
}

int32_t FeNewsPool::FindFreeEntry(uint32_t uNow) const
{
    for (uint32_t i = 0; i < kMaxEntries; ++i) {
        const FeNewsEntry& Entry = m_Entries[i];
        if (!Entry.IsValid() || (Entry.Locks == 0 && (Entry.Expires < uNow || Entry.Shown >= Entry.MaxRepeats)))
            return static_cast<int32_t>(i);
    }
    return kInvalidNewsHandle;
}

int32_t FeNewsPool::FindWeakestEntry() const
{
    int32_t nChoice = kInvalidNewsHandle;
    uint32_t uBestPriority = 0xFFFFFFFF;
    uint32_t uBestShown = 0;
    for (uint32_t i = 0; i < kMaxEntries; ++i) {
        const FeNewsEntry& Entry = m_Entries[i];
        if (!Entry.IsValid() || Entry.Locks) continue;
        // The starting values let the first unlocked entry in; between equal entries the later
        // slot wins.
        if (Entry.Priority <= uBestPriority && Entry.Shown >= uBestShown) {
            nChoice = static_cast<int32_t>(i);
            uBestPriority = Entry.Priority;
            uBestShown = Entry.Shown;
        }
    }
    return nChoice;
}

void FeNewsPool::Clear(FeNewsEntry& Entry)
{
    if (!Entry.IsValid()) QelAssertFailed(__FILE__, __LINE__, "IsValid()");
    if (Entry.Locks != 0) QelAssertFailed(__FILE__, __LINE__, "m_Locks == 0");
    Entry = FeNewsEntry();
}

void FeNewsPool::Age(uint32_t uNow)
{
    for (FeNewsEntry& Entry : m_Entries) {
        if (!Entry.IsValid() || Entry.Locks) continue;
        // The count stops at 0xFFFFFFFE instead of wrapping round, so an entry that was shown long
        // ago is not taken for a fresh one.
        if (Entry.SinceShown != kNeverShown)
            Entry.SinceShown = Entry.SinceShown > kNeverShown - kAgeStep ? kNeverShown - 1 : Entry.SinceShown + kAgeStep;
        if (Entry.Expires < uNow) Clear(Entry);
    }
}

int32_t FeNewsPool::SelectNext(uint32_t uZoneMask, uint32_t uNow)
{
    int32_t nChoice = kInvalidNewsHandle;
    uint32_t uBestPriority = 0;
    uint32_t uBestShown = 0xFFFFFFFF;
    uint32_t uBestSince = 0xFFFFFFFF;
    for (uint32_t i = 0; i < kMaxEntries; ++i) {
        const FeNewsEntry& Entry = m_Entries[i];
        // With a redisplay time of 1000 an entry must be aged 31 times after leaving the tape (31
        // * 33 = 1023) before it qualifies again.
        if (!Entry.IsValid() || Entry.Locks || Entry.SinceShown < m_RedisplayTime || !(Entry.ZoneFlags & uZoneMask))
            continue;
        // All three conditions must hold against the choice so far: after an entry of priority 1
        // shown 0 times, one of priority 2 shown once does not take over.
        if (Entry.Priority >= uBestPriority && Entry.Shown <= uBestShown && Entry.SinceShown <= uBestSince) {
            nChoice = static_cast<int32_t>(i);
            uBestPriority = Entry.Priority;
            uBestShown = Entry.Shown;
            uBestSince = Entry.SinceShown;
        }
    }
    return nChoice != kInvalidNewsHandle ? nChoice : MakeFiller(uNow);
}

int32_t FeNewsPool::MakeFiller(uint32_t uNow)
{
    if (!m_bFillerInitialised) {
        QelAssertFailed(__FILE__, __LINE__, "m_SpamInitialised");
        return kInvalidNewsHandle;
    }
    if (m_FillerPieces.empty()) return kInvalidNewsHandle;
    const std::string& Piece = m_FillerPieces[FeRandomBelow(static_cast<uint32_t>(m_FillerPieces.size()))];
    Gui::Text Text;
    Text.SetChars(Piece.data(), Piece.size());
    // Filler takes a slot as posted news does, so in a full pool it can replace an unlocked entry
    // that is only waiting for its redisplay time.
    return Add(Text, kAllZones, 0, kFillerLifeSeconds, kFillerRepeats, uNow);
}

void FeNewsPool::Lock(int32_t nHandle)
{
    FeNewsEntry& Entry = m_Entries[static_cast<size_t>(nHandle)];
    // Only the first lock counts as a showing. The time starts at 0 here and stands still while
    // locked, so it measures from leaving the tape.
    if (Entry.Locks == 0) {
        ++Entry.Shown;
        Entry.SinceShown = 0;
    }
    ++Entry.Locks;
}

void FeNewsPool::Unlock(int32_t nHandle)
{
    FeNewsEntry& Entry = m_Entries[static_cast<size_t>(nHandle)];
    if (Entry.Locks) --Entry.Locks;
    // With MaxRepeats 5 the fifth first lock brings Shown to 5, and the unlock that ends that
    // showing clears the entry.
    if (Entry.Locks == 0 && Entry.Shown >= Entry.MaxRepeats) Clear(Entry);
}

uint32_t FeNewsPool::CountValid() const
{
    uint32_t n = 0;
    for (const FeNewsEntry& Entry : m_Entries) n += Entry.IsValid() ? 1 : 0;
    return n;
}
