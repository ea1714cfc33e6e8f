#pragma once
// A fixed-capacity byte ring: the send and receive windows of a packet socket. The socket never
// streams through it: it asks for the one or two contiguous spans of the free or the used region,
// writes or reads at an offset into them (so data can land out of order, and unacknowledged data
// can be read again in place), and only then commits bytes as written or consumed.
//
// Head is the next byte to read and Tail the next to write. Head == Tail both when the ring is
// empty and when it is full: Used alone tells which. Each bound is checked: an operation past
// the free or used size is reported and then does nothing. A ring belongs to one thread.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include <cstdint>
#include <memory>

namespace QelPlatform {

class WindowTarg : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Window;

    // An empty ring of uCapacity bytes.
    static Handle<WindowTarg> Create(uint32_t uCapacity);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    uint32_t GetCapacity() const { return static_cast<uint32_t>(Stop - Base); }
    uint32_t GetFreeSize() const { return GetCapacity() - Used; }
    uint32_t GetUsedSize() const { return Used; }

    // The free region as at most two spans, the first starting at Tail: all four null when the
    // ring is full; the second empty (null) when the free bytes do not wrap.
    void GetFreeSpans(uint8_t** Head_1, uint8_t** Stop_1, uint8_t** Head_2, uint8_t** Stop_2) const;
    // The used region likewise, the first span starting at Head: all null when the ring is empty.
    void GetUsedSpans(uint8_t** Head_1, uint8_t** Stop_1, uint8_t** Head_2, uint8_t** Stop_2) const;

    // Copies into the free region at the offset without committing; the copy is split where the
    // region wraps. False, after the report "Offs + Size <= GetFreeSize()", past the free size.
    bool WriteAt(uint32_t Offs, const void* pSource, uint32_t Size);
    // Copies out of the used region at the offset without consuming; "Offs + Size <= GetUsedSize()".
    bool ReadAt(uint32_t Offs, void* pDestination, uint32_t Size) const;
    // Marks Size bytes after Tail as used; "Size <= GetFreeSize()".
    bool CommitWrite(uint32_t Size);
    // Releases Size bytes at Head; "Size <= GetUsedSize()".
    bool CommitRead(uint32_t Size);

private:
    explicit WindowTarg(uint32_t uCapacity);

    // The bytes at the offset into a region given as two spans, copied to or from pData.
    template <class Copy>
    static void CopyAt(uint8_t* Head_1, uint8_t* Stop_1, uint8_t* Head_2, uint32_t Offs, uint32_t Size, Copy copy);

    std::unique_ptr<uint8_t[]> m_pBlock;
    uint8_t* Base;
    uint8_t* Head;
    uint8_t* Tail;
    uint8_t* Stop;
    uint32_t Used = 0;
};

}  // namespace QelPlatform
