/*
 * Keeps a fibre's values in an array allocated once, and finds a native's arguments by name or
 * position counted back from the top. Failed lookups share one spare value.
 */
#include "QelScript/Stack.h"

#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"

#include <algorithm>

namespace QelScript {

Stack::Stack(uint32_t uCapacity) : m_pSlots(new Value[uCapacity]), m_uCapacity(uCapacity) {}

void Stack::AttachNames(const uint32_t* Names, uint32_t Count)
{
    QELASSERT((m_Names == 0) || (Names == 0));
    m_Names = Names;
    m_NameCount = Names ? Count : 0;
}

Value& Stack::operator[](uint32_t NameHash)
{
    for (uint32_t i = 0; i < m_NameCount; ++i) {
        if (m_Names[i] != NameHash) continue;
        // Name i lies n - i slots below the top; the frame holds the top GetCount() slots.
        const uint32_t uDepth = m_NameCount - i;
        // With top 10, two arguments and three names, name 0 has depth 3 and is absent, while name
        // 1 has depth 2 and gives slot 8.
        if (uDepth > m_uFrameCount || uDepth > m_uTop) break;
        return m_pSlots[m_uTop - uDepth].Target();
    }
    ReportFailure("QelScript::Stack::operator [] : *** FAILURE ***\n\t...the value '0x%.8X' is not in the stack frame\n",
                  NameHash);
    return Absent();
}

Value& Stack::At(uint32_t Index)
{
    QELASSERT(Index < GetCount());
    if (Index >= GetCount()) return Absent();
    return m_pSlots[m_uTop - m_uFrameCount + Index].Target();
}

Value& Stack::Absent()
{
    // Cleared at each failed lookup, so nothing written through an earlier one is read back.
    m_Absent.Clear();
    return m_Absent;
}

bool Stack::Push(const Value& value)
{
    if (m_uTop == m_uCapacity) return false;
    m_pSlots[m_uTop++] = value;
    return true;
}

void Stack::SetTop(uint32_t uTop)
{
    uTop = std::min(uTop, m_uCapacity);
    for (uint32_t i = uTop; i < m_uTop; ++i) m_pSlots[i].Clear();
    m_uTop = uTop;
}

}  // namespace QelScript
