#pragma once
// The records of the two circle tests (PairTests.cpp), kept by what they are made of. A
// circle/circle or circle/box contact's point and normal come from the pair's current positions
// (not the predicted ones), the box's rotation, the radii or half sizes and the order of the pair
// alone, and the rounds test a resting contact round after round: nine tests in ten of such a
// pair find all of those as the pair's last test found them. Each ordered pair of slots has a
// place, shared by a hash, that keeps the last record made there with the bits it was made of;
// it answers only for those very bits, so what it answers is what the arithmetic would give
// again, and its normal's square root and reciprocal no longer hold up the response that reads
// it. A record whose making reported something is not kept: its making reports again.

#include "XMath/XVector2.h"

#include <bit>
#include <cstdint>

struct PairRecord
{
    XVector2f vPoint;
    XVector2f vNormal;
};

// A place: the words a record was made of and the record.
template <class Key>
struct PairRecordEntry
{
    Key key = {};
    // Until a record is kept, a place answers for nothing.
    uint64_t uEmpty = 1;
    PairRecord record = {};

    bool Holds(const Key& k) const { return (key.Differ(k) | uEmpty) == 0; }
    // The record just made into `record` answers for the key from now on, if it may be kept.
    void Keep(const Key& k, bool bMayKeep)
    {
        key = k;
        uEmpty = bMayKeep ? 0 : 1;
    }
};

class PairRecordMemo
{
public:
    // Both centres, then both radii.
    struct CircleCircleKey
    {
        uint64_t uCentreA;
        uint64_t uCentreB;
        uint64_t uRadii;
        uint64_t Differ(const CircleCircleKey& k) const { return (uCentreA ^ k.uCentreA) | (uCentreB ^ k.uCentreB) | (uRadii ^ k.uRadii); }
    };
    // The circle's centre, the box's centre, its rotation and its half size. Which is the subject
    // is the place's lowest bit, so a place keeps the records of one order only.
    struct CircleBoxKey
    {
        uint64_t uCircle;
        uint64_t uBox;
        uint64_t uRotation;
        uint64_t uHalfSize;
        uint64_t Differ(const CircleBoxKey& k) const
        {
            return (uCircle ^ k.uCircle) | (uBox ^ k.uBox) | (uRotation ^ k.uRotation) | (uHalfSize ^ k.uHalfSize);
        }
    };
    using CircleCircleEntry = PairRecordEntry<CircleCircleKey>;
    using CircleBoxEntry = PairRecordEntry<CircleBoxKey>;

    CircleCircleEntry& CircleCircleAt(uint16_t uSubject, uint16_t uPartner) { return m_CircleCircle[PlaceOf(uSubject, uPartner)]; }
    CircleBoxEntry& CircleBoxAt(uint16_t uSubject, uint16_t uPartner, bool bBoxIsSubject)
    {
        return m_CircleBox[(PlaceOf(uSubject, uPartner) & ~1u) | (bBoxIsSubject ? 1u : 0u)];
    }

    static uint64_t Bits(const XVector2f& v) { return std::bit_cast<uint64_t>(v); }
    // Two floats read one by one: a rotation the rounds have just written as two words would not
    // be read back as one.
    static uint64_t Bits(float a, float b)
    {
        return uint64_t{std::bit_cast<uint32_t>(a)} | uint64_t{std::bit_cast<uint32_t>(b)} << 32;
    }

private:
    static constexpr uint32_t kPlaces = 1024;
    static uint32_t PlaceOf(uint16_t uSubject, uint16_t uPartner) { return (uSubject * 67u + uPartner) % kPlaces; }

    CircleCircleEntry m_CircleCircle[kPlaces];
    CircleBoxEntry m_CircleBox[kPlaces];
};
