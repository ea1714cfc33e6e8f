#pragma once
// The option button of the settings and set-up screens: it holds a value table (a ValueMapBase the
// screen owns) and a current entry of it, steps to the next entry (wrapping) when activated and to
// the previous one on the alternate click, and shows the entry in the first of five ways its
// children allow:
//   1. a number icon: the entry's icon number, to "FE_LobbyIcons1"/"Icon_numberNum" of "BoxButton";
//   2. "TextValue": the localised label, through the table's units text ("#Value#") when it has one;
//   3. "BoxValue": the team colour of the alliance in the entry's low byte, to "FE_Recolour";
//   4. "IconValue": the label as the icon's name;
//   5. "ColourValue": the named colour of the label (case matters), to "FE_Recolour".
// Colours and numbers wait in the flags below until a draw finds the mesh instance. Screens read
// GetEntry after kGuiEvent_Activated or when they apply their settings.
//
// Type tree: FeMultiStateButton, FeButtonItemImpl, ... Its record is FeButtonItemImpl's. Main
// thread only.

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/Gui/GuiText.h"

#include <array>
#include <cstdint>

class ValueMapBase;

enum FeMultiStateFlag : uint32_t
{
    kMultiStateFlag_Colour = 0x00800000,
    kMultiStateFlag_Icon = 0x00400000,
    kMultiStateFlag_Number = 0x00200000,
};

class FeMultiStateButton : public FeButtonItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeMultiStateButton");
    // The packed colour and time of the text's flash as the value changes.
    static constexpr uint32_t kFlashColour = 0x7800FFFF;
    static constexpr uint32_t kFlashMilliseconds = 700;

    explicit FeMultiStateButton(Gui::DataCursor& Cursor);

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // The button's draw, then the waiting colour, icon and number while the button is shown.
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;
    // The next entry, then the button's activation; nothing at all without a table.
    void Activate(int32_t User) override;
    // The previous entry; no event and no cue.
    void ActivateAlternate(int32_t User) override;

    // A null table is reported ("pMap") and changes nothing; an entry beyond the table is
    // reported and taken as 0.
    void SetMap(const ValueMapBase* pMap, uint32_t uEntry);
    // Reported ("m_pMap") and ignored without a table; an entry beyond it is taken as 0.
    void SetEntry(uint32_t uEntry);
    uint32_t GetEntry() const { return m_uEntry; }
    bool HasMap() const { return m_pMap != nullptr; }

    const std::array<float, 4>& GetValueColour() const { return m_ValueColour; }
    float GetValueNumber() const { return m_ValueNumber; }

private:
    void ShowValue();
    // Shows the value in the "TextValue" child, through the table's units; false without one.
    bool ShowValueText(const Gui::Text& value);
    Gui::Text EntryText() const;
    void FlashText();
    void ApplyColour();
    void ApplyIcon();
    void ApplyNumber();

    uint32_t m_uEntry = 0;
    const ValueMapBase* m_pMap = nullptr;
    const char* m_pszValueItem = "BoxValue";
    std::array<float, 4> m_ValueColour{0.0f, 0.0f, 0.0f, 1.0f};
    Gui::Text m_ValueIcon;
    float m_ValueNumber = 0.0f;
};
