/*
 * Turns the stored text, font, size and colours into a drawn line through m_pInstance, which can
 * be null between draws. The members hold the full state, so Load and MakeInstance can rebuild the
 * instance from them at a draw. Draw runs Load first, then sets the layer, matrix and visible
 * width. Between draws the pump event carries scrolling and fades on, and each queues a further
 * pump while it is running.
 */
#include "Grubs/Gui/GuiTextItemImpl.h"

#include "Grubs/Gui/GuiClock.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"

namespace {

// A channel of a fade: truncated towards zero.
uint8_t GuiTextFadeChannel(uint8_t From, uint8_t To, float t)
{
    const float From_ = From;
    // t must lie within 0 to 1, as FadeStep keeps it, for the result to fit a byte. Falling
    // channels work because the difference is taken in float: 200 to 100 at t 0.25 gives 175.
    return static_cast<uint8_t>(From_ + (static_cast<float>(To) - From_) * t);
}

Gui::Colour GuiTextFade(Gui::Colour From, Gui::Colour To, float t)
{
    Gui::Colour Faded;
    for (int i = 0; i < 4; ++i) Faded.Bytes[i] = GuiTextFadeChannel(From.Bytes[i], To.Bytes[i], t);
    return Faded;
}

}  // namespace

namespace Gui {

TextItemImpl::TextItemImpl()
{
    ApplyAlignment();
}

TextItemImpl::TextItemImpl(DataCursor& Cursor) : BaseItemImpl(Cursor)
{
    // The reads must keep the record's order, as each one starts where the last one ended.
    Cursor.ReadName(m_FontName);
    Cursor.Read(m_Text);
    uint8_t Size = 0;
    Cursor.ReadBytes(1, &Size);
    m_Size = Size;
    m_Colour = Colour::Read(Cursor);
    m_SecondColour = Colour::Read(Cursor);
    m_ShadowColour = Colour::Read(Cursor);
    uint32_t Align = 0;
    Cursor.Read(Align);
    m_Alignment = Align == g_LeftAlignId ? kAlign_Left : Align == g_RightAlignId ? kAlign_Right : kAlign_Centre;
    ApplyAlignment();
}

TextItemImpl::~TextItemImpl() = default;

ObjectImpl* TextItemImpl::Factory(DataCursor& Cursor)
{
    return new TextItemImpl(Cursor);
}

bool TextItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || BaseItemImpl::IsKindOf(TypeId);
}

void TextItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool TextItemImpl::HandleEvent(BaseEventImpl* Event)
{
    if (Event->GetKind() != kEvent_Pump) return BaseItemImpl::HandleEvent(Event);
    // An item without a parent stops scrolling here, but its fade still steps below.
    if (m_pInstance && GetParent() && m_ScrollOffset != -1.0f) {
        m_ScrollOffset = m_pInstance->Scroll(m_ScrollOffset, m_VisibleWidth);
        QueuePump();
    }
    FadeStep();
    return true;
}

void TextItemImpl::Load()
{
    if (AreAnyFlags(kBaseFlag_Changed)) {
        // Clearing the flag here makes one change cost one rebuild. The failure latch goes with
        // it, so changed text gets a new attempt.
        SetFlags(0, kBaseFlag_Changed);
        ReleaseInstance();
        m_bLoadFailed = false;
    }
    if (!m_pInstance && (m_bLoadFailed || !MakeInstance())) return;

    const bool bShadow = AreAnyFlags(kTextFlag_Shadow);
    if (bShadow != m_pInstance->HasShadow()) {
        m_pInstance->SetShadow(bShadow);
        m_pInstance->LayoutGlyphs();
    }
    PassColours(m_Colour, m_SecondColour);
    m_pInstance->SetShadowColour(m_ShadowColour.ToRgba());
    // Must follow PassColours: a running fade replaces the end colours just passed, which would
    // otherwise show until the next pump.
    FadeStep();
}

