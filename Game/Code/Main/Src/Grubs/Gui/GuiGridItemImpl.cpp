/*
 * Takes the grid's own size from the base item, then walks the children once, carrying a running
 * edge along the stacking axis and writing each shown child's offset from it.
 */
#include "Grubs/Gui/GuiGridItemImpl.h"

namespace Gui {

ObjectImpl* GridItemImpl::Factory(DataCursor& Cursor)
{
    return new GridItemImpl(Cursor);
}

bool GridItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || ListItemImpl::IsKindOf(TypeId);
}

void GridItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void GridItemImpl::GetSize(Vector2& Size)
{
    BaseItemImpl::GetSize(Size);
    const bool bHorizontal = AreAnyFlags(kBaseFlag_StackHorizontal);
    if (!bHorizontal && !AreAnyFlags(kBaseFlag_StackVertical)) {
        // Nested grids still stack their own children.
        Vector2 ChildSize;
        for (int32_t i = 0; i < GetCount(); ++i) GetChildren()[i]->GetSize(ChildSize);
        return;
    }
    const bool bFromEnd = AreAnyFlags(kBaseFlag_StackFromEnd);
    float Edge = bFromEnd ? (bHorizontal ? Size.x : Size.y) : 0.0f;
    for (int32_t i = 0; i < GetCount(); ++i) {
        BaseItemImpl* Child = GetChildren()[i];
        if (!Child->AreAnyFlags(kBaseFlag_Shown)) continue;
        Vector2 ChildSize;
        // The child is sized before it is placed, since its extent moves the edge. In a row 100
        // wide, children of 30 and 20 get x offsets 0 and 30; from the end the extent comes off
        // first, giving 70 and 50.
        Child->GetSize(ChildSize);
        const float Extent = bHorizontal ? ChildSize.x : ChildSize.y;
        if (bFromEnd) Edge -= Extent;
        SetChildPosition(i, bHorizontal ? Vector2{Edge, 0.0f} : Vector2{0.0f, Edge});
        if (!bFromEnd) Edge += Extent;
    }
}

}  // namespace Gui
