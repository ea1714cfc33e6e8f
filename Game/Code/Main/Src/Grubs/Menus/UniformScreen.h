#pragma once
// What the uniform choosers and the speech bank chooser share: the team they dress (the working
// team of the peep that owns the screen's GUI user, looked up afresh at each use), the list entry
// an event is about and the creature preview ("GrubMesh") in the team's look.
//
// Main thread only.

#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiGridItem.h"

#include <cstdint>

class UserTeamData;

namespace UniformScreen {

// Null when the user has no peep or the peep no team.
UserTeamData* FindTeam(uint32_t uGuiUser);

// The entry of the kind an event is about: its item or the nearest of the item's parents (an
// entry's button sends the events), null when there is none.
template <class Entry>
const Entry* EntryOf(const Gui::BaseEventImpl* pEvent)
{
    if (!pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) return nullptr;
    Gui::Ref<Gui::BaseItemImpl> item(const_cast<Gui::BaseItemImpl*>(static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem()));
    for (int32_t i = 0; item && i < 4; ++i, item = item.GetParent())
        if (item->IsKindOf(Entry::g_TypeId)) return static_cast<const Entry*>(item.Get());
    return nullptr;
}

// The screen's "GrubMesh" shows the team's first creature with its head, eyes and mouth and
// dances its victory dance; nothing without the item.
void ShowPreview(const Gui::Ref<Gui::GridItemImpl>& screen, uint32_t uGuiUser);

}  // namespace UniformScreen
