#pragma once
// A form's navigation map: for the ids of items inside the form, the ids of the items the focus
// goes to when a user navigates up, down, left or right from them, and a fifth link. Ids are
// Gui::Hash values; 5381 (the empty name) and 0 are no link. At most one entry per item, and an
// entry whose links are all empty is removed.
//
// A growable array searched linearly from the first entry: forms hold a few dozen entries. It
// grows by 16 entries when full (by a record's count when read) and is freed with the form.

#include "Grubs/Gui/GuiHash.h"

#include <cstdint>
#include <memory>

namespace Gui {

enum NavLink : int32_t
{
    kNavLink_Up,
    kNavLink_Down,
    kNavLink_Left,
    kNavLink_Right,
    kNavLink_Fifth,
    kNavLink_Count,
};

struct NavEntry
{
    uint32_t Item = 0;
    uint32_t Links[kNavLink_Count] = {};
};

class FormNavMap
{
public:
    static constexpr int32_t kGrowth = 16;

    // Room for Count more entries, zeroed; the used entries stay.
    void Grow(int32_t Count);
    // Adds the entry as it stands (an entry read from a form's record), growing when full.
    void Append(const NavEntry& Entry);

    // The item's entry, or null.
    NavEntry* Find(uint32_t ItemId);
    const NavEntry* Find(uint32_t ItemId) const;
    // The item's entry, made when missing with every link empty (5381).
    NavEntry& FindOrAdd(uint32_t ItemId);
    // The last entry takes the removed one's place; nothing when the item has none.
    void Remove(uint32_t ItemId);
    static bool IsEmpty(const NavEntry& Entry);

    // Sets one link of the item's entry. An empty target changes an existing entry only (and
    // removes it when that was its last link); any other target makes the entry when missing.
    void SetLink(NavLink Link, uint32_t ItemId, uint32_t TargetId);
    // The link, or 0 when the item has no entry.
    uint32_t GetLink(NavLink Link, uint32_t ItemId) const;

    int32_t GetCount() const { return m_Count; }
    int32_t GetCapacity() const { return m_Capacity; }
    const NavEntry* begin() const { return m_Entries.get(); }
    const NavEntry* end() const { return m_Entries.get() + m_Count; }

private:
    std::unique_ptr<NavEntry[]> m_Entries;
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
};

}  // namespace Gui
