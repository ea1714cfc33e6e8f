#pragma once
// The button that shows one item of equipment: an icon (one cell of the shared icon sheet, drawn
// by the shader "FE_IconList" and chosen by the equipment's icon number) with its ammunition and
// delay numbers. The equipment panel, the scheme editor's weapon page, the how-to-play panel and
// the weapon statistics page build their grids from it.
//
// Type tree: GadgetButton, FeBaseButtonImpl, GridItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl.
// It derives from FeButtonItemImpl but does not answer for it: typed references to that class
// refuse it. Registered as the GUI item type "GadgetButton".
//
// Record, after FeButtonItemImpl's fields: one 32-bit value, read and not used.
//
// Children, part of every gadget button's GUI data: "BoxButton" (the box mesh the base draws),
// "BoxItem" (the icon's mesh item), "TextAmmo" and "TextDelay" (text items). A missing one is
// skipped.
//
// The icon's shader values are bound lazily: SetEquipment raises kGadgetFlag_Rebind and the next
// draw takes "IconnumberNum", "BrownNum", "Normal_highlightNum" and "AvailableNum" of
// "FE_IconList"; while the mesh, its shader or a value is missing the flag stays and the next
// draw tries again (the missing shader is reported once per button). Main thread only.

#include "Grubs/FrontEnd/FeButtonItemImpl.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <span>

class IXUniformFloat;

class GadgetButton : public FeButtonItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("GadgetButton");
    static constexpr uint32_t kGadgetFlag_Rebind = 0x800000;
    static constexpr float kfNullIcon = -1.0f;
    static constexpr uint32_t kUnlimitedAmmo = 255;
    static constexpr uint32_t kNoDelayText = 255;
    static constexpr const char* kIconShader = "FE_IconList";
    static constexpr const char* kGreyBoxMesh = "FEGreyWeaponsBox";
    // The unlimited sign of the button font: U+F02C in UTF-8.
    static constexpr unsigned char kUnlimitedSign[3] = {0xEF, 0x80, 0xAC};

    enum ViewMode : int32_t
    {
        kView_Empty = 0,
        kView_Delayed = 1,
        kView_Blocked = 2,
        kView_NotAllowed = 3,
        kView_Usable = 4,
        kView_Editable = 5,
        kViewModeCount = 6,
    };

    explicit GadgetButton(Gui::DataCursor& Cursor);
    ~GadgetButton() override;

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    // The icon numbers by equipment id (0 to 70), kfNullIcon for none; the HUD's equipment icons
    // use the same sheet. An id outside the table has none.
    static std::span<const float> GetIconNumbers();
    static float GetIconNumber(uint32_t uEquip);
    // Whether no number but kfNullIcon occurs twice; a repeat is reported ("dup ids used").
    static bool CheckIconNumbers(std::span<const float> numbers);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;

    // The base button's refresh, then the disabled state, the shader values 0, name only off and
    // the icon table's check.
    void Refresh() override;
    // Binds the icon while kGadgetFlag_Rebind is set: "BoxItem" scaled to unit size, then the
    // shader values.
    void Animate() override;
    // The button's drawing; an icon made by it after Animate looked for one binds at the next
    // drawing, which it asks for.
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;
    // By view mode: 0 to 3 the back cue only; 4 the select cue and the base button's press
    // (pressed bit, kGuiEvent_Activated, the pulse) without its closed test; 5 nothing. No topic,
    // no target screen.
    void Activate(int32_t User) override;
    // The base's, and the highlight value 1 when focused, else 0.
    void SetVisualState(int32_t State) override;
    // The base's, then highlight, brown and available into their shader values.
    void ApplyVisualState() override;

    // Stores the equipment and marks the icon for rebinding; unless the numbers are hidden writes
    // "TextAmmo" (the unlimited sign for 255) and, for a delay below 255, "TextDelay".
    void SetEquipment(bool bHideNumbers, uint32_t uEquip, uint32_t uAmmo, uint32_t uDelay);
    // The children, shading and visual state of the mode (0 to 5); another mode is reported and
    // changes nothing.
    void SetViewMode(int32_t nMode, bool bNameOnly);
    // The description text: "<ammo> x <name> (<delay>)", "<ammo> x <name>" or the name alone;
    // false clears it.
    void SetAmmoText(bool bShow);

    // For screens that lay the look out themselves (the statistics page).
    void SetNameOnly(bool bNameOnly) { m_bNameOnly = bNameOnly; }
    void SetShading(float fBrown, float fAvailable);
    void SetViewModeField(int32_t nMode) { m_ViewMode = nMode; }

    bool AreNumbersHidden() const { return m_bHideNumbers; }
    uint32_t GetEquipment() const { return m_Equipment; }
    uint32_t GetAmmo() const { return m_Ammo; }
    uint32_t GetDelay() const { return m_Delay; }
    int32_t GetViewMode() const { return m_ViewMode; }
    bool IsNameOnly() const { return m_bNameOnly; }
    float GetBrown() const { return m_fBrown; }
    float GetHighlight() const { return m_fHighlight; }
    float GetAvailable() const { return m_fAvailable; }

    // The localised prompt of the equipment, "[unknown equip]" above 70.
    static const char* EquipmentName(uint32_t uEquip);

private:
    // "BoxItem" scaled so that the mesh's box fills the item; an axis without extent keeps 1.
    static float UnitScale(float fMin, float fMax);
    bool BindShader();
    void ShowChild(uint32_t uId, bool bShown);
    void SetVisualUnlessFocused(int32_t State);

    bool m_bHideNumbers = false;
    uint32_t m_Equipment = 0;
    uint32_t m_Ammo = 0;
    uint32_t m_Delay = 0;
    int32_t m_ViewMode = kView_Empty;
    bool m_bNameOnly = false;
    float m_fBrown = 0.0f;
    float m_fHighlight = 0.0f;
    float m_fAvailable = 0.0f;
    bool m_bShaderReported = false;
    QelPtr<IXUniformFloat> m_pHighlight;
    QelPtr<IXUniformFloat> m_pBrown;
    QelPtr<IXUniformFloat> m_pAvailable;
};
