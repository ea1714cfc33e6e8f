#pragma once
// A list that can stack its shown children in a row (kBaseFlag_StackHorizontal) or a column
// (kBaseFlag_StackVertical; a row wins when both are set), from 0 or, with
// kBaseFlag_StackFromEnd, from its own far edge back. Buttons, scroll entries and the library's
// root items are grids. Its record is exactly the list's.
//
// Type tree: GridItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl.

#include "Grubs/Gui/GuiListItemImpl.h"

#include <cstdint>

namespace Gui {

class GridItemImpl : public ListItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("GridItemImpl");

    GridItemImpl() = default;
    explicit GridItemImpl(DataCursor& Cursor) : ListItemImpl(Cursor) {}

    static ObjectImpl* Factory(DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // The grid's size (after the base item's fit to the parent); then, when it stacks, each
    // shown child in order is sized (nested grids stack first) and its offset moves to the
    // running edge. Only offsets change; hidden children keep theirs and take no room. Without
    // stacking every child is sized and left where it is.
    void GetSize(Vector2& Size) override;
};

}  // namespace Gui
