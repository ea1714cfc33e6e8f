#pragma once
// The news ticker's pool: up to 16 news entries, each a resolved text with its priority, the zones
// it may show in, its life and how often it may be shown, and the choice of the next entry for the
// tape. When nothing is eligible the pool makes a filler entry from a piece of the localised text
// "Gui.RandomNews" (pieces joined by "&").
//
// Times are the ticker's clock in milliseconds (the engine's elapsed time: presentation only);
// ageing adds a fixed 33 per logical update whatever time has passed. An entry on the tape (locked)
// is neither aged, expired nor replaced. Fresh entries are eligible at once: their since-shown
// value stays at 0xFFFFFFFF until they are first shown. Filler pieces are drawn from the front
// end's generator. Main thread only; no entry ever decides anything in a match.

#include "Grubs/Gui/GuiText.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct FeNewsEntry
{
    // A free entry has no text.
    bool IsValid() const { return !Text.IsEmpty(); }

    Gui::Text Text;
    uint32_t Created = 0;
    uint32_t Expires = 0;
    uint32_t SinceShown = 0;  // milliseconds since it left the tape; 0xFFFFFFFF never shown
    uint32_t Shown = 0;
    uint32_t MaxRepeats = 0;
    uint32_t Locks = 0;  // active items showing it
    uint32_t Priority = 0;
    uint32_t ZoneFlags = 0;
};

// One token of a news page and what replaces it; null for a part the page lacks.
struct FeNewsParam
{
    const char* pszToken = nullptr;
    const char* pszReplacement = nullptr;
};

// The text of a news page: the localised text of the id with each parameter's token replaced by
// its replacement, as text, never as a format (replacements come from other players and the
// makers' service). False, with the text empty, when no table holds the id or a parameter lacks a
// part: the page is dropped.
bool FeResolveNewsText(uint32_t uTextHash, std::span<const FeNewsParam> Params, Gui::Text& Out);

class FeNewsPool
{
public:
    static constexpr uint32_t kMaxEntries = 16;
    static constexpr int32_t kInvalidNewsHandle = -1;
    static constexpr uint32_t kAgeStep = 33;
    static constexpr uint32_t kNeverShown = 0xFFFFFFFF;
    static constexpr uint32_t kAllZones = 0xFFFFFFFF;
    // A filler entry's and a lifeless entry's life, and a filler's showings.
    static constexpr uint32_t kFillerLifeSeconds = 60;
    static constexpr uint32_t kFillerRepeats = 5;
    static constexpr const char* kFillerKey = "Gui.RandomNews";

    // Reads the filler text ("m_AllSpamString" is reported when the table has none).
    FeNewsPool();

    void SetRedisplayTime(uint32_t uMilliseconds) { m_RedisplayTime = uMilliseconds; }
    uint32_t GetRedisplayTime() const { return m_RedisplayTime; }

    // The handle of the entry filled, or kInvalidNewsHandle. A free slot is an empty one, or an
    // unlocked one that has expired or been shown its number of times; without one the weakest
    // unlocked entry (lowest priority, then most shown) gives way. A lifetime of 0 is reported
    // ("secLifetime > 0") and lives as long as a filler.
    int32_t Add(const Gui::Text& Text, uint32_t uZoneFlags, uint32_t uPriority, uint32_t uLifetimeSeconds,
                uint32_t uMaxRepeats, uint32_t uNow);
    // One logical update's ageing: every valid unlocked entry gets 33 more since it was shown and
    // is cleared when it expired before uNow.
    void Age(uint32_t uNow);
    // The entry to show next in the zones of the mask: of the valid, unlocked entries shown last
    // at least the redisplay time ago in one of the zones, the last in pool order whose priority is
    // not lower and whose showings and time since shown are not larger than the choice so far;
    // without one a filler entry (kInvalidNewsHandle when none can be made).
    int32_t SelectNext(uint32_t uZoneMask, uint32_t uNow);
    // Putting an entry on the tape, and taking it off; an entry that has been shown its number of
    // times is cleared when its last showing ends.
    void Lock(int32_t nHandle);
    void Unlock(int32_t nHandle);

    const FeNewsEntry& Get(int32_t nHandle) const { return m_Entries[static_cast<size_t>(nHandle)]; }
    uint32_t CountValid() const;
    // The non-empty pieces of the filler text.
    const std::vector<std::string>& GetFillerPieces() const { return m_FillerPieces; }

private:
    int32_t FindFreeEntry(uint32_t uNow) const;
    int32_t FindWeakestEntry() const;
    void Clear(FeNewsEntry& Entry);
    int32_t MakeFiller(uint32_t uNow);

    std::array<FeNewsEntry, kMaxEntries> m_Entries;
    bool m_bFillerInitialised = false;
    uint32_t m_RedisplayTime = 0;
    std::vector<std::string> m_FillerPieces;
};
