#pragma once
// Shared, copy-on-write memory blocks: one malloc'd allocation holding a header and a run of
// elements of one type. A holder is a pointer to the first element (null = empty); copying a
// holder shares the block, and a holder that changes a shared block first takes a private copy.
//
// Every operation that changes an existing block's header holds the block's spin lock, so
// holders of one block may be copied and released on several threads at once. One holder
// variable must not be changed by two threads at once.
//
// Element types are moved by a byte copy when realloc moves a block: they may keep pointers to
// storage outside themselves but never into themselves (no std::string, nothing self-referential).
// Their constructors and destructors must not lock the block they live in.

#include "XBase/QelAssert.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

// Only what the spin lock's pause needs: <immintrin.h> and <thread> are among the largest headers
// there are, and this one reaches most of the engine.
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#else
#include <thread>
#endif

class QelRefmem
{
public:
    template <class T>
    static uint32_t GetStopSize(T* const* ppHolder)
    {
        return *ppHolder ? ElementCount<T>(*ppHolder, HeaderOf(*ppHolder)->pStop) : 0;
    }

    // The target shares the source's block with one more reference; an empty source empties it.
    // The target must be empty or its block otherwise accounted for (it is overwritten).
    template <class T>
    static void AddRef(T* pSource, T** ppTarget)
    {
        if (pSource) {
            Header* h = HeaderOf(pSource);
            Lock(h);
            ++h->nRefs;
            Unlock(h);
        }
        *ppTarget = pSource;
    }

    // Drops the holder's reference; the last holder destroys the elements (first to last) and
    // frees the block. The holder becomes empty.
    template <class T>
    static void Release(T** ppHolder)
    {
        T* p = *ppHolder;
        if (!p) return;
        Header* h = HeaderOf(p);
        Lock(h);
        if (--h->nRefs == 0)
            Destroy(p);
        else
            Unlock(h);
        *ppHolder = nullptr;
    }

    // The holder gives up its block and shares pNew's (null empties it). When both blocks are
    // locked, the one at the higher address is locked first.
    template <class T>
    static void Assign(T** ppHolder, T* pNew)
    {
        T* pOld = *ppHolder;
        if (pNew == pOld) return;
        Header* hOld = pOld ? HeaderOf(pOld) : nullptr;
        Header* hNew = pNew ? HeaderOf(pNew) : nullptr;
        const bool bOldFirst = std::less<const void*>()(pNew, pOld);
        if (bOldFirst) LockIf(hOld);
        LockIf(hNew);
        if (!bOldFirst) LockIf(hOld);

        if (hNew) {
            ++hNew->nRefs;
            // Dropped before the old elements are destroyed: they may hold references to the
            // new block themselves.
            Unlock(hNew);
        }
        if (hOld) {
            if (--hOld->nRefs == 0)
                Destroy(pOld);
            else
                Unlock(hOld);
        }
        *ppHolder = pNew;
    }

    // Gives the holder a block of its own with uTailSize elements in use and room for uStopSize.
    // A block held alone changes in place (it moves only when the stop size changes); a shared
    // block is copied. Elements beyond the new tail are destroyed last first; new ones are
    // value-initialised. Returns the new first element, also stored in the holder.
    template <class T>
    static T* Resize(T** ppHolder, uint32_t uTailSize, uint32_t uStopSize)
    {
        QELASSERT(uStopSize >= uTailSize);
        // Keep the block consistent: never fewer allocated elements than elements in use.
        if (uStopSize < uTailSize) uStopSize = uTailSize;

        T* p = *ppHolder;
        if (!p) {
            p = Allocate<T>(uStopSize);
            ConstructRange(p, 0, uTailSize);
            SetTail(p, uTailSize);
        } else {
            Header* h = HeaderOf(p);
            Lock(h);
            p = h->nRefs == 1 ? ResizePrivate(p, uTailSize, uStopSize) : CopyShared(p, uTailSize, uStopSize);
        }
        *ppHolder = p;
        return p;
    }

private:
    // Plain data, so that realloc may move it with the elements; the lock word is only ever
    // changed through atomic exchange. The alignment keeps the elements aligned for any type.
    struct alignas(std::max_align_t) Header
    {
        uint32_t nRefs;
        unsigned char* pTail;
        unsigned char* pStop;
        uint32_t lock;
    };

    template <class T>
    friend uint32_t QelRefmemGetTailSize(T* const* ppHolder);