bool TextItemImpl::MakeInstance()
{
    switch (RenderAccess::CreateInstance(m_FontName.GetChars(), IID_IXTextInstance, m_pInstance)) {
    case RenderResult::kMade:
        break;
    case RenderResult::kHeadless:
        // The latch stays clear here, so the next Load asks again.
        return false;
    case RenderResult::kNotMade:
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        m_bLoadFailed = true;
        return false;
    case RenderResult::kWrongKind:
        m_bLoadFailed = true;
        return false;
    }
    ApplyAlignment();
    m_pInstance->SetActive(true);
    m_pInstance->SetText(m_Text.GetChars());
    // Text up to half as wide again as the item is shrunk to fit; wider text scrolls.
    const double s = static_cast<double>(m_pInstance->GetTextWidth()) * m_Size * 1.05 / GetWidth();
    // The 1.05 leaves a small margin. Text 12 units wide at size 15 in an item 150 wide gives s =
    // 1.26 and a fit of about 0.794, so it draws about 143 wide. At s of 1.5 or more the fit stays
    // 1.0.
    m_Fit = (1.0 < s && s < 1.5) ? static_cast<float>(1.0 / s) : 1.0f;
    // Makes the next Draw start the scroll again from 0 for the new text.
    m_ScrollOffset = -1.0f;
    return true;
}

int32_t TextItemImpl::Draw(int32_t Order, const ChildLayout& Transform)
{
    BaseItemImpl::Draw(Order, Transform);
    if (!AreAnyFlags(kBaseFlag_Shown)) {
        Unload();
        return Order;
    }
    Load();
    if (!m_pInstance) return Order;

    const ScreenMode& Mode = ScreenImpl::GetMode();
    Transform3D Matrix = Transform3D::Compose(Transform3D::Compose(Mode.Transform, Transform), m_Placement);
    const float Scale = m_Size * m_Fit;
    Matrix.ScaleColumns({Scale, Scale, 1.0f});
    m_pInstance->SetLayer(Mode.LayerName, Order);
    m_pInstance->SetMatrix(RenderAccess::ToMatrix(Matrix));

    // The width in the text's own units, before scaling: an item 150 wide at size 15 and fit 1.0
    // shows 10 units.
    m_VisibleWidth = GetWidth() / (m_Fit * m_Size);
    if (m_ScrollOffset == -1.0f) m_ScrollOffset = m_pInstance->Scroll(0.0f, m_VisibleWidth);
    if (m_ScrollOffset != -1.0f) QueuePump();
    return Order + 1;
}

void TextItemImpl::Unload()
{
    ReleaseInstance();
}

void TextItemImpl::ReleaseInstance()
{
    m_pInstance = nullptr;
}

void TextItemImpl::SetText(const Text& NewText)
{
    if (NewText == m_Text) return;
    m_Text = NewText;
    // Only flags the change; the old instance lives until Load releases it.
    SetFlags(kBaseFlag_Changed, 0);
    ScreenImpl::InvalidateLayout();
}

void TextItemImpl::SetFont(const Text& FontName)
{
    m_FontName = FontName;
    m_bLoadFailed = false;
}

void TextItemImpl::SetColour(Colour NewColour)
{
    m_Colour = NewColour;
    SetFlags(0, kTextFlag_TwoColour);
    // During a fade this lasts only until the next step, which then fades towards the new colour.
    if (m_pInstance) m_pInstance->SetColour(m_Colour.ToRgba());
}

void TextItemImpl::SetColours(Colour NewColour, Colour Second)
{
    m_Colour = NewColour;
    m_SecondColour = Second;
    SetFlags(kTextFlag_TwoColour, 0);
    if (m_pInstance) m_pInstance->SetColours(m_Colour.ToRgba(), m_SecondColour.ToRgba());
}

