#pragma once
// QelPlatform::Block: the public handle of a blocked identity (Impl/BlockImpl.h). A null block
// is named "[Invalid Block]" and has the code 0.

#include "QelPlatform/Impl/BlockImpl.h"
#include "QelPlatform/PublicHandle.h"

#include "XBase/XString.h"

#include <cstdint>

namespace QelPlatform {

class Block : public PublicHandle<BlockImpl>
{
public:
    using PublicHandle::PublicHandle;

    uint64_t GetCode() const { return m_Impl ? m_Impl->GetCode() : 0; }
    XString GetName() const { return BlockImpl::NameOf(m_Impl); }
};

}  // namespace QelPlatform
