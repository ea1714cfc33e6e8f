#pragma once
// The base of every long-lived platform object that talks to the target through requests and
// answers (the matron, the bridge, the portal, the confab ...). It lives on the game thread and
// carries a small state machine in one word, the result it finished with, the child methods it
// updates and feeds with pages, and one ticker: the single answer it waits for, with a 60 s
// time-out. The game polls GetResult: pending until running, running, pending again while it
// stops, then the final result.
//
// State word: bits 0 to 9 are the machine's (kState_...), bits 10 and up belong to subclasses and
// no transition changes them. Any of kState_Ending (kill requested, stopping, finished) refuses a
// further kill or failure.
//
// Subclasses keep the current step as a member-function pointer; their Update runs the step,
// then MethodImpl::Update, then their extras.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"
#include "QelPlatform/PlatformClock.h"

#include "XBase/Result.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

class MethodImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Method;

    static constexpr uint32_t kState_Busy = 0x1;
    static constexpr uint32_t kState_Idle = 0x2;
    static constexpr uint32_t kState_StartRequested = 0x4;
    static constexpr uint32_t kState_Opening = 0x8;
    static constexpr uint32_t kState_Running = 0x10;
    static constexpr uint32_t kState_KillRequested = 0x20;
    static constexpr uint32_t kState_Stopping = 0x40;
    static constexpr uint32_t kState_Finished = 0x80;
    static constexpr uint32_t kState_Ending = kState_KillRequested | kState_Stopping | kState_Finished;
    // The bits SetState replaces.
    static constexpr uint32_t kState_Machine = 0x3FF;

    static constexpr uint32_t kTickerMilliseconds = 60000;

    // Reports a child still listed ("m_Methods.GetHead() == m_Methods.GetTail()").
    ~MethodImpl() override;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;
    // Offers the page to each child in order; true at the first that takes it.
    virtual bool HandlePage(const Handle<DataPageImpl>& page);
    // Updates each child (killing it first while this one stops) and drops those that finished.
    virtual void Update();

    // ---- The state machine ---------------------------------------------------------------
    // Keeps bits 0, 2 and 10 up and sets start requested (0x5). Called by the creator.
    void Start();
    // Unless ending: keeps bits 0, 5 and 10 up and sets kill requested (0x21).
    void Kill();
    // Unless ending: records the failure (the greater code, compared unsigned, wins) and kills;
    // false when ending. Success, running and pending are no failure: reported, and recorded as
    // kResult_Failure so that a finished method never reads as still busy.
    bool Fail(QelResult Retval);
    // The recorded result once finished, kResult_Running while running, else kResult_Pending.
    QelResult GetResult() const;

    uint32_t GetState() const { return m_State; }
    bool TestState(uint32_t uMask) const { return (m_State & uMask) != 0; }
    // Replaces bits 0 to 9.
    void SetState(uint32_t uBits) { m_State = (m_State & ~kState_Machine) | (uBits & kState_Machine); }

    void AddMethod(const Handle<MethodImpl>& method);
    uint32_t GetMethodCount() const { return static_cast<uint32_t>(m_Methods.size()); }

    // ---- The ticker ----------------------------------------------------------------------
    // Waits for the answer to the request of the kind code, for kTickerMilliseconds. Reports a
    // zero code ("(Code != 0)") and a ticker already running ("(m_TickerExpect == 0)").
    void StartTicker(uint32_t Code);
    // True until the deadline has passed; then ends the ticker with kResult_Expired.
    bool CheckTicker();
    // Reports no ticker running ("m_TickerExpect != 0").
    void EndTicker(QelResult Result);
    // Ends the ticker with the answer's "Result" when it waits for the request of that kind
    // code; a late answer to another request leaves it alone (false).
    bool EndTickerWithAnswer(uint32_t uRequestCode, const Handle<DataPageImpl>& answer);
    uint32_t GetTickerExpect() const { return m_TickerExpect; }
    QelResult GetTickerResult() const { return m_TickerResult; }

    // The target stopped this object by itself (a "...StopRst" page): an orderly stop ("Result"
    // kResult_Success) asks for the kill, any other result is recorded as the failure, and a
    // ticker still waiting ends with it.
    void StopOnReport(const Handle<DataPageImpl>& report);

protected:
    MethodImpl() = default;

    // The common steps' transitions.
    // Keeps bits 0, 3 and 10 up and sets opening (0x9).
    void EnterOpening();
    // Running (0x10) alone among bits 0 to 9.
    void EnterRunning();
    // Finished at once when never started; nothing when already stopping or finished; otherwise
    // killed when not yet ending and stopping (0x41). True when it entered stopping now.
    bool BeginStopping();
    // Fail, and when that took, stopping at once. True when it entered stopping.
    bool Abort(QelResult Result);
    // Keeps bit 7 and 10 up and sets finished (0x80).
    void Finish();

private:
    uint32_t m_State = kState_Idle;
    QelResult m_Result = kResult_Success;
    std::vector<Handle<MethodImpl>> m_Methods;
    uint32_t m_TickerExpect = 0;
    uint32_t m_TickerDeadline = kNever;
    QelResult m_TickerResult = kResult_Success;
};

}  // namespace QelPlatform
