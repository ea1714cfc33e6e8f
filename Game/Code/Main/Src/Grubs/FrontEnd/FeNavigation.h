#pragma once
// Moving the focus with a pad or the keyboard on front-end screens: the fourteen logical input
// channels the front end's items react to, looked up once by name when the GUI input is set up,
// and navigation tables, a screen's ordered candidates per direction for each of its items, which
// FeSetupNavigation turns into the links of the screen's form for the items that are visible,
// enabled and selectable now. A screen builds its table once and applies it whenever items come
// or go; one table serves every state.
//
// Items are named by the Gui::Hash of their names; a table holds no GUI references. Main thread
// only.

#include "Grubs/Gui/GuiFormItemImpl.h"

#include <cstdint>
#include <vector>

enum FeNavigationChannel : uint32_t
{
    kFeChannel_NavigateUp,
    kFeChannel_NavigateDown,
    kFeChannel_NavigateLeft,
    kFeChannel_NavigateRight,
    kFeChannel_Next,
    kFeChannel_Prior,
    kFeChannel_NavigatePageUp,
    kFeChannel_NavigatePageDown,
    kFeChannel_NavigateScrollUp,
    kFeChannel_NavigateScrollDown,
    kFeChannel_Fire,
    kFeChannel_Select,
    kFeChannel_Cancel,
    kFeChannel_LeftClick,
    kFeChannelCount,
};

// Looks the fourteen channel names up with the input system, in the enumeration's order.
void FeBindNavigationActions();
// The channel's index as input events carry it; -1 when no channel of that name is registered (or
// before the binding), which matches no input event.
int32_t FeGetNavigationChannel(FeNavigationChannel eChannel);
// The channel's name ("NavigateUp" ... "LeftClick").
const char* FeGetNavigationChannelName(FeNavigationChannel eChannel);

struct FeNavigationEntry
{
    uint32_t uItem = 0;
    // Candidates per direction, best first.
    std::vector<uint32_t> Up;
    std::vector<uint32_t> Down;
    std::vector<uint32_t> Left;
    std::vector<uint32_t> Right;
};

class FeNavigationTable
{
public:
    // The entry of the item, appended with four empty lists when there is none.
    uint32_t FindOrAdd(uint32_t uItem);
    // The candidate goes at the end of the item's list for the direction; the same candidate twice
    // is kept twice.
    void AddUp(uint32_t uItem, uint32_t uCandidate);
    void AddDown(uint32_t uItem, uint32_t uCandidate);
    void AddLeft(uint32_t uItem, uint32_t uCandidate);
    void AddRight(uint32_t uItem, uint32_t uCandidate);
    void Clear();

    const std::vector<FeNavigationEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<FeNavigationEntry> m_Entries;
};

// For each entry in order: when the form has a direct child of the item's id that is visible,
// enabled and selectable (flags AND 7 = 7), its up, down, left and right links become the first
// candidate of each list that is such a child of the form, or none (5381); the fifth link is left
// alone. An item that is missing or not all three keeps its links. Nothing for a null form.
void FeSetupNavigation(const FeNavigationTable& Table, const Gui::Ref<Gui::FormItemImpl>& Form);
