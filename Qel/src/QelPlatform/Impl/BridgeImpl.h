#pragma once
// The bridge: the method object that connects the platform to one target. It reads the target's
// file (named under "targets" in the configuration), has the switch create the target, opens the
// connection with "BridgeOpenReq", keeps the logins the target reports, and closes the connection
// with "BridgeKillReq" when it stops. A child of the matron; the portal is its child. Game thread.
//
// Steps: start, open (one update), opening (waits for "BridgeOpenAck"), running, stopping (waits
// for the children, then sends "BridgeKillReq" when the connection is open), killing (waits for
// "BridgeKillAck"), done. A "BridgeStopRst" from the target stops it without the kill request.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/LoginImpl.h"
#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/MethodImpl.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

class BridgeImpl : public MethodImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Bridge;

    // Idle; the caller adds it to the matron's children and starts it. An empty name opens the
    // first target listed under "targets" (the matron must be in auto-bridge mode).
    static Handle<BridgeImpl> Create(const Handle<MatronImpl>& matron, const char* pszName);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;
    // The bridge's answers and the login reports; anything else to the children.
    bool HandlePage(const Handle<DataPageImpl>& page) override;
    void Update() override;

    // The switch's options; false without a switch.
    bool IsAutoPortal() const;
    bool IsAutoConfab() const;

    const Handle<MatronImpl>& GetMatron() const { return m_Matron; }
    const XString& GetName() const { return m_Name; }
    uint32_t GetLoginCount() const { return static_cast<uint32_t>(m_Logins.size()); }
    // Reports an index out of range and answers null.
    Handle<LoginImpl> GetLogin(uint32_t uIndex) const;
    // The login with the code, or null.
    Handle<LoginImpl> FindLogin(uint64_t uCode) const;

private:
    using Step = void (BridgeImpl::*)();

    BridgeImpl(const Handle<MatronImpl>& matron, const char* pszName);

    void StepStart();
    void StepOpen();
    void StepOpening();
    void StepRunning();
    void StepStopping();
    void StepKilling();
    void StepDone() {}
    void BeginStop();
    void AbortOpen(QelResult Result);

    // The target's file of the bridge's name under "targets" (the first when the name is empty,
    // which then becomes the name); null, reported, when there is none.
    const QelScript::Datum* FindTargetEntry();
    void InsertLogin(const Handle<DataPageImpl>& page);
    void UpdateLogin(const Handle<DataPageImpl>& page);
    void RemoveLogin(const Handle<DataPageImpl>& page);
    void StopByTarget(const Handle<DataPageImpl>& page);

    Step m_Update = &BridgeImpl::StepStart;
    Handle<MatronImpl> m_Matron;
    XString m_Name;
    std::vector<Handle<LoginImpl>> m_Logins;
    bool m_StoppedByTarget = false;
    uint32_t m_OpenReqCode = 0;
    uint32_t m_KillReqCode = 0;
    uint32_t m_OpenAckCode = 0;
    uint32_t m_KillAckCode = 0;
    uint32_t m_StopRstCode = 0;
    uint32_t m_InsertLoginCode = 0;
    uint32_t m_UpdateLoginCode = 0;
    uint32_t m_RemoveLoginCode = 0;
};

}  // namespace QelPlatform
