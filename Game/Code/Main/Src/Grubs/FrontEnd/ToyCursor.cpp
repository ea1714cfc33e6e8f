/*
 * Moves a bodiless toy whenever UpdatePosition runs: ReadDefinition settles the cursor kind, and
 * the kind then picks the pointer or the highlight as the offset from the toy's base.
 */
#include "Grubs/FrontEnd/ToyCursor.h"

#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Gui/GuiCoreImpl.h"

GRUBS_IMPLEMENT_TASK_CLASS(ToyCursor, ToyPositioned, XEntityClass, &CLSID_ToyCursor);

void ToyCursor::ReadDefinition(const ToyInfo& info)
{
    // The reader has reported a definition that is neither kind; it counts as a mouse cursor.
    m_live.m_CursorKind = info.CursorKind == kCursor_Highlight ? kCursor_Highlight : kCursor_Mouse;
    ToyPositioned::ReadDefinition(info);
}

void ToyCursor::UpdatePosition()
{
    const XVector3f base = GetPosition();
    if (m_live.m_CursorKind == kCursor_Mouse) {
        const Gui::Vector2 pointer = Gui::CoreImpl::GetCursorPosition(0);
        // A pointer at (3, 2) puts the toy at base + (60, 40, 100).
        SetPosition(base.x + pointer.x * kPointerScale, base.y + pointer.y * kPointerScale, base.z + kPointerHeight);
    } else if (m_live.m_CursorKind == kCursor_Highlight) {
        const ToyMan* pToys = ToyMan::GetInstance();
        XVector3f highlight{0.0f, 0.0f, 0.0f};
        // Without a manager the highlight stays zero and the toy sits at its base.
        if (pToys) pToys->GetHighlightPosition(highlight);
        SetPosition(base.x + highlight.x, base.y + highlight.y, base.z + highlight.z);
    }
}
