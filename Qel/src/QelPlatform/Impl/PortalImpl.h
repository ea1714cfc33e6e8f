#pragma once
// The portal: the method object through which the local players come online as gamers. A child
// of the bridge that logged them in; "PortalOpenReq" asks the target to bring the logins online,
// the target answers with a gamer per login ("PortalInsertGamer") and may later update, remove or
// ban gamers, report the party and the social-network capabilities, or end the portal. While it
// runs it drives every gamer's awarder. Game thread only.
//
// m_ChangeCount starts at 1 and rises with every gamer inserted, updated or removed, every ban
// message for a known gamer, and once as the portal finishes. When the portal finishes, and when
// it is destroyed, every gamer it still lists is detached from it.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/BridgeImpl.h"
#include "QelPlatform/Impl/GamerImpl.h"
#include "QelPlatform/Impl/GopherImpl.h"
#include "QelPlatform/Impl/LoginImpl.h"
#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/MethodImpl.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

class PortalImpl : public MethodImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Portal;

    // Set up on the bridge (a child of it from now on) with the logins to bring online, started.
    static Handle<PortalImpl> Open(const Handle<BridgeImpl>& bridge, const std::vector<Handle<LoginImpl>>& logins);
    // Detaches the gamers still listed.
    ~PortalImpl() override;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;
    bool HandlePage(const Handle<DataPageImpl>& page) override;
    void Update() override;

    // Sends the page as a gopher through the matron; without a matron the page is released and
    // the gopher is null.
    Handle<GopherImpl> Gopher(Handle<DataPageImpl>& page);
    // "PortalPromptLoginReq" with "MaxLogins" 4.
    Handle<GopherImpl> PromptLogin();

    // Kinds 0 and 1 only.
    bool HasSocialNetworkCap(uint32_t uKind) const;
    // The gamer with the code, or null.
    Handle<GamerImpl> FindGamer(uint64_t uGamerCode) const;

    const Handle<MatronImpl>& GetMatron() const { return m_Matron; }
    const Handle<BridgeImpl>& GetBridge() const { return m_Bridge; }
    uint32_t GetChangeCount() const { return m_ChangeCount; }
    const std::vector<Handle<GamerImpl>>& GetGamers() const { return m_Gamers; }

private:
    using Step = void (PortalImpl::*)();

    explicit PortalImpl(const Handle<BridgeImpl>& bridge, const std::vector<Handle<LoginImpl>>& logins);

    void StepStart();
    void StepOpen();
    void StepOpening();
    void StepRunning();
    void StepStop();
    void StepStopWait();
    void StepFinished() {}
    void BeginStop();
    void AbortTo(QelResult Result);
    void FinishPortal();
    void DetachGamers();

    void InsertGamer(const Handle<DataPageImpl>& page);
    void UpdateGamer(const Handle<DataPageImpl>& page);
    void RemoveGamer(const Handle<DataPageImpl>& page);
    void ChangeBan(const Handle<DataPageImpl>& page, bool bBanned);
    void SetPartyMembers(const Handle<DataPageImpl>& page);
    void StopByTarget(const Handle<DataPageImpl>& page);
    // Posts a page of the kind with no fields set to the worker.
    void PostRequest(const char* pszKind);

    Step m_Update = &PortalImpl::StepStart;
    Handle<MatronImpl> m_Matron;
    Handle<BridgeImpl> m_Bridge;
    std::vector<Handle<LoginImpl>> m_Logins;
    uint32_t m_SocialNetworkCaps = 0;
    bool m_StoppedByTarget = false;
    uint32_t m_ChangeCount = 1;
    std::vector<Handle<GamerImpl>> m_Gamers;

    uint32_t m_DialogAckCode = 0;
    uint32_t m_OpenAckCode = 0;
    uint32_t m_KillAckCode = 0;
    uint32_t m_StopRstCode = 0;
    uint32_t m_InsertGamerCode = 0;
    uint32_t m_UpdateGamerCode = 0;
    uint32_t m_RemoveGamerCode = 0;
    uint32_t m_InsertBanCode = 0;
    uint32_t m_RemoveBanCode = 0;
    uint32_t m_ResendAwardsCode = 0;
    uint32_t m_ResendAchievementsCode = 0;
    uint32_t m_PartyMembersCode = 0;
    uint32_t m_SocialNetworkCapsCode = 0;
    uint32_t m_OpenReqCode = 0;
    uint32_t m_KillReqCode = 0;
};

}  // namespace QelPlatform
