#pragma once
// QelPlatform::Method: the public handle of a request object (Impl/MethodImpl.h), and
// MethodHandle, the base of the handles of its kinds (the matron, the bridge ...). A null
// request reads as done: kResult_Success, not busy.

#include "QelPlatform/Impl/MethodImpl.h"
#include "QelPlatform/PublicHandle.h"

#include "XBase/Result.h"

#include <cstdint>

namespace QelPlatform {

template <class Impl>
class MethodHandle : public PublicHandle<Impl>
{
public:
    using PublicHandle<Impl>::PublicHandle;

    // The final result once finished; kResult_Running while running; otherwise kResult_Pending.
    QelResult GetResult() const { return this->m_Impl ? this->m_Impl->GetResult() : kResult_Success; }
    bool IsBusy() const
    {
        const QelResult Result = GetResult();
        return Result == kResult_Pending || Result == kResult_Running;
    }
    // Asks the request to stop; one already ending is left alone.
    void Kill() const
    {
        if (this->m_Impl) this->m_Impl->Kill();
    }
    uint32_t GetState() const { return this->m_Impl ? this->m_Impl->GetState() : 0; }
};

using Method = MethodHandle<MethodImpl>;

}  // namespace QelPlatform
