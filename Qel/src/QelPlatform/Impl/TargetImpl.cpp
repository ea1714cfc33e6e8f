/*
 * Routes the worker's calls over up to four parts, any of which may be null. SetUp stores the
 * parts and copies the options out of the configuration; Pump and HandlePage then walk the parts,
 * while the load calls go to the online part alone. One page kind, the named-value setter, is
 * consumed here before a part sees it.
 */
#include "QelPlatform/Impl/TargetImpl.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

namespace {

// A compile-time constant; the assert below stops the build if the index falls outside the bound
// kinds.
constexpr uint32_t kSetNamedValueIndex = BoundKindIndex("TargetSetNamedValue");
static_assert(kSetNamedValueIndex < kBoundKindCount);

}  // namespace

TargetImpl::~TargetImpl()
{
    m_NamedValues = nullptr;
    m_System.Release();
    m_Persist.Release();
    m_Online.Release();
    m_Common.Release();
}

bool TargetImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || CommonImpl::IsKindOf(eId);
}

ClassIdEnum TargetImpl::GetClassId() const
{
    return kClassId;
}

void TargetImpl::SetUp(const Handle<OnlineImpl>& online, const Handle<CommonImpl>& system,
                       const Handle<CommonImpl>& persist, const QelPtr<QelScript::Datum>& namedValues)
{
    m_Common.Release();
    m_Online = online;
    m_System = system;
    m_Persist = persist;
    m_NamedValues = namedValues;

    // Reset before reading, so a repeated SetUp cannot carry over earlier values when a read
    // leaves its output untouched.
    m_AutoPortal = m_ReturnToTitleOnLogout = m_AutoConfab = false;
    m_PlayerAwardRetryDelay = 0;
    const QelScript::Datum* pConfig = GetConfig();
    HRESULT Qelres = QelScript::ToBool("auto_portal", pConfig, m_AutoPortal);
    QELASSERT(XSUCCEEDED(Qelres));
    Qelres = QelScript::ToBool("portal_return_to_title_on_logout", pConfig, m_ReturnToTitleOnLogout);
    QELASSERT(XSUCCEEDED(Qelres));
    Qelres = QelScript::ToBool("auto_confab", pConfig, m_AutoConfab);
    QELASSERT(XSUCCEEDED(Qelres));
    // The result is not checked because this option may be absent; the 0 set above then stands.
    QelScript::ToNumber("?player_award_retry_delay", pConfig, m_PlayerAwardRetryDelay);
}

void TargetImpl::Pump()
{
    CommonImpl* const apParts[] = {m_Common.Get(), m_Online.Get(), m_System.Get(), m_Persist.Get()};
    for (CommonImpl* pPart : apParts)
        if (pPart) pPart->Pump();
}

bool TargetImpl::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page) return false;
    if (page->GetFormCode() == GetBoundCode(kSetNamedValueIndex)) {
        SetNamedValue(page);
        return true;
    }
    // The common part comes last here although it is pumped first. The first true ends the walk,
    // so a kind that two parts accept goes to the earlier one.
    CommonImpl* const apParts[] = {m_Online.Get(), m_System.Get(), m_Persist.Get(), m_Common.Get()};
    for (CommonImpl* pPart : apParts)
        if (pPart && pPart->HandlePage(page)) return true;
    return false;
}

void TargetImpl::SetNamedValue(const Handle<DataPageImpl>& page)
{
    // Without a tree the value is dropped, yet HandlePage still reports the page as taken.
    if (!m_NamedValues) return;
    XString name, value;
    page->Get("Name", name);
    page->Get("Value", value);
    m_NamedValues->MakePath(name.CStr())->SetValue(value.CStr());
}

float TargetImpl::GetLoad() const
{
    return m_Online ? m_Online->GetLoad() : 0.0f;
}

void TargetImpl::SetLoad(uint32_t uCapacity, uint32_t uUsed)
{
    if (m_Online) m_Online->SetLoad(uCapacity, uUsed);
}

void TargetImpl::AddLoad(uint32_t uAmount)
{
    if (m_Online) m_Online->AddLoad(uAmount);
}

}  // namespace QelPlatform
