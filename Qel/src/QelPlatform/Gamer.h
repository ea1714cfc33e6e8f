#pragma once
// QelPlatform::Gamer: the public handle of a gamer (Impl/GamerImpl.h), through which game code
// names a local player online: its code, name, crew, presence, involvement and bans. A null
// gamer is "[Invalid Gamer]" with code 0 and the result kResult_Failure, equals no gamer and
// does nothing. Two gamers are equal when both exist and their codes agree. Game thread only.

#include "QelPlatform/Awarder.h"
#include "QelPlatform/Gopher.h"
#include "QelPlatform/Impl/GamerImpl.h"
#include "QelPlatform/Login.h"
#include "QelPlatform/PublicHandle.h"

#include "XBase/Result.h"
#include "XBase/XString.h"

#include <cstdint>

namespace QelPlatform {

class Gamer : public PublicHandle<GamerImpl>
{
public:
    using PublicHandle::PublicHandle;

    uint64_t GetGamerCode() const { return m_Impl ? m_Impl->GetGamerCode() : 0; }
    XString GetName() const { return m_Impl ? m_Impl->GetName() : XString("[Invalid Gamer]"); }
    XString GetCrewName() const { return m_Impl ? m_Impl->GetCrewName() : XString("[Invalid Gamer]"); }
    uint64_t GetCrewId() const { return m_Impl ? m_Impl->GetCrewId() : 0; }
    // Only while attached; sends nothing.
    void SetCrew(const XString& crewName, uint64_t uCrewId) const
    {
        if (m_Impl) m_Impl->SetCrew(crewName, uCrewId);
    }
    QelResult GetResult() const { return m_Impl ? m_Impl->GetResult() : kResult_Failure; }
    // While the result is pending or running: the player is still online through the portal.
    bool IsAttached() const { return m_Impl && m_Impl->IsAttached(); }
    uint32_t GetChangeCount() const { return m_Impl ? m_Impl->GetChangeCount() : 0; }
    Login GetLogin() const { return m_Impl ? Login(m_Impl->GetLogin()) : Login(); }
    Awarder GetAwarder() const { return m_Impl ? Awarder(m_Impl->GetAwarder()) : Awarder(); }
    bool IsInParty() const { return m_Impl && m_Impl->IsInParty(); }
    // The restriction of the type (BanTypeEnum; 6 and 7 have no name).
    bool IsBanned(uint32_t uBanType) const { return m_Impl && m_Impl->IsBanned(uBanType); }
    // The presence request, when a text is given and the gamer can send; the gopher need not be
    // waited for.
    Gopher SetPresence(const char* pszPresence) const
    {
        return m_Impl ? Gopher(m_Impl->SetPresence(pszPresence)) : Gopher();
    }
    // Queues the achievement for the online service, which keeps it (only while attached).
    void AwardAchievement(const char* pszName) const
    {
        if (m_Impl) m_Impl->AwardAchievement(pszName);
    }
    // What the player is doing (InvolvedTypeEnum); a change is told to the target.
    void SetInvolved(uint32_t uKind) const
    {
        if (m_Impl) m_Impl->SetInvolved(uKind);
    }
    void ClearInvolved(uint32_t uKind) const
    {
        if (m_Impl) m_Impl->ClearInvolved(uKind);
    }
    bool IsInvolved(uint32_t uKind) const { return m_Impl && m_Impl->IsInvolved(uKind); }
    uint32_t GetInvolved() const { return m_Impl ? m_Impl->GetInvolved() : 0; }

    bool operator==(const Gamer& other) const
    {
        return m_Impl && other.m_Impl && GetGamerCode() == other.GetGamerCode();
    }
};

// A gamer of no portal and no login, online (kResult_Running): a real gamer for tests of code
// that holds gamers. It sends nothing; its crew can be set, and SetBan and SetResult on its
// implementation give it bans and a final result.
Gamer MakeTestGamer(uint64_t uGamerCode, const char* pszName = "Gamer");

}  // namespace QelPlatform
