#include "Grubs/Gui/FormNavMap.h"

#include <algorithm>
#include <utility>

namespace Gui {

void FormNavMap::Grow(int32_t Count)
{
    if (Count <= 0) return;
    auto Entries = std::make_unique<NavEntry[]>(static_cast<size_t>(m_Capacity) + static_cast<size_t>(Count));
    std::copy_n(m_Entries.get(), m_Count, Entries.get());
    m_Entries = std::move(Entries);
    m_Capacity += Count;
}

void FormNavMap::Append(const NavEntry& Entry)
{
    if (m_Count == m_Capacity) Grow(kGrowth);
    m_Entries[m_Count++] = Entry;
}

NavEntry* FormNavMap::Find(uint32_t ItemId)
{
    return const_cast<NavEntry*>(std::as_const(*this).Find(ItemId));
}

const NavEntry* FormNavMap::Find(uint32_t ItemId) const
{
    for (const NavEntry& Entry : *this)
        if (Entry.Item == ItemId) return &Entry;
    return nullptr;
}

NavEntry& FormNavMap::FindOrAdd(uint32_t ItemId)
{
    if (NavEntry* pEntry = Find(ItemId)) return *pEntry;
    NavEntry Entry;
    Entry.Item = ItemId;
    std::fill(std::begin(Entry.Links), std::end(Entry.Links), Hash::kSeed);
    Append(Entry);
    return m_Entries[m_Count - 1];
}

void FormNavMap::Remove(uint32_t ItemId)
{
    NavEntry* pEntry = Find(ItemId);
    if (!pEntry) return;
    *pEntry = m_Entries[--m_Count];
}

bool FormNavMap::IsEmpty(const NavEntry& Entry)
{
    return std::all_of(std::begin(Entry.Links), std::end(Entry.Links), [](uint32_t Link) { return Hash::IsEmpty(Link); });
}

void FormNavMap::SetLink(NavLink Link, uint32_t ItemId, uint32_t TargetId)
{
    NavEntry* pEntry = Hash::IsEmpty(TargetId) ? Find(ItemId) : &FindOrAdd(ItemId);
    if (!pEntry) return;
    pEntry->Links[Link] = TargetId;
    if (IsEmpty(*pEntry)) Remove(ItemId);
}

uint32_t FormNavMap::GetLink(NavLink Link, uint32_t ItemId) const
{
    const NavEntry* pEntry = Find(ItemId);
    return pEntry ? pEntry->Links[Link] : 0;
}

}  // namespace Gui
