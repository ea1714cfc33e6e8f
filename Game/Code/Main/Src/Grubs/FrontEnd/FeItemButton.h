#pragma once
// A button showing a 3-D item (a piece of equipment, a hat, a trinket): its child "Item" is a mesh
// that fills the button and, while the button is focused, swings about the vertical axis,
// 30 sin(2 pi n / 66) degrees at pump n of a 66-pump cycle; the child "Box" is tinted yellow while
// focused. It keeps the base press pulse. The value of its GUI data and a name are kept for the
// screens; the button does not use them.
//
// Type tree: as FeBaseButtonImpl (it has no GUI type of its own). Registered as the GUI item type
// "FeItemButton"; its record is the grid's and one u32, the item value. Main thread only.

#include "Grubs/FrontEnd/FeBaseButtonImpl.h"

#include "XBase/XString.h"

#include <cstdint>

class FeItemButton : public FeBaseButtonImpl
{
public:
    static constexpr int32_t kWobbleFrames = 66;
    static constexpr float kWobbleDegrees = 30.0f;
    // The item faces the viewer a quarter turn from its model's own front.
    static constexpr float kFacingDegrees = 90.0f;

    explicit FeItemButton(Gui::DataCursor& Cursor);

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    // The list's draw; shown, the item mesh is scaled to fill the button by its bounds (a mesh of
    // no extent, or one not finite, keeps its scale) and turned by the swing.
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;
    // No swing, then the base's refresh.
    void Refresh() override;
    void Pump() override;
    void ShowFocused(int32_t User) override;
    // No swing; "Box", and "BoxButton" when there is one, back to white.
    void ShowUnfocused(int32_t User) override;

    // The empty name hides "Item"; another shows it with that mesh.
    void SetItemMesh(const char* pszMesh);

    uint32_t GetItemValue() const { return m_ItemValue; }
    const XString& GetItemName() const { return m_ItemName; }
    void SetItemName(const char* pszName) { m_ItemName = pszName ? pszName : ""; }
    float GetWobbleAngle() const { return m_WobbleAngle; }
    int32_t GetWobbleFrames() const { return m_WobbleFrames; }

private:
    void PlaceItem();

    uint32_t m_ItemValue = 0;
    XString m_ItemName;
    float m_WobbleAngle = 0.0f;
    int32_t m_WobbleFrames = 0;
};
