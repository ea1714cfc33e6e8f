#pragma once
// A small reference-counted base for auxiliary objects that need only a count and a virtual
// destructor (pick lists, input mappers and targets, trackers, checkers). The count starts at 0;
// the holder that takes the first reference owns the object from then on (see QelPtr).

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

    void AddRef() { m_Refs.fetch_add(1, std::memory_order_relaxed); }

    // The release that takes the count from 1 to 0 runs FinalRelease, exactly once.
    void Release()
    {
        if (m_Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) FinalRelease();
    }

protected:
    // Runs when the last reference goes; deletes the object unless a class says otherwise.
    virtual void FinalRelease() { delete this; }

    std::atomic<int32_t> m_Refs;
};
