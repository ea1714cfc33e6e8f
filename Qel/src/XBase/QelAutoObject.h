#pragma once
// A small reference-counted base for auxiliary objects that need only a count and a virtual
// destructor (pick lists, input mappers and targets, trackers, checkers). The count starts at 0;
// the holder that takes the first reference owns the object from then on (see QelPtr).
//
// The count stops at 0x7FFFFFFF and then stays, as an engine object's does at its ceiling: the
// object lives for good rather than being ended under holders the count no longer knows.

#include <atomic>
#include <cstdint>

class QelAutoObject
{
public:
    QelAutoObject() : m_Refs(0) {}
    // A copy is a new object with no references of its own.
    QelAutoObject(const QelAutoObject&) : m_Refs(0) {}
    QelAutoObject& operator=(const QelAutoObject&) { return *this; }
    virtual ~QelAutoObject();

    // At the ceiling: reported, and the count stays.
    void AddRef();

    // The release that takes the count from 1 to 0 runs FinalRelease, exactly once. A release at
    // 0 is reported and changes nothing; one at the ceiling changes nothing.
    void Release();

protected:
    // Runs when the last reference goes; deletes the object unless a class says otherwise.
    virtual void FinalRelease() { delete this; }

    static constexpr int32_t kMaxRefs = INT32_MAX;

    std::atomic<int32_t> m_Refs;
};
