#pragma once
// A growable array of counted segment references (the replay manager's recent and kept sets).
// Ids need not be unique; Find answers the first segment with the id. Remove moves the last
// entry into the gap, so the order of the others may change.

#include "Grubs/Flow/ReplaySeg.h"

#include "XBase/QelAutoObject.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class StreamReader;
class StreamWriter;

class ReplaySet : public QelAutoObject
{
public:
    static constexpr uint32_t kGrowth = 4;

    ReplaySeg* Find(uint32_t uId) const;
    // Appends, taking a reference; the array grows by 4 entries.
    void Add(ReplaySeg* pSeg);
    // Drops the set's reference; a segment not in the set is ignored.
    void Remove(ReplaySeg* pSeg);
    // Releases every segment.
    void Empty() { m_Segs.clear(); }

    uint32_t GetCount() const { return static_cast<uint32_t>(m_Segs.size()); }
    uint32_t GetCapacity() const { return static_cast<uint32_t>(m_Segs.capacity()); }
    ReplaySeg* GetAt(uint32_t uIndex) const { return m_Segs[uIndex]; }

    // The count, then each segment in set order.
    HRESULT Write(StreamWriter& Writer) const;
    // Empties the set, then reads the count and the segments. The first failing segment is
    // dropped and its result answered; the segments read before it stay.
    HRESULT Read(StreamReader& Reader);

private:
    std::vector<QelPtr<ReplaySeg>> m_Segs;
};
