#pragma once
// A gamer's player awards on their way to the online service: named awards are sent through the
// portal as one gopher request ("PortalGivePlayerAwards"), and the answer marks them given or
// refused. Refused awards move behind the others and are sent again, with every award not yet
// given, after "?player_award_retry_delay" milliseconds. Owned by its gamer; game thread only.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/GopherImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

class PortalImpl;

class AwarderImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Awarder;

    enum AwardState : uint32_t
    {
        kAward_Refused = 0,
        kAward_ToSend = 1,
        kAward_Given = 2,
    };

    struct Award
    {
        XString Name;
        uint32_t Hash;
        AwardState State;
    };

    // The awarder of a gamer of the portal (which may be null: such an awarder never sends).
    static Handle<AwarderImpl> Create(PortalImpl* pPortal, uint64_t uGamerCode, const XString& gamerName);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    // Lists a name not yet listed (by its hash) and, when nothing is scheduled, sends at the next
    // update. A name already listed changes nothing.
    void AddAward(const char* pszName);
    // Every award to send again, at the next update.
    void ResetAwards();
    void Update();
    // Sends every award not yet given, unless a request is out or the retry time has not come.
    void SendAwards();
    // Takes the answer of the request that is out, once it has one.
    void ReceiveAwards();
    // The portal is gone: nothing more is sent.
    void Detach() { m_Portal = nullptr; }

    uint64_t GetGamerCode() const { return m_GamerCode; }
    const XString& GetGamerName() const { return m_GamerName; }
    const std::vector<Award>& GetAwards() const { return m_Awards; }
    bool IsRequestOut() const { return m_Gopher.IsValid(); }

private:
    // m_RetryTime: nothing scheduled, or at the next update.
    static constexpr uint32_t kRetryNow = 0;

    AwarderImpl(PortalImpl* pPortal, uint64_t uGamerCode, const XString& gamerName)
        : m_Portal(pPortal), m_GamerCode(uGamerCode), m_GamerName(gamerName)
    {
    }

    bool IsRetryDue() const;

    PortalImpl* m_Portal;
    uint64_t m_GamerCode;
    XString m_GamerName;
    std::vector<Award> m_Awards;
    Handle<GopherImpl> m_Gopher;
    uint32_t m_RetryTime = kNever;
};

}  // namespace QelPlatform
