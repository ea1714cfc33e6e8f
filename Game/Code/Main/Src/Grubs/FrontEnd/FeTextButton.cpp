/*
 * Builds a label-only button from its GUI record and answers type queries up the base chain; both
 * title looks run through TouchTitle, which alters no text and only asks for a new layout.
 */
#include "Grubs/FrontEnd/FeTextButton.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

FeTextButton::FeTextButton(Gui::DataCursor& Cursor) : FeBaseButtonImpl(Cursor)
{
    uint32_t uUnused = 0;
    if (Cursor.m_Size != 0) Cursor.Read(uUnused);
    // During construction this reaches this class's own empty override, even when a derived button
    // is being made.
    Refresh();
}

Gui::ObjectImpl* FeTextButton::Factory(Gui::DataCursor& Cursor)
{
    return new FeTextButton(Cursor);
}

bool FeTextButton::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FeBaseButtonImpl::IsKindOf(TypeId);
}

void FeTextButton::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void FeTextButton::HighlightTitle()
{
    TouchTitle();
}

void FeTextButton::RestoreTitle()
{
    TouchTitle();
}

void FeTextButton::TouchTitle()
{
    // The typed reference reports a "Title" of another class.
    const Gui::Ref<Gui::TextItemImpl> title(FindById(kTitleId));
    (void)title;
    Gui::ScreenImpl::InvalidateLayout();
}
