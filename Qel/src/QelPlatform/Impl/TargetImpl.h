#pragma once
// A target: the worker-side implementation of the platform over one online service. It owns up
// to four parts (common, online, system, persistence), pumps them once a worker pass, offers each
// request page to them in turn, keeps the named values the game sets ("TargetSetNamedValue") and
// reads four options the game asks for through the switch. A concrete target (one a row of the
// target makers builds, Targ/TargetMakers.h) makes its parts and then calls SetUp.

#include "QelPlatform/Impl/CommonImpl.h"
#include "QelPlatform/Impl/OnlineImpl.h"

#include <cstdint>

namespace QelPlatform {

class TargetImpl : public CommonImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Target;

    // Releases the named values, then the system, persistence, online and common parts.
    ~TargetImpl() override;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;
    // The common, online, system and persistence parts, in that order.
    void Pump() override;
    // "TargetSetNamedValue" here; anything else to the online, system, persistence and common
    // parts, to the first that takes it.
    bool HandlePage(const Handle<DataPageImpl>& page) override;

    // After CommonImpl::SetUp: keeps the parts (any may be null) and the named-value tree, and
    // reads "auto_portal", "portal_return_to_title_on_logout" and "auto_confab" (required: a
    // failed read is reported as "XSUCCEEDED(Qelres)" and the option stays false) and
    // "?player_award_retry_delay" (0 when absent) from the configuration.
    void SetUp(const Handle<OnlineImpl>& online, const Handle<CommonImpl>& system, const Handle<CommonImpl>& persist,
               const QelPtr<QelScript::Datum>& namedValues);

    bool IsAutoPortal() const { return m_AutoPortal; }
    bool IsReturnToTitleOnLogout() const { return m_ReturnToTitleOnLogout; }
    bool IsAutoConfab() const { return m_AutoConfab; }
    uint32_t GetPlayerAwardRetryDelay() const { return m_PlayerAwardRetryDelay; }

    // The online part's load; 0.0 without one, where the setters do nothing.
    float GetLoad() const;
    void SetLoad(uint32_t uCapacity, uint32_t uUsed);
    void AddLoad(uint32_t uAmount);

    const Handle<OnlineImpl>& GetOnline() const { return m_Online; }
    const Handle<CommonImpl>& GetSystem() const { return m_System; }
    const Handle<CommonImpl>& GetPersist() const { return m_Persist; }
    const QelPtr<QelScript::Datum>& GetNamedValues() const { return m_NamedValues; }

protected:
    TargetImpl() = default;

private:
    // The value goes to the node at the name's path, made when missing ("a.b" is b under a).
    void SetNamedValue(const Handle<DataPageImpl>& page);

    bool m_AutoPortal = false;
    bool m_ReturnToTitleOnLogout = false;
    bool m_AutoConfab = false;
    uint32_t m_PlayerAwardRetryDelay = 0;
    Handle<CommonImpl> m_Common;
    Handle<OnlineImpl> m_Online;
    Handle<CommonImpl> m_System;
    Handle<CommonImpl> m_Persist;
    QelPtr<QelScript::Datum> m_NamedValues;
};

}  // namespace QelPlatform
