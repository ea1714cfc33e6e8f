#pragma once
// Live-state blocks of task objects.
//
// Every object of the game's task tree copies its live state, the members that change while a
// match runs, into a caller's block and back. The block is built from levels: one per class of
// the object's chain that declares live data, most-derived first, and the task object's one-byte
// disabled flag last. There is no header, tag or gap: a class's block size is a constant, its
// own run plus the block of its nearest base that declares live data.
//
// Snapshots, replays and the network's buffer repair hash and exchange these blocks between peers,
// so a run never holds a pointer: where it refers to another object it keeps a 32-bit handle (a
// task id, a slot index, or 0), and the object keeps the pointer outside the run and resolves it
// again in PostRestore. A handle that names no live object resolves to null.
//
// A class adds its level by deriving through QelLiveLevel with its run and the run's byte count:
//
//   struct GrubCharmLive { uint32_t uTargetHandle; float fCharmTime; ... };   // 20 bytes
//   class GrubCharmPayload : public QelLiveLevel<BasePayload, GrubCharmLive, 20> { ... };
//
// The root of every chain (the task object) declares the family as
//   virtual uint32_t GetDataSize() const;                  // 1: the disabled flag
//   virtual uint32_t SaveLiveData(uint8_t* pOut) const;    // bytes written
//   virtual uint32_t RestoreLiveData(const uint8_t* pIn);  // bytes read
// and copies its flag with QelSaveLiveRun / QelRestoreLiveRun.
//
// A class whose copy needs a guard (a lock, a check) overrides SaveLiveData / RestoreLiveData,
// runs the guard and calls QelLiveLevel's operation directly inside it, so that the guard spans
// the whole block down to the disabled flag.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One run into the block at pOut, or back from pIn, as one QelMemcpy. A null block is reported
// by QelMemcpy and answers false; nothing is read or written through it.
bool QelSaveLiveRun(uint8_t* pOut, const void* pRun, size_t nBytes);
bool QelRestoreLiveRun(void* pRun, const uint8_t* pIn, size_t nBytes);

template <class TBase, class TRun, uint32_t kRunBytes>
class QelLiveLevel : public TBase
{
    static_assert(std::is_trivially_copyable_v<TRun>, "a live-data run is copied as raw bytes");
    static_assert(sizeof(TRun) == kRunBytes, "a live-data run has exactly the bytes of its class's table");
    static_assert(alignof(TRun) <= 4, "a live-data run keeps 32-bit handles, never pointers or other 8-byte members");

public:
    using TBase::TBase;

    uint32_t GetDataSize() const override { return kRunBytes + TBase::GetDataSize(); }

    // The base's level is called by name: one direct call per level, and a level never reaches
    // back into a more-derived one.
    uint32_t SaveLiveData(uint8_t* pOut) const override
    {
        if (!QelSaveLiveRun(pOut, &m_live, kRunBytes)) return 0;
        return kRunBytes + TBase::SaveLiveData(pOut + kRunBytes);
    }

    uint32_t RestoreLiveData(const uint8_t* pIn) override
    {
        if (!QelRestoreLiveRun(&m_live, pIn, kRunBytes)) return 0;
        return kRunBytes + TBase::RestoreLiveData(pIn + kRunBytes);
    }

protected:
    TRun m_live{};
};
