#pragma once
// A gopher: a one-shot request to the worker, answered by number. The matron writes the number
// ("Gophid") into the request, the target copies it into its answer ("GopherAnswer": "Gophid",
// "Result", "Answer"), and the matron completes the gopher with it. The requester polls the
// result: kResult_Pending until the answer came or the deadline passed (kResult_Expired), then
// final. Game thread only; the matron lists every gopher still waiting.

#include "QelPlatform/Docket.h"
#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"
#include "QelPlatform/PlatformClock.h"

#include "XBase/Result.h"

#include <cstdint>

namespace QelPlatform {

class GopherImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Gopher;
    static constexpr uint32_t kAnswerMilliseconds = 60000;

    // Pending, with the number and the deadline (kNever: it waits until answered).
    static Handle<GopherImpl> Create(uint32_t uGophid, uint32_t uDeadline);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    // The answer, when the gopher still waits and the answer is final; otherwise reported
    // ("(m_Result == kResult_Pending) && (Result != kResult_Pending)") and refused (false), so a
    // late or second answer never replaces a result.
    bool Complete(QelResult Result, const PageVector& answer);
    // Past the deadline, a gopher still waiting expires.
    void UpdateExpiry();

    uint32_t GetGophid() const { return m_Gophid; }
    QelResult GetResult() const { return m_Result; }
    uint32_t GetDeadline() const { return m_Deadline; }
    uint32_t GetAnswerCount() const { return m_Answer.GetTailSize(); }
    // Reports an index out of range and answers null.
    Handle<DataPageImpl> GetAnswer(uint32_t uIndex) const;

private:
    GopherImpl(uint32_t uGophid, uint32_t uDeadline) : m_Gophid(uGophid), m_Deadline(uDeadline) {}

    uint32_t m_Gophid;
    QelResult m_Result = kResult_Pending;
    uint32_t m_Deadline;
    PageVector m_Answer;
};

}  // namespace QelPlatform
