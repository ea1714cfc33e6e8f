#pragma once
// The button of one replay slot on the replays screen: a picture ("Image", an icon item) and a
// description line ("TextDescriptive", the recording's date) over the data-driven button. The
// screen fills it with a replay or sets it empty (disabled, no description, the picture
// "ReplayEmpty"), and reads back the replay id it remembers when it is pressed.
//
// Type tree: FeReplayButton, GridItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl: it answers for
// neither button base, so typed button references refuse it. Registered as the GUI item type
// "FeReplayButton"; its record is exactly FeButtonItemImpl's.
//
// Main thread only.

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/Gui/GuiColour.h"
#include "Grubs/Gui/GuiText.h"

#include <cstdint>

class FeReplayButton : public FeButtonItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeReplayButton");
    static constexpr const char* kPlaceholderIcon = "ReplayPlaceholder1";
    static constexpr const char* kEmptyIcon = "ReplayEmpty";
    static constexpr int32_t kNoReplay = -1;

    explicit FeReplayButton(Gui::DataCursor& Cursor);
    ~FeReplayButton() override;

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Captures the description's size and colour and forgets the picture and the replay. It
    // replaces the button's own refresh: style, content scale and visual state stay.
    void Refresh() override;

    // The picture for a full button: the name (empty: "ReplayPlaceholder1") and its frame, shown
    // at once when "Image" exists.
    void SetImage(const char* pszIcon, uint32_t uFrame);
    // Plain text, never localised.
    void SetDescription(const char* pszText);
    // Enabled, description shown, the stored picture (the placeholder when none was set).
    void ShowFull();
    // Disabled, description hidden, "ReplayEmpty" shown; the stored picture and id stay.
    void ShowEmpty();
    // The description 8 sizes larger (as a byte: 250 gives 2) in opaque white; restored to the
    // captured size and colour.
    virtual void HighlightDescription();
    virtual void RestoreDescription();

    void SetReplayId(int32_t nId) { m_ReplayId = nId; }
    int32_t GetReplayId() const { return m_ReplayId; }
    const Gui::Text& GetIconName() const { return m_IconName; }
    uint32_t GetIconFrame() const { return m_IconFrame; }

private:
    void SetDescriptionLook(uint8_t uSize, Gui::Colour Colour);

    uint8_t m_DescriptionSize = 0;
    Gui::Colour m_DescriptionColour;
    Gui::Text m_IconName;
    uint32_t m_IconFrame = 0;
    int32_t m_ReplayId = kNoReplay;
};
