/*
 * Fills or empties a replay slot by finding its child items by hashed name at each call, so no
 * child pointer is kept. The normal description look is captured by Refresh and the highlight is
 * computed from it, which lets RestoreDescription undo any number of highlights. The picture is
 * remembered apart from what is displayed, so a slot can be emptied and filled again.
 */
#include "Grubs/FrontEnd/FeReplayButton.h"

#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

namespace {

constexpr uint32_t kDescriptionId = Gui::Hash::Of("TextDescriptive");
constexpr uint32_t kImageId = Gui::Hash::Of("Image");

Gui::Text TextOf(const char* pszText)
{
    Gui::Text text;
    text.FromString(pszText);
    return text;
}

}  // namespace

FeReplayButton::FeReplayButton(Gui::DataCursor& Cursor) : FeButtonItemImpl(Cursor)
{
    Refresh();
}

FeReplayButton::~FeReplayButton() = default;

Gui::ObjectImpl* FeReplayButton::Factory(Gui::DataCursor& Cursor)
{
    return new FeReplayButton(Cursor);
}

bool FeReplayButton::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || Gui::GridItemImpl::IsKindOf(TypeId);
}

void FeReplayButton::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void FeReplayButton::Refresh()
{
    // This must run while the description has its normal look: after a highlight it would capture
    // the enlarged size and white as the values to restore.
    if (const Gui::Ref<Gui::TextItemImpl> text(FindById(kDescriptionId)); text) {
        text->GetFontSize(m_DescriptionSize);
        m_DescriptionColour = text->GetColour();
    }
    m_IconName.Release();
    m_IconFrame = 0;
    m_ReplayId = kNoReplay;
}

void FeReplayButton::SetImage(const char* pszIcon, uint32_t uFrame)
{
    // A null name and an empty one both store the placeholder's name.
    m_IconName = TextOf(pszIcon && *pszIcon ? pszIcon : kPlaceholderIcon);
    m_IconFrame = uFrame;
    Gui::Ref<Gui::IconItemImpl>(FindById(kImageId)).SetIconName(m_IconName, m_IconFrame);
}

void FeReplayButton::SetDescription(const char* pszText)
{
    if (const Gui::Ref<Gui::TextItemImpl> text(FindById(kDescriptionId)); text) text->SetText(TextOf(pszText));
}

void FeReplayButton::ShowFull()
{
    // The first argument of SetFlags sets flags and the second clears them; ShowEmpty passes the
    // same flags the other way round.
    SetFlags(Gui::kBaseFlag_Active, 0);
    if (Gui::BaseItemImpl* pText = FindById(kDescriptionId)) pText->SetFlags(Gui::kBaseFlag_Shown, 0);
    const Gui::Ref<Gui::IconItemImpl> image(FindById(kImageId));
    if (!image) return;
    if (m_IconName.IsEmpty()) image->SetIconName(TextOf(kPlaceholderIcon), 0);
    else SetImage(m_IconName.GetChars(), m_IconFrame);
}

void FeReplayButton::ShowEmpty()
{
    SetFlags(0, Gui::kBaseFlag_Active);
    if (Gui::BaseItemImpl* pText = FindById(kDescriptionId)) pText->SetFlags(0, Gui::kBaseFlag_Shown);
    // Set directly rather than through SetImage, which would overwrite the stored name that the
    // next ShowFull needs.
    Gui::Ref<Gui::IconItemImpl>(FindById(kImageId)).SetIconName(TextOf(kEmptyIcon), 0);
}

void FeReplayButton::HighlightDescription()
{
    SetDescriptionLook(static_cast<uint8_t>(m_DescriptionSize + 8), Gui::Colour::FromValue(0xFFFFFFFF));
}

void FeReplayButton::RestoreDescription()
{
    SetDescriptionLook(m_DescriptionSize, m_DescriptionColour);
}

void FeReplayButton::SetDescriptionLook(uint8_t uSize, Gui::Colour Colour)
{
    const Gui::Ref<Gui::TextItemImpl> text(FindById(kDescriptionId));
    if (!text) return;
    // The text item drops its laid-out text only when the size differs.
    text->SetFontSize(uSize);
    text->SetColour(Colour);
    Gui::ScreenImpl::InvalidateLayout();
}
