/*
 * Draws one sprite whose render instance is made late and thrown away freely. The setters only
 * store values and raise the changed flag; the next Draw while shown calls Load, which drops the
 * old instance and builds a new one from the stored name, frame and colour. Draw then sets layer
 * and matrix and hands over a waiting image. Hiding the icon releases the instance at its next
 * Draw, and the stored values are enough to build it again.
 */
#include "Grubs/Gui/GuiIconItemImpl.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XS/XImage.h"

#include "XBase/QelAssert.h"

namespace Gui {

IconItemImpl::IconItemImpl(DataCursor& Cursor) : BaseItemImpl(Cursor)
{
    // The reads follow the record's field order, after the base constructor has consumed its part;
    // moving one shifts every value behind it.
    Cursor.ReadName(m_IconName);
    Cursor.Read(m_WidthFactor);
    Cursor.Read(m_HeightFactor);
    Cursor.Read(m_Frame);
    m_Colour = Colour::Read(Cursor);
    SetFlag16Text(AreAnyFlags(kBaseFlag_Prompt) && !GetPromptText().IsEmpty(), m_IconName);
}

IconItemImpl::~IconItemImpl() = default;

ObjectImpl* IconItemImpl::Factory(DataCursor& Cursor)
{
    return new IconItemImpl(Cursor);
}

bool IconItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || BaseItemImpl::IsKindOf(TypeId);
}

void IconItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void IconItemImpl::Changed()
{
    // The instance is left alone here, so several changes between two draws cost one rebuild.
    SetFlags(kBaseFlag_Changed, 0);
    ScreenImpl::InvalidateLayout();
}

void IconItemImpl::SetIconName(const Text& Name, uint32_t Frame)
{
    // Stored before the call below, which marks the change for both values.
    m_Frame = Frame;
    SetIconName(Name);
}

void IconItemImpl::SetIconName(const Text& Name)
{
    m_IconName = Name;
    Changed();
}

void IconItemImpl::SetColour(Colour NewColour)
{
    m_Colour = NewColour;
    Changed();
}

void IconItemImpl::SetFrame(uint32_t Frame)
{
    m_Frame = Frame;
    Changed();
}

void IconItemImpl::Load()
{
    // Forgetting an earlier failure here is what gives a new name its own attempt; without a
    // change the failed flag stops Load from asking, and reporting, at every draw.
    if (AreAnyFlags(kBaseFlag_Changed)) {
        SetFlags(0, kBaseFlag_Changed);
        Unload();
        m_bLoadFailed = false;
    }
    if (m_pInstance || m_bLoadFailed) return;
    const char* pszName = m_IconName.IsEmpty() ? kDefaultIcon : m_IconName.GetChars();
    switch (RenderAccess::CreateInstance(pszName, IID_IXSpriteSetInstance, m_pInstance)) {
    case RenderResult::kMade:
        break;
    case RenderResult::kHeadless:
        // The failed flag stays clear, so a later draw asks again.
        return;
    case RenderResult::kNotMade:
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        [[fallthrough]];
    case RenderResult::kWrongKind:
        m_bLoadFailed = true;
        return;
    }
    m_pInstance->SetActive(true);
    m_pInstance->SetSpriteCount(1);
    // A sprite's size is its half extent: a sprite of half a unit each way is one unit across, so
    // that the item's matrix draws it the item's width and height (a size of 1 drew it twice that).
    m_pInstance->SetSpritePlacement(0, XVector3f{0.0f, 0.0f, 0.0f}, 0.0f, 0.5f, 0.5f);
    m_pInstance->MarkFrameUse();
    // Only the low eight bits select the frame: 257 shows frame 1.
    m_pInstance->SetSpriteFrame(0, m_Frame & 0xff);
    m_pInstance->SetSpriteColour(0, m_Colour.ToRgba());
    m_pInstance->Refresh();
}

int32_t IconItemImpl::Draw(int32_t Order, const ChildLayout& Transform)
{
    BaseItemImpl::Draw(Order, Transform);
    if (!AreAnyFlags(kBaseFlag_Shown)) {
        Unload();
        return Order;
    }
    Load();
    if (!m_pInstance) return Order;
    const ScreenMode& Mode = ScreenImpl::GetMode();
    m_pInstance->SetLayer(Mode.LayerName, Order);
    Transform3D Matrix = Transform3D::Compose(Mode.Transform, Transform);
    // The sprite is one unit across, so the scale is its drawn size: width 64 with factor 0.5
    // gives 32.
    Matrix.ScaleColumns({GetWidth() * m_WidthFactor, GetHeight() * m_HeightFactor, 1.0f});
    m_pInstance->SetMatrix(RenderAccess::ToMatrix(Matrix));
    if (m_pImageToSet) {
        ApplyImage(*m_pImageToSet);
        m_pImageToSet.reset();
    }
    return Order + 1;
}

void IconItemImpl::Unload()
{
    if (!m_pInstance) return;
    m_pInstance->Refresh();
    m_pInstance = nullptr;
}

void IconItemImpl::SetImage(const XImage* pImageIn)
{
    if (!pImageIn) {
        QelAssertFailed(__FILE__, __LINE__, "pImageIn != 0");
        return;
    }
    // The pixels are copied because the image may have to wait for a draw, by which time the
    // caller's object may be gone.
    auto pImage = std::make_unique<PendingImage>();
    uint32_t nBytes = 0;
    const uint8_t* pBytes = pImageIn->GetData(&nBytes);
    if (pBytes) pImage->Bytes.assign(pBytes, pBytes + nBytes);
    pImage->Width = pImageIn->GetWidth();
    pImage->Height = pImageIn->GetHeight();
    pImage->Format = pImageIn->GetFormat();
    if (m_pInstance) {
        ApplyImage(*pImage);
        m_pImageToSet.reset();
        return;
    }
    if (m_pImageToSet)
        QelAssertFailed(__FILE__, __LINE__, "m_pImageToSet == 0 && \"Warning last request hasn't yet happened\"");
    m_pImageToSet = std::move(pImage);
}

void IconItemImpl::ApplyImage(const PendingImage& Image)
{
    // Needs a live instance, which both callers check first. The pixels are not kept afterwards,
    // so an instance built later does not receive them again.
    m_pInstance->SetImage(Image.Bytes.data(), static_cast<uint32_t>(Image.Bytes.size()), Image.Width, Image.Height,
                          Image.Format);
}

}  // namespace Gui