void TextItemImpl::SetShadowColour(Colour NewColour)
{
    m_ShadowColour = NewColour;
    if (m_pInstance) m_pInstance->SetShadowColour(m_ShadowColour.ToRgba());
}

void TextItemImpl::StartFade(Colour From, uint32_t Milliseconds)
{
    m_FadeColour = From;
    m_FadeStart = GetEngineMilliseconds();
    m_FadeDuration = Milliseconds;
    // Shows the starting colour at once and queues the first pump. Without an instance this step
    // drops the fade.
    FadeStep();
}

void TextItemImpl::SetAlignLeft()
{
    SetAlignment(kAlign_Left);
}

void TextItemImpl::SetAlignCentre()
{
    SetAlignment(kAlign_Centre);
}

void TextItemImpl::SetAlignRight()
{
    SetAlignment(kAlign_Right);
}

void TextItemImpl::SetAlignment(int32_t NewAlignment)
{
    if (NewAlignment == m_Alignment) return;
    m_Alignment = NewAlignment;
    // No need to realign here, since MakeInstance calls ApplyAlignment for the next instance.
    ReleaseInstance();
}

void TextItemImpl::SetFontSize(float Size)
{
    if (Size == m_Size) return;
    m_Size = Size;
    ReleaseInstance();
}

void TextItemImpl::GetFontSize(uint8_t& Size) const
{
    // A float outside the byte's range has no defined conversion; NaN gives 0.
    if (!(m_Size > 0.0f)) Size = 0;
    else if (m_Size >= 255.0f) Size = 255;
    else Size = static_cast<uint8_t>(m_Size);
}

// Runs from the constructors too, where there is no instance yet and only the placement is set.
// Offsets are from the centre: at width 200, left gives x -100 and right gives 100.
void TextItemImpl::ApplyAlignment()
{
    m_Placement = ChildLayout::Identity();
    uint32_t Code = IXTextInstance::kAlign_Centre;
    if (m_Alignment == kAlign_Left) {
        Code = IXTextInstance::kAlign_Left;
        m_Placement.SetTranslation({-GetWidth() / 2, 0.0f});
    } else if (m_Alignment == kAlign_Right) {
        Code = IXTextInstance::kAlign_Right;
        m_Placement.SetTranslation({GetWidth() / 2, 0.0f});
    }
    // Glyphs are laid out again only when the code differs.
    if (m_pInstance && m_pInstance->GetAlignment() != Code) {
        m_pInstance->SetAlignment(Code);
        m_pInstance->LayoutGlyphs();
    }
}

// Callers must have checked m_pInstance.
void TextItemImpl::PassColours(Colour Main, Colour Second)
{
    if (AreAnyFlags(kTextFlag_TwoColour)) m_pInstance->SetColours(Main.ToRgba(), Second.ToRgba());
    else m_pInstance->SetColour(Main.ToRgba());
    if (m_pInstance->HasTwoColourUniforms()) m_pInstance->SetUniformColours(Main.ToRgba(), Second.ToRgba());
}

void TextItemImpl::FadeStep()
{
    if (!m_pInstance || m_FadeDuration == 0) {
        m_FadeStart = 0;
        m_FadeDuration = 0;
        return;
    }
    // Unsigned subtraction stays right when the millisecond counter wraps: start 0xFFFFFFF0 and
    // now 0x10 give 32.
    const uint32_t Elapsed = GetEngineMilliseconds() - m_FadeStart;
    if (Elapsed > m_FadeDuration) {
        m_FadeStart = 0;
        m_FadeDuration = 0;
        // Passes the exact end colours, as the last blended step may have stopped short of them.
        PassColours(m_Colour, m_SecondColour);
        return;
    }
    QueuePump();
    const float t = static_cast<float>(Elapsed) / static_cast<float>(m_FadeDuration);
    PassColours(GuiTextFade(m_FadeColour, m_Colour, t), GuiTextFade(m_FadeColour, m_SecondColour, t));
}

}  // namespace Gui