    template <class T>
    static Header* HeaderOf(T* p)
    {
        return reinterpret_cast<Header*>(reinterpret_cast<unsigned char*>(const_cast<std::remove_const_t<T>*>(p)) -
                                         sizeof(Header));
    }

    template <class T>
    static uint32_t ElementCount(T* p, const unsigned char* pEnd)
    {
        return static_cast<uint32_t>((pEnd - reinterpret_cast<const unsigned char*>(p)) / sizeof(T));
    }

    template <class T>
    static void SetTail(T* p, uint32_t uTailSize)
    {
        HeaderOf(p)->pTail = reinterpret_cast<unsigned char*>(p + uTailSize);
    }

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }

    static void Lock(Header* h)
    {
        while (std::atomic_ref<uint32_t>(h->lock).exchange(1, std::memory_order_acquire) == 1) Pause();
    }

    static void Unlock(Header* h)
    {
        const uint32_t Lock = std::atomic_ref<uint32_t>(h->lock).exchange(0, std::memory_order_release);
        QELASSERT(Lock != 0);
    }

    static void LockIf(Header* h)
    {
        if (h) Lock(h);
    }

    // A new block with one reference, unlocked, nothing constructed yet (tail at the first element).
    template <class T>
    static T* Allocate(uint32_t uStopSize)
    {
        void* pBlock = std::malloc(sizeof(Header) + size_t{uStopSize} * sizeof(T));
        if (!pBlock) throw std::bad_alloc();
        Header* h = ::new (pBlock) Header{1, nullptr, nullptr, 0};
        T* p = reinterpret_cast<T*>(h + 1);
        h->pTail = reinterpret_cast<unsigned char*>(p);
        h->pStop = reinterpret_cast<unsigned char*>(p + uStopSize);
        return p;
    }

    template <class T>
    static void ConstructRange(T* p, uint32_t uFrom, uint32_t uTo)
    {
        for (uint32_t i = uFrom; i < uTo; ++i) ::new (static_cast<void*>(p + i)) T();
    }

    // Runs with the block's lock held and its count at 0; the lock goes with the memory.
    template <class T>
    static void Destroy(T* p)
    {
        Header* h = HeaderOf(p);
        const uint32_t uTail = ElementCount(p, h->pTail);
        for (uint32_t i = 0; i < uTail; ++i) std::destroy_at(p + i);
        std::free(h);
    }

    template <class T>
    static T* ResizePrivate(T* p, uint32_t uTailSize, uint32_t uStopSize)
    {
        Header* h = HeaderOf(p);
        uint32_t uTail = ElementCount(p, h->pTail);
        while (uTail > uTailSize) {
            --uTail;
            SetTail(p, uTail);
            std::destroy_at(p + uTail);
        }
        if (uStopSize != ElementCount(p, h->pStop)) {
            void* pMoved = std::realloc(h, sizeof(Header) + size_t{uStopSize} * sizeof(T));
            if (!pMoved) {
                Unlock(h);
                throw std::bad_alloc();
            }
            h = static_cast<Header*>(pMoved);
            p = reinterpret_cast<T*>(h + 1);
            SetTail(p, uTail);
            h->pStop = reinterpret_cast<unsigned char*>(p + uStopSize);
        }
        while (uTail < uTailSize) {
            ::new (static_cast<void*>(p + uTail)) T();
            ++uTail;
            SetTail(p, uTail);
        }
        Unlock(h);
        return p;
    }

    // Copy on write: the old block keeps its other holders and loses this one.
    template <class T>
    static T* CopyShared(T* pOld, uint32_t uTailSize, uint32_t uStopSize)
    {
        Header* hOld = HeaderOf(pOld);
        T* p = nullptr;
        try {
            p = Allocate<T>(uStopSize);
        } catch (...) {
            Unlock(hOld);
            throw;
        }
        const uint32_t uOldTail = ElementCount(pOld, hOld->pTail);
        const uint32_t uCopied = uOldTail < uTailSize ? uOldTail : uTailSize;
        for (uint32_t i = 0; i < uCopied; ++i) ::new (static_cast<void*>(p + i)) T(pOld[i]);
        ConstructRange(p, uCopied, uTailSize);
        SetTail(p, uTailSize);
        --hOld->nRefs;
        Unlock(hOld);
        return p;
    }
};

// Number of elements in use; 0 for an empty holder. Reads the header without the lock.
template <class T>
uint32_t QelRefmemGetTailSize(T* const* ppHolder)
{
    return *ppHolder ? QelRefmem::ElementCount<T>(*ppHolder, QelRefmem::HeaderOf(*ppHolder)->pTail) : 0;
}
