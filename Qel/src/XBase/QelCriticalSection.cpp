#include "XBase/QelCriticalSection.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

// The slot table and the lock that guards it. Made on first use: the function-local static is
// initialised exactly once even when two threads ask for their first lock at the same time.
// At process exit the slots are torn down from the last to the first.
struct QelCriticalSectionRegistry
{
    std::mutex lock;
    QelCriticalSection slots[QelCriticalSection::kMaxCriticalSections];
    bool c_pInstanceUsed[QelCriticalSection::kMaxCriticalSections] = {};

    static QelCriticalSectionRegistry& Instance()
    {
        static QelCriticalSectionRegistry registry;
        return registry;
    }
};

QelCriticalSection::~QelCriticalSection()
{
    QELASSERT(m_uRefCount == 0);
    m_szName[0] = 0;
}

QelCriticalSection* QelCriticalSection::Get(const char* pszName, QelCriticalSection*& rpHolder)
{
    QelCriticalSectionRegistry& registry = QelCriticalSectionRegistry::Instance();
    std::lock_guard guard(registry.lock);
    rpHolder = nullptr;

    // The name is copied into a fixed field: a longer one is refused rather than cut, because a
    // cut name would silently share the lock of another name.
    const bool bNameFits = pszName && QelStrlen(pszName) <= kMaxNameLength;
    QELASSERT(bNameFits && "QelCriticalSection names have at most 15 characters");
    if (!bNameFits) return nullptr;

    for (int i = 0; i < kMaxCriticalSections; ++i) {
        QelCriticalSection& slot = registry.slots[i];
        if (registry.c_pInstanceUsed[i] && QelStrcmp(slot.m_szName, pszName) == 0) {
            rpHolder = &slot;
            ++slot.m_uRefCount;
            return rpHolder;
        }
    }

    if (QelCriticalSection* pNew = AllocateSlot()) {
        QelStrcpy(pNew->m_szName, pszName);
        pNew->m_uRefCount = 1;
        rpHolder = pNew;
    }
    return rpHolder;
}

void QelCriticalSection::Release(QelCriticalSection*& rpHolder)
{
    std::lock_guard guard(QelCriticalSectionRegistry::Instance().lock);
    if (rpHolder && --rpHolder->m_uRefCount == 0) {
        rpHolder->m_szName[0] = 0;
        FreeSlot(rpHolder);
    }
    rpHolder = nullptr;
}

void QelCriticalSection::Enter(QelCriticalSection* pSection)
{
    if (pSection) pSection->m_section.lock();
}

void QelCriticalSection::Leave(QelCriticalSection* pSection)
{
    if (pSection) pSection->m_section.unlock();
}

QelCriticalSection* QelCriticalSection::AllocateSlot()
{
    QelCriticalSectionRegistry& registry = QelCriticalSectionRegistry::Instance();
    for (int i = 0; i < kMaxCriticalSections; ++i) {
        if (!registry.c_pInstanceUsed[i]) {
            registry.c_pInstanceUsed[i] = true;
            return &registry.slots[i];
        }
    }
    QELASSERT(false);
    return nullptr;
}

void QelCriticalSection::FreeSlot(QelCriticalSection* pInstance)
{
    QelCriticalSectionRegistry& registry = QelCriticalSectionRegistry::Instance();
    const ptrdiff_t iIndex = pInstance - registry.slots;
    QELASSERT(iIndex >= 0);
    QELASSERT(iIndex < kMaxCriticalSections);
    if (iIndex < 0 || iIndex >= kMaxCriticalSections) return;
    QELASSERT(registry.c_pInstanceUsed[iIndex] == true);
    registry.c_pInstanceUsed[iIndex] = false;
}
