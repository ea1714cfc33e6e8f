#pragma once
// A local player who is online through the portal. The portal creates it when the target reports
// that a login came online ("PortalInsertGamer"), and updates, bans and removes it as the target
// reports; game code holds it through QelPlatform::Gamer. Game thread only.
//
// Attached: while its result is pending or running. A final result detaches the gamer for good
// (a later running result is ignored); so does the end of its portal, which clears the back
// pointer of every gamer it still lists, so a gamer held past its portal never reaches it. A
// gamer without a portal sends nothing: its presence, involvement and award requests, and its
// awarder's, need the portal's matron.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/AwarderImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/GopherImpl.h"
#include "QelPlatform/Impl/LoginImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/Result.h"
#include "XBase/XString.h"

#include <cstdint>

namespace QelPlatform {

class PortalImpl;

class GamerImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Gamer;

    // Pending, with its awarder; tells the target of it at once (an empty involvement set).
    static Handle<GamerImpl> Create(const Handle<LoginImpl>& login, PortalImpl* pPortal, uint64_t uGamerCode,
                                    const XString& name);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    uint64_t GetGamerCode() const { return m_GamerCode; }
    const XString& GetName() const { return m_Name; }
    const XString& GetCrewName() const { return m_CrewName; }
    uint64_t GetCrewId() const { return m_CrewId; }
    QelResult GetResult() const { return m_Result; }
    uint32_t GetChangeCount() const { return m_ChangeCount; }
    const Handle<LoginImpl>& GetLogin() const { return m_Login; }
    const Handle<AwarderImpl>& GetAwarder() const { return m_Awarder; }
    const Handle<DataPageImpl>& GetTargetData() const { return m_TargetData; }
    PortalImpl* GetPortal() const { return m_Portal; }
    bool IsInParty() const { return m_InParty; }
    bool IsAttached() const { return m_Result == kResult_Pending || m_Result == kResult_Running; }
    uint32_t GetBans() const { return m_Bans; }
    bool IsBanned(uint32_t uBanType) const { return uBanType < 32 && (m_Bans >> uBanType & 1) != 0; }
    uint32_t GetInvolved() const { return m_Involved; }
    bool IsInvolved(uint32_t uKind) const { return uKind < 32 && (m_Involved >> uKind & 1) != 0; }

    // A final result (neither pending nor running) detaches the gamer; a final result is never
    // replaced.
    void SetResult(QelResult Result);
    void SetTargetData(const Handle<DataPageImpl>& data);
    void SetName(const XString& name);
    // A ban bit; the change count rises only when the bit changes. A type of 32 or more is none.
    void SetBan(uint32_t uBanType, bool bBanned);
    void SetInParty(bool bInParty) { m_InParty = bInParty; }
    // Only while attached; sends nothing.
    void SetCrew(const XString& crewName, uint64_t uCrewId);
    // "PortalSetOnlinePresence" with the text, as a gopher; null when the text is empty or the
    // gamer cannot send.
    Handle<GopherImpl> SetPresence(const char* pszPresence);
    // Hands the achievement to the program's achievement queue (Impl/AchievementQueue.h), when
    // a name is given and the gamer is attached.
    void AwardAchievement(const char* pszName) const;
    // The involvement bit; when it changes, the target gets the whole set ("TargetUpdateInvolved")
    // when the gamer can send, and the change count rises. A kind of 32 or more is none.
    void SetInvolved(uint32_t uKind);
    void ClearInvolved(uint32_t uKind);
    // The portal is gone (or is going): the back pointers of the gamer and its awarder are cleared.
    void DetachFromPortal();

private:
    GamerImpl(const Handle<LoginImpl>& login, PortalImpl* pPortal, uint64_t uGamerCode, const XString& name);

    void ChangeInvolved(uint32_t uKind, bool bSet);
    void SendInvolved();

    PortalImpl* m_Portal;
    uint64_t m_GamerCode;
    XString m_Name;
    Handle<DataPageImpl> m_TargetData;
    QelResult m_Result = kResult_Pending;
    Handle<LoginImpl> m_Login;
    uint32_t m_ChangeCount = 1;
    uint32_t m_Bans = 0;
    uint32_t m_Involved = 0;
    bool m_InParty = false;
    Handle<AwarderImpl> m_Awarder;
    uint64_t m_CrewId = 0;
    XString m_CrewName;
};

}  // namespace QelPlatform
