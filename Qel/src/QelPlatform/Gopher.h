#pragma once
// QelPlatform::Gopher: the public handle of a one-shot request (Impl/GopherImpl.h). A null
// gopher reads as done: kResult_Success, no answer.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Impl/GopherImpl.h"
#include "QelPlatform/PublicHandle.h"

#include "XBase/Result.h"

#include <cstdint>

namespace QelPlatform {

class Matron;
class Portal;

class Gopher : public PublicHandle<GopherImpl>
{
public:
    using PublicHandle::PublicHandle;

    // Sends the page through the matron as a gopher and empties the caller's handle. A dialog's
    // answer ("DialogAck") must carry its "DialogCode": one without is reported and sent all the
    // same. Without a matron the page is released and the gopher is null.
    static Gopher Request(const Matron& matron, DataPage& page);
    // The same through the portal's matron; a null portal releases the page and answers null.
    static Gopher Request(const Portal& portal, DataPage& page);

    QelResult GetResult() const { return m_Impl ? m_Impl->GetResult() : kResult_Success; }
    bool IsBusy() const { return GetResult() == kResult_Pending; }
    uint32_t GetGophid() const { return m_Impl ? m_Impl->GetGophid() : 0; }
    uint32_t GetAnswerCount() const { return m_Impl ? m_Impl->GetAnswerCount() : 0; }
    DataPage GetAnswer(uint32_t uIndex) const { return m_Impl ? DataPage(m_Impl->GetAnswer(uIndex)) : DataPage(); }
};

}  // namespace QelPlatform
