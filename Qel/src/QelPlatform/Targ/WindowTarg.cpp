/*
 * Keeps bytes in a ring of fixed capacity, with copying and advancing as separate steps. WriteAt
 * and ReadAt copy at an offset and move nothing; CommitWrite then moves Tail, and CommitRead moves
 * Head. Either region may wrap from Stop to Base, so it is described as up to two spans, and
 * CopyAt hides the split. Used tells a full ring from an empty one, since Head equals Tail in
 * both. A request that does not fit is reported and refused whole.
 */
#include "QelPlatform/Targ/WindowTarg.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace QelPlatform {

Handle<WindowTarg> WindowTarg::Create(uint32_t uCapacity)
{
    return Handle<WindowTarg>(new WindowTarg(uCapacity));
}

// Members are initialised in declaration order, so m_pBlock must stay declared before Base, and
// Base before the pointers derived from it.
WindowTarg::WindowTarg(uint32_t uCapacity)
    : m_pBlock(new uint8_t[uCapacity]()), Base(m_pBlock.get()), Head(Base), Tail(Base), Stop(Base + uCapacity)
{
}

bool WindowTarg::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum WindowTarg::GetClassId() const
{
    return kClassId;
}

void WindowTarg::GetFreeSpans(uint8_t** Head_1, uint8_t** Stop_1, uint8_t** Head_2, uint8_t** Stop_2) const
{
    *Head_1 = *Stop_1 = *Head_2 = *Stop_2 = nullptr;
    // Without this return a full ring, where Head equals Tail, would take the else branch and be
    // described as wholly free.
    if (Used == GetCapacity()) return;
    *Head_1 = Tail;
    // With capacity 8, Head at 2 and Tail at 6, the free spans are 6 to 8 and 0 to 2, four bytes
    // in all.
    if (Head > Tail) {
        *Stop_1 = Head;
    } else {
        *Stop_1 = Stop;
        *Head_2 = Base;
        *Stop_2 = Head;
    }
    if (static_cast<uint64_t>((*Stop_1 - *Head_1) + (*Stop_2 - *Head_2)) != GetFreeSize())
        QelAssertFailed(__FILE__, __LINE__, "(*Stop_1 - *Head_1) + (*Stop_2 - *Head_2) == GetFreeSize()");
}

void WindowTarg::GetUsedSpans(uint8_t** Head_1, uint8_t** Stop_1, uint8_t** Head_2, uint8_t** Stop_2) const
{
    *Head_1 = *Stop_1 = *Head_2 = *Stop_2 = nullptr;
    // The mirror case: an empty ring would otherwise look wholly used.
    if (Used == 0) return;
    *Head_1 = Head;
    if (Tail > Head) {
        *Stop_1 = Tail;
    } else {
        *Stop_1 = Stop;
        *Head_2 = Base;
        *Stop_2 = Tail;
    }
    if (static_cast<uint64_t>((*Stop_1 - *Head_1) + (*Stop_2 - *Head_2)) != GetUsedSize())
        QelAssertFailed(__FILE__, __LINE__, "(*Stop_1 - *Head_1) + (*Stop_2 - *Head_2) == GetUsedSize()");
}

template <class Copy>
void WindowTarg::CopyAt(uint8_t* Head_1, uint8_t* Stop_1, uint8_t* Head_2, uint32_t Offs, uint32_t Size, Copy copy)
{
    if (Size == 0) return;
    const uint32_t uFirst = static_cast<uint32_t>(Stop_1 - Head_1);
    if (Offs >= uFirst) {
        // The position lies in the second span, which the copy then never leaves.
        copy(Head_2 + (Offs - uFirst), 0, Size);
        return;
    }
    // With spans of 2 and 2 bytes, Offs 1 and Size 3, one byte is copied at Head_1 + 1, then two
    // at Head_2 with one already done.
    const uint32_t uHere = Size < uFirst - Offs ? Size : uFirst - Offs;
    copy(Head_1 + Offs, 0, uHere);
    if (uHere < Size) copy(Head_2, uHere, Size - uHere);
}

bool WindowTarg::WriteAt(uint32_t Offs, const void* pSource, uint32_t Size)
{
    // Summed in 64 bits, because a large Offs could wrap a 32-bit sum to a small value and pass
    // the check.
    if (uint64_t{Offs} + Size > GetFreeSize()) {
        QelAssertFailed(__FILE__, __LINE__, "Offs + Size <= GetFreeSize()");
        return false;
    }
    uint8_t *Head_1, *Stop_1, *Head_2, *Stop_2;
    GetFreeSpans(&Head_1, &Stop_1, &Head_2, &Stop_2);
    const uint8_t* pFrom = static_cast<const uint8_t*>(pSource);
    CopyAt(Head_1, Stop_1, Head_2, Offs, Size,
           [pFrom](uint8_t* pRing, uint32_t uDone, uint32_t uCount) { QelMemcpy(pRing, pFrom + uDone, uCount); });
    return true;
}

// Offs counts from Head, and the bytes stay readable until CommitRead passes over them.
bool WindowTarg::ReadAt(uint32_t Offs, void* pDestination, uint32_t Size) const
{
    if (uint64_t{Offs} + Size > GetUsedSize()) {
        QelAssertFailed(__FILE__, __LINE__, "Offs + Size <= GetUsedSize()");
        return false;
    }
    uint8_t *Head_1, *Stop_1, *Head_2, *Stop_2;
    GetUsedSpans(&Head_1, &Stop_1, &Head_2, &Stop_2);
    uint8_t* pTo = static_cast<uint8_t*>(pDestination);
    CopyAt(Head_1, Stop_1, Head_2, Offs, Size,
           [pTo](const uint8_t* pRing, uint32_t uDone, uint32_t uCount) { QelMemcpy(pTo + uDone, pRing, uCount); });
    return true;
}

bool WindowTarg::CommitWrite(uint32_t Size)
{
    if (Size > GetFreeSize()) {
        QelAssertFailed(__FILE__, __LINE__, "Size <= GetFreeSize()");
        return false;
    }
    Used += Size;
    // Wrapped by an offset: a pointer past Stop is never formed.
    const uint32_t uTail = static_cast<uint32_t>(Tail - Base) + Size;
    // With capacity 8, Tail at 6 and Size 4, the offset 10 becomes 2; exactly 8 becomes 0, so Tail
    // never rests on Stop.
    Tail = Base + (uTail >= GetCapacity() ? uTail - GetCapacity() : uTail);
    return true;
}

bool WindowTarg::CommitRead(uint32_t Size)
{
    if (Size > GetUsedSize()) {
        QelAssertFailed(__FILE__, __LINE__, "Size <= GetUsedSize()");
        return false;
    }
    Used -= Size;
    const uint32_t uHead = static_cast<uint32_t>(Head - Base) + Size;
    Head = Base + (uHead >= GetCapacity() ? uHead - GetCapacity() : uHead);
    return true;
}

}  // namespace QelPlatform
