#pragma once
// The achievement queue: every achievement that game code awards to an online gamer reaches the
// online service, even when requests fail or the program learns only later which achievements
// the service already holds. One queue for the program, one entry per gamer code: the portal
// reads a gamer's held achievements when it inserts the gamer ("PortalReadAchievements"), the
// running portal's updates send the achievements still open ("PortalAwardAchievements", one
// request an entry at a time) and take the answers: a named item the service took is held (2),
// one it refused is sent again after "?player_award_retry_delay" milliseconds, one it did not name
// goes out again with the next request. Items are matched by their name's hash alone.
//
// The queue is emptied when a portal is set up and when it begins stopping (the portal's set-up
// and stop call Clear): awards not yet confirmed then are lost, and the game's own checks award
// them again when they next pass. Game thread only.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/GopherImpl.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

class PortalImpl;

class AchievementQueue
{
public:
    enum ItemState : uint32_t
    {
        kItem_Refused = 0,
        kItem_ToSend = 1,
        kItem_Held = 2,
    };

    struct Item
    {
        XString Name;
        uint32_t Hash;
        ItemState State;
    };

    struct Entry
    {
        uint64_t GamerCode = 0;
        std::vector<Item> Items;
        Handle<GopherImpl> AwardGopher;
        Handle<GopherImpl> ReadGopher;
        // kRetryNow: at the next update; kNever: nothing is due.
        uint32_t RetryTime = 0;
    };

    static constexpr uint32_t kRetryNow = 0;

    // The program's queue.
    static AchievementQueue& Get();

    // The portal whose matron makes and sends the requests; Clear forgets it.
    void SetPortal(PortalImpl* pPortal) { m_pPortal = pPortal; }
    PortalImpl* GetPortal() const { return m_pPortal; }

    // Lists the name for the gamer (once: a listed name changes nothing, whatever its state) and
    // makes the entry due.
    void AwardAchievement(uint64_t uGamerCode, const char* pszName);
    // Asks for the gamer's held achievements, unless a read is out.
    void ReadAchievements(uint64_t uGamerCode);
    // Every item to send again, at once.
    void ResendAchievements();
    // The running portal's update, in this order.
    void PumpAwardRequests();
    void PumpAwardAnswers();
    void PumpReadAnswers();
    // Empties the queue and forgets the portal.
    void Clear();

    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    Entry* FindEntry(uint64_t uGamerCode);
    Handle<GopherImpl> Send(Handle<DataPageImpl>& request);
    bool IsDue(const Entry& entry) const;

    std::vector<Entry> m_Entries;
    PortalImpl* m_pPortal = nullptr;
};

}  // namespace QelPlatform
