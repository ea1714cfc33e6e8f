#pragma once
// Mutual-exclusion locks shared by name: code in different places asks for the lock of a name
// and gets the same instance. The first Get of a name makes the instance, the last Release of it
// frees the instance's slot. Instances live in a fixed table of kMaxCriticalSections slots, so
// no heap memory is used. A lock may be entered again by the thread that holds it.
//
//   QelCriticalSection* pLock = nullptr;
//   QelCriticalSection::Get("DynamicWater", pLock);
//   QelCriticalSection::Enter(pLock); ... QelCriticalSection::Leave(pLock);
//   QelCriticalSection::Release(pLock);
//
// Get and Release may be called from any thread. A holder left null (full table, bad name) is
// safe to pass to Enter, Leave and Release: they do nothing with it.

#include <cstddef>
#include <cstdint>
#include <mutex>

class QelCriticalSection
{
public:
    static constexpr int kMaxCriticalSections = 32;
    static constexpr size_t kMaxNameLength = 15;

    // Points the holder at the instance of the name (compared case-sensitively), making it if
    // needed, and returns the holder. Names longer than kMaxNameLength, a null name and a full
    // table are reported and leave the holder null.
    static QelCriticalSection* Get(const char* pszName, QelCriticalSection*& rpHolder);

    // One holder fewer; the last one frees the instance. The holder becomes null.
    static void Release(QelCriticalSection*& rpHolder);

    static void Enter(QelCriticalSection* pSection);
    static void Leave(QelCriticalSection* pSection);

    const char* GetName() const { return m_szName; }
    uint32_t GetRefCount() const { return m_uRefCount; }

    QelCriticalSection(const QelCriticalSection&) = delete;
    QelCriticalSection& operator=(const QelCriticalSection&) = delete;

private:
    friend struct QelCriticalSectionRegistry;

    QelCriticalSection() = default;
    ~QelCriticalSection();

    static QelCriticalSection* AllocateSlot();
    static void FreeSlot(QelCriticalSection* pInstance);

    std::recursive_mutex m_section;
    char m_szName[kMaxNameLength + 1] = {};
    // Holders of the name. Each holder is a pointer kept somewhere, so the count cannot reach 2^32;
    // a narrower count could wrap and free the slot under the holders that remain.
    uint32_t m_uRefCount = 0;
};
