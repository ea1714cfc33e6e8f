/*
 * Holds the input channel numbers shared by the whole program and builds the focus links of a
 * form. FeBindNavigationActions has to run before FeGetNavigationChannel can return anything but
 * -1. A screen fills an FeNavigationTable with candidates, and FeSetupNavigation picks from them
 * by what can take the focus at that moment. It does not follow later changes, so call it again
 * when items are shown, hidden or disabled.
 */
#include "Grubs/FrontEnd/FeNavigation.h"

#include "Grubs/Gui/FormNavMap.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Users/InputSystem.h"

#include <algorithm>

namespace {

// Indexed by FeNavigationChannel, so each name must stand at the place of its enumerator.
constexpr const char* kFeNavigationChannelNames[kFeChannelCount] = {
    "NavigateUp",     "NavigateDown",     "NavigateLeft",     "NavigateRight",      "Next",
    "Prior",          "NavigatePageUp",   "NavigatePageDown", "NavigateScrollUp",   "NavigateScrollDown",
    "Fire",           "Select",           "Cancel",           "LeftClick",
};

int32_t (&NavigationChannels())[kFeChannelCount]
{
    // Every slot needs its own -1: one left out would start as 0, which callers could not tell
    // from a bound channel.
    static int32_t s_Channels[kFeChannelCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    return s_Channels;
}

constexpr uint32_t kNavigableFlags = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable;

// The form's direct child of the id, when it can take the focus now.
bool IsNavigable(const Gui::Ref<Gui::FormItemImpl>& Form, uint32_t uId)
{
    const Gui::Ref<Gui::BaseItemImpl> child = Form.GetChildById(uId);
    return child && child.AreAllFlags(kNavigableFlags);
}

uint32_t FirstNavigable(const Gui::Ref<Gui::FormItemImpl>& Form, const std::vector<uint32_t>& candidates)
{
    const auto it = std::find_if(candidates.begin(), candidates.end(),
                                 [&](uint32_t uCandidate) { return IsNavigable(Form, uCandidate); });
    // Candidates are in order of preference: if the first is hidden and the second can take the
    // focus, the second is returned. kSeed stands for no neighbour.
    return it == candidates.end() ? Gui::Hash::kSeed : *it;
}

}  // namespace

void FeBindNavigationActions()
{
    for (uint32_t i = 0; i < kFeChannelCount; ++i) {
        const uint32_t uChannel = InputSystem::FindChannel(kFeNavigationChannelNames[i]);
        NavigationChannels()[i] = uChannel == InputSystem::kNoChannel ? -1 : static_cast<int32_t>(uChannel);
    }
}

int32_t FeGetNavigationChannel(FeNavigationChannel eChannel)
{
    return eChannel < kFeChannelCount ? NavigationChannels()[eChannel] : -1;
}

const char* FeGetNavigationChannelName(FeNavigationChannel eChannel)
{
    return eChannel < kFeChannelCount ? kFeNavigationChannelNames[eChannel] : "";
}

uint32_t FeNavigationTable::FindOrAdd(uint32_t uItem)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].uItem == uItem) return static_cast<uint32_t>(i);
    // An index is returned, not a reference, because a later push_back may move the entries.
    m_Entries.push_back({uItem, {}, {}, {}, {}});
    return static_cast<uint32_t>(m_Entries.size() - 1);
}

void FeNavigationTable::AddUp(uint32_t uItem, uint32_t uCandidate)
{
    m_Entries[FindOrAdd(uItem)].Up.push_back(uCandidate);
}

void FeNavigationTable::AddDown(uint32_t uItem, uint32_t uCandidate)
{
    m_Entries[FindOrAdd(uItem)].Down.push_back(uCandidate);
}

void FeNavigationTable::AddLeft(uint32_t uItem, uint32_t uCandidate)
{
    m_Entries[FindOrAdd(uItem)].Left.push_back(uCandidate);
}

void FeNavigationTable::AddRight(uint32_t uItem, uint32_t uCandidate)
{
    m_Entries[FindOrAdd(uItem)].Right.push_back(uCandidate);
}

void FeNavigationTable::Clear()
{
    // Swapping with an empty vector also gives the memory back, which clear() would keep.
    std::vector<FeNavigationEntry>().swap(m_Entries);
}

void FeSetupNavigation(const FeNavigationTable& Table, const Gui::Ref<Gui::FormItemImpl>& Form)
{
    if (!Form) return;
    for (const FeNavigationEntry& entry : Table.GetEntries()) {
        // An item that cannot take the focus now keeps the links it had; the same test keeps it
        // from being chosen as a neighbour.
        if (!IsNavigable(Form, entry.uItem)) continue;
        Form.SetLink(Gui::kNavLink_Up, entry.uItem, FirstNavigable(Form, entry.Up));
        Form.SetLink(Gui::kNavLink_Down, entry.uItem, FirstNavigable(Form, entry.Down));
        Form.SetLink(Gui::kNavLink_Left, entry.uItem, FirstNavigable(Form, entry.Left));
        Form.SetLink(Gui::kNavLink_Right, entry.uItem, FirstNavigable(Form, entry.Right));
    }
}
