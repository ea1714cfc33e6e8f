#pragma once
// The plainest front-end button: a base button whose label is its text child "Title", laid out by
// the GUI file. Focus, pointer, press, pulse and activation are the base button's; it has no box
// mesh, no rig and no visual states.
//
// Type tree: FeTextButton, FeBaseButtonImpl, GridItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl
// (not FeButtonItemImpl). Registered as the GUI item type "FeTextButton".
//
// Record, after the grid's fields: one 32-bit value, read and not used. Main thread only.

#include "Grubs/FrontEnd/FeBaseButtonImpl.h"

#include <cstdint>

class FeTextButton : public FeBaseButtonImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeTextButton");
    static constexpr uint32_t kTitleId = Gui::Hash::Of("Title");

    explicit FeTextButton(Gui::DataCursor& Cursor);

    // The type library's factory: a new button from its record, no reference yet.
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Changes nothing: unlike the base, it does not refresh the focused look, which waits for the
    // next draw.
    void Refresh() override {}

    // The label's two looks. Each finds "Title" (a text item; a missing one is tolerated) and
    // lays the GUI out again; the label keeps the look the GUI file gives it.
    virtual void HighlightTitle();
    virtual void RestoreTitle();

private:
    void TouchTitle();
};
