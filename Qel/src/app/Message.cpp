/*
 * Takes the memory of new messages from the current MessagePool, or gives null without one.
 */
#include "app/Message.h"

#include "app/MessagePool.h"

#include "XBase/QelAssert.h"

#include <cstdint>

void* Message::operator new(size_t uBytes) noexcept
{
    MessagePool* pPool = MessagePool::GetInstance();
    QELASSERT(pPool != 0);
    if (!pPool || uBytes > UINT32_MAX) return nullptr;
    return pPool->Alloc(static_cast<uint32_t>(uBytes));
}
