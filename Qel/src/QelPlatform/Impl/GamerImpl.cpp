#include "QelPlatform/Impl/GamerImpl.h"

#include "QelPlatform/Impl/AchievementQueue.h"
#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/PortalImpl.h"

namespace QelPlatform {

GamerImpl::GamerImpl(const Handle<LoginImpl>& login, PortalImpl* pPortal, uint64_t uGamerCode, const XString& name)
    : m_Portal(pPortal), m_GamerCode(uGamerCode), m_Name(name), m_Login(login)
{
}

Handle<GamerImpl> GamerImpl::Create(const Handle<LoginImpl>& login, PortalImpl* pPortal, uint64_t uGamerCode,
                                    const XString& name)
{
    const Handle<GamerImpl> gamer(new GamerImpl(login, pPortal, uGamerCode, name));
    gamer->SendInvolved();
    gamer->m_Awarder = AwarderImpl::Create(pPortal, uGamerCode, name);
    return gamer;
}

bool GamerImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum GamerImpl::GetClassId() const
{
    return kClassId;
}

void GamerImpl::SetResult(QelResult Result)
{
    if (!IsAttached()) return;
    m_Result = Result;
    if (!IsAttached()) DetachFromPortal();
}

void GamerImpl::SetTargetData(const Handle<DataPageImpl>& data)
{
    m_TargetData = data;
    ++m_ChangeCount;
}

void GamerImpl::SetName(const XString& name)
{
    m_Name = name;
    ++m_ChangeCount;
}

void GamerImpl::SetBan(uint32_t uBanType, bool bBanned)
{
    if (uBanType >= 32 || IsBanned(uBanType) == bBanned) return;
    m_Bans ^= 1u << uBanType;
    ++m_ChangeCount;
}

void GamerImpl::SetCrew(const XString& crewName, uint64_t uCrewId)
{
    if (!IsAttached()) return;
    m_CrewName = crewName;
    m_CrewId = uCrewId;
}

void GamerImpl::AwardAchievement(const char* pszName) const
{
    if (pszName && *pszName && IsAttached()) AchievementQueue::Get().AwardAchievement(m_GamerCode, pszName);
}

Handle<GopherImpl> GamerImpl::SetPresence(const char* pszPresence)
{
    if (!pszPresence || !*pszPresence || !m_Portal || !m_Portal->GetMatron()) return Handle<GopherImpl>();
    Handle<DataPageImpl> request = m_Portal->GetMatron()->CreatePage("PortalSetOnlinePresence");
    if (!request) return Handle<GopherImpl>();
    request->CheckedSet("PresenceMode", XString(pszPresence));
    request->CheckedSet("GamerCode", m_GamerCode);
    return m_Portal->Gopher(request);
}

void GamerImpl::SetInvolved(uint32_t uKind)
{
    ChangeInvolved(uKind, true);
}

void GamerImpl::ClearInvolved(uint32_t uKind)
{
    ChangeInvolved(uKind, false);
}

void GamerImpl::ChangeInvolved(uint32_t uKind, bool bSet)
{
    if (uKind >= 32 || IsInvolved(uKind) == bSet) return;
    m_Involved ^= 1u << uKind;
    SendInvolved();
    ++m_ChangeCount;
}

void GamerImpl::SendInvolved()
{
    if (!m_Portal || !m_Portal->GetMatron()) return;
    const Handle<MatronImpl>& matron = m_Portal->GetMatron();
    Handle<DataPageImpl> update = matron->CreatePage("TargetUpdateInvolved");
    if (!update) return;
    update->CheckedSet("GamerCode", m_GamerCode);
    update->CheckedSet("Involved", m_Involved);
    matron->PostToWorker(update);
}

void GamerImpl::DetachFromPortal()
{
    m_Portal = nullptr;
    if (m_Awarder) m_Awarder->Detach();
}

}  // namespace QelPlatform
