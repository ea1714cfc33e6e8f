/*
 * Registration runs in two steps: entries are chained through their own m_pNext links into a
 * pending list, then Finish moves them into per-kind vectors that the cursors read by position.
 * The tables store bare pointers, so an entry must outlive its stay there.
 */
#include "XBase/ComponentRegistry.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <vector>

namespace {

// Constant-initialised, so static initialisers in other files can already add entries.
QelComponentEntry* g_pFirstPending = nullptr;

// Unchecked index: callers make sure that uKind is below kKindCount.
std::vector<QelComponentEntry*>& Table(uint32_t uKind)
{
    static std::vector<QelComponentEntry*> s_tables[ComponentRegistry::kKindCount];
    return s_tables[uKind];
}

bool IsPending(const QelComponentEntry* pEntry)
{
    for (const QelComponentEntry* pIt = g_pFirstPending; pIt; pIt = pIt->m_pNext)
        if (pIt == pEntry) return true;
    return false;
}

}  // namespace

QelComponentEntry* ComponentRegistry::KindCursor::Get() const
{
    return IsDone() ? nullptr : Table(m_uKind)[m_uPosition];
}

ComponentRegistry::ClassMatchCursor::ClassMatchCursor(uint32_t uEnd, const GUID* pClassId)
    : m_uPosition(0), m_uEnd(uEnd), m_pClassId(pClassId), m_uKind(kKind_Methods)
{
    SkipToMatch();
}

QelComponentEntry* ComponentRegistry::ClassMatchCursor::Get() const
{
    return IsDone() ? nullptr : Table(m_uKind)[m_uPosition];
}

void ComponentRegistry::ClassMatchCursor::Next()
{
    if (IsDone()) return;
    ++m_uPosition;
    SkipToMatch();
}

void ComponentRegistry::ClassMatchCursor::SkipToMatch()
{
    // A null identifier on either side matches nothing, so a cursor for a null class runs straight
    // to its end.
    const std::vector<QelComponentEntry*>& table = Table(m_uKind);
    for (; m_uPosition < m_uEnd; ++m_uPosition) {
        const GUID* pId = table[m_uPosition]->m_pClassId;
        if (pId && m_pClassId && QelMemcmp(pId, m_pClassId, sizeof(GUID)) == 0) return;
    }
}

void ComponentRegistry::AddPending(QelComponentEntry* pEntry)
{
    // Linking a pending entry again would close the list into a loop.
    if (!pEntry || IsPending(pEntry)) return;
    QelComponentEntry* pLast = pEntry;
    while (pLast->m_pNext) pLast = pLast->m_pNext;
    // With A, B pending, adding the chain C, D gives C, D, A, B.
    pLast->m_pNext = g_pFirstPending;
    g_pFirstPending = pEntry;
}

QelComponentEntry* ComponentRegistry::GetFirstPending()
{
    return g_pFirstPending;
}

void ComponentRegistry::Finish()
{
    QelComponentEntry* pEntry = g_pFirstPending;
    // Detached before the hooks run: what a hook adds waits for the next Finish.
    g_pFirstPending = nullptr;
    while (pEntry) {
        QelComponentEntry* pNext = pEntry->m_pNext;
        pEntry->m_pNext = nullptr;
        QELASSERT(pEntry->m_uKind < kKindCount);
        if (pEntry->m_uKind < kKindCount) {
            Table(pEntry->m_uKind).push_back(pEntry);
            if (pEntry->m_pfnHook) pEntry->m_pfnHook(pEntry);
        }
        pEntry = pNext;
    }
}

void ComponentRegistry::Clear()
{
    // Swapping with a temporary releases the capacity, which clear() need not do.
    for (uint32_t uKind = 0; uKind < kKindCount; ++uKind) std::vector<QelComponentEntry*>().swap(Table(uKind));
}

uint32_t ComponentRegistry::GetCount(uint32_t uKind)
{
    return uKind < kKindCount ? static_cast<uint32_t>(Table(uKind).size()) : 0;
}

ComponentRegistry::KindCursor ComponentRegistry::BeginKind(uint32_t uKind)
{
    // An unknown kind gets count 0, so the cursor is done at once and table 0 is never read
    // through it.
    return KindCursor(GetCount(uKind), uKind < kKindCount ? uKind : 0);
}

ComponentRegistry::ClassMatchCursor ComponentRegistry::BeginClassMatch(const GUID* pClassId)
{
    return ClassMatchCursor(GetCount(kKind_Methods), pClassId);
}
