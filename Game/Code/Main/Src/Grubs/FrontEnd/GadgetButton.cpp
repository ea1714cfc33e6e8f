/*
 * Implements an equipment button that shows an icon from a numbered sheet, its ammo and delay, and
 * shading that depends on whether the item can be used. SetEquipment stores the values and raises
 * the rebind flag, and SetViewMode then chooses the visible children, the text and the shading
 * from them, so it has to be called second. Animate scales the icon and binds the shader values
 * once the mesh instance exists, and ApplyVisualState writes the shading to them from then on.
 * Activate answers a press according to the last view mode set.
 */
#include "Grubs/FrontEnd/GadgetButton.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/EquipTable.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <iterator>

namespace {

constexpr float kNull = GadgetButton::kfNullIcon;

// By equipment id: the cell of the icon sheet.
constexpr float kIconNumbers[kEquip_Max] = {
    kNull, 1,  4,     2,     3,     5,     15,    16,    10, 11,  //
    34,    24, 12,    7,     14,    25,    6,     kNull, kNull, 32,  //
    53,    30, 37,    29,    39,    8,     28,    27,    26, 9,   //
    31,    13, 38,    20,    36,    19,    22,    40,    41, 35,  //
    21,    33, 18,    17,    23,    kNull, kNull, kNull, 55, 49,  //
    42,    43, 44,    45,    46,    47,    48,    50,    51, 52,  //
    54,    65, 56,    57,    58,    59,    60,    61,    62, 63,  //
    64,
};
// The array is sized by kEquip_Max, so a change to the equipment list stops the build here instead
// of leaving new entries silently at 0.
static_assert(std::size(kIconNumbers) == 71);

constexpr uint32_t kGadgetBoxButtonId = Gui::Hash::Of("BoxButton");
constexpr uint32_t kBoxItemId = Gui::Hash::Of("BoxItem");
constexpr uint32_t kTextAmmoId = Gui::Hash::Of("TextAmmo");
constexpr uint32_t kTextDelayId = Gui::Hash::Of("TextDelay");

constexpr const char* kIconNumberValue = "IconnumberNum";
constexpr const char* kBrownValue = "BrownNum";
constexpr const char* kHighlightValue = "Normal_highlightNum";
constexpr const char* kAvailableValue = "AvailableNum";

// A button whose layout lacks this child is simply left without the text.
void SetChildText(const Gui::ListItemImpl* pButton, uint32_t uId, const Gui::Text& text)
{
    if (const Gui::Ref<Gui::TextItemImpl> child(pButton->FindById(uId)); child) child->SetText(text);
}

// The number as the button shows it, the unlimited sign for 255.
Gui::Text AmmoText(uint32_t uAmmo)
{
    Gui::Text text;
    if (uAmmo == GadgetButton::kUnlimitedAmmo)
        text.Format("%c%c%c", GadgetButton::kUnlimitedSign[0], GadgetButton::kUnlimitedSign[1], GadgetButton::kUnlimitedSign[2]);
    else text.Format("%d", static_cast<int32_t>(uAmmo));
    return text;
}

void SetValue(IXUniformFloat* pValue, float fValue)
{
    if (pValue) pValue->SetValue(fValue);
}

}  // namespace

GadgetButton::GadgetButton(Gui::DataCursor& Cursor) : FeButtonItemImpl(Cursor)
{
    uint32_t uUnused = 0;
    if (Cursor.m_Size != 0) Cursor.Read(uUnused);
    // Called from the constructor, this runs GadgetButton's own Refresh, even for a class derived
    // from it.
    Refresh();
    SetFlags(Gui::kBaseFlag_Prompt, 0);
}

GadgetButton::~GadgetButton()
{
    m_pAvailable = nullptr;
    m_pBrown = nullptr;
    m_pHighlight = nullptr;
}

Gui::ObjectImpl* GadgetButton::Factory(Gui::DataCursor& Cursor)
{
    return new GadgetButton(Cursor);
}

std::span<const float> GadgetButton::GetIconNumbers()
{
    return kIconNumbers;
}

// An id beyond the table gets the null icon instead of reading past the end.
float GadgetButton::GetIconNumber(uint32_t uEquip)
{
    return uEquip < std::size(kIconNumbers) ? kIconNumbers[uEquip] : kfNullIcon;
}

// Compares every pair and reports each clash instead of stopping at the first. The null icon may
// repeat, other numbers may not: 1, 4, 1 returns false. Comparing floats exactly works because the
// table holds small whole numbers.
bool GadgetButton::CheckIconNumbers(std::span<const float> numbers)
{
    bool bDistinct = true;
    for (size_t i = 0; i < numbers.size(); ++i)
        for (size_t j = i + 1; j < numbers.size(); ++j)
            if (numbers[i] != kfNullIcon && numbers[i] == numbers[j]) {
                QelAssertFailed(__FILE__, __LINE__,
                                "(g_IconNumbers[i]==kfNullIcon || g_IconNumbers[i]!=g_IconNumbers[j]) && \"dup ids used\"");
                bDistinct = false;
            }
    return bDistinct;
}

bool GadgetButton::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FeBaseButtonImpl::IsKindOf(TypeId);
}

void GadgetButton::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void GadgetButton::Refresh()
{
    FeButtonItemImpl::Refresh();
    SetVisualState(kVisual_Disabled);
    m_fBrown = m_fHighlight = m_fAvailable = 0.0f;
    m_bNameOnly = false;
    CheckIconNumbers(kIconNumbers);
}

const char* GadgetButton::EquipmentName(uint32_t uEquip)
{
    if (uEquip >= kEquip_Max) return "[unknown equip]";
    return Gui::TextLibImpl::Lookup(EquipTable::GetPromptKey(static_cast<int32_t>(uEquip)));
}

void GadgetButton::SetEquipment(bool bHideNumbers, uint32_t uEquip, uint32_t uAmmo, uint32_t uDelay)
{
    m_bHideNumbers = bHideNumbers;
    m_Equipment = uEquip;
    m_Ammo = uAmmo;
    m_Delay = uDelay;
    // Raised before the early return, so the icon changes even on a button that hides its numbers.
    SetFlags(kGadgetFlag_Rebind, 0);
    if (m_bHideNumbers) return;
    SetChildText(this, kTextAmmoId, AmmoText(uAmmo));
    // From kNoDelayText upwards the delay text keeps its old content; showing or hiding it is left
    // to SetViewMode.
    if (uDelay < kNoDelayText) {
        Gui::Text delay;
        delay.Format("%d", static_cast<int32_t>(uDelay));
        SetChildText(this, kTextDelayId, delay);
    }
}

void GadgetButton::ShowChild(uint32_t uId, bool bShown)
{
    Gui::BaseItemImpl* pChild = FindById(uId);
    if (!pChild) return;
    if (bShown) pChild->SetFlags(Gui::kBaseFlag_Shown, 0);
    else pChild->SetFlags(0, Gui::kBaseFlag_Shown);
}

// Focus wins over the view mode: a button the player is on is not switched to normal or disabled
// under him.
void GadgetButton::SetVisualUnlessFocused(int32_t State)
{
    if (GetVisualState() != kVisual_Focused) SetVisualState(State);
    // A focused button keeps its state, and its new shading still reaches the shader.
    else SetFlags(kButtonFlag_ApplyShader, 0);
}

void GadgetButton::SetViewMode(int32_t nMode, bool bNameOnly)
{
    m_bNameOnly = bNameOnly;
    // An unknown mode is reported and leaves the previous view mode, and so the response to a
    // press, in place.
    if (nMode < 0 || nMode >= kViewModeCount) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled view mode in GadgetButton::SetViewMode()\"");
        return;
    }
    const bool bNumbers = !m_bHideNumbers;
    const bool bLimited = m_Ammo != kUnlimitedAmmo;
    ShowChild(kBoxItemId, true);
    switch (nMode) {
    case kView_Empty:
        if (const Gui::Ref<Gui::MeshItemImpl> box(FindById(kGadgetBoxButtonId)); box) {
            Gui::Text mesh;
            mesh.FromString(kGreyBoxMesh);
            box->SetMeshName(mesh);
        } else {
            QelAssertFailed(__FILE__, __LINE__, "pMesh");
        }
        if (bNumbers) {
            ShowChild(kTextAmmoId, false);
            ShowChild(kTextDelayId, false);
        }
        SetAmmoText(false);
        m_fBrown = 0.0f;
        m_fAvailable = 1.0f;
        SetVisualUnlessFocused(kVisual_Disabled);
        break;
    case kView_Delayed:
    case kView_Blocked:
    case kView_NotAllowed:
        if (bNumbers) {
            // Ammo is hidden when it is unlimited or the item is not allowed. The delay is hidden
            // only for a blocked item without one: blocked with ammo 3 and delay 0 shows just the
            // 3.
            ShowChild(kTextAmmoId, nMode != kView_NotAllowed && bLimited);
            ShowChild(kTextDelayId, nMode != kView_Blocked || m_Delay > 0);
        }
        SetAmmoText(true);
        m_fBrown = 1.0f;
        m_fAvailable = 0.0f;
        SetVisualUnlessFocused(kVisual_Disabled);
        break;
    case kView_Usable:
        if (bNumbers) {
            ShowChild(kTextAmmoId, bLimited);
            ShowChild(kTextDelayId, false);
        }
        SetAmmoText(true);
        m_fBrown = 0.0f;
        m_fAvailable = 0.0f;
        SetVisualUnlessFocused(kVisual_Normal);
        break;
    case kView_Editable:
        if (bNumbers) {
            ShowChild(kTextAmmoId, true);
            ShowChild(kTextDelayId, m_Delay > 0);
        }
        SetAmmoText(true);
        // Brown marks an item with no ammo, while the disabled state also covers a delayed one:
        // ammo 2 with delay 3 is disabled but not brown.
        m_fBrown = m_Ammo == 0 ? 1.0f : 0.0f;
        SetVisualUnlessFocused(m_Ammo != 0 && m_Delay == 0 ? kVisual_Normal : kVisual_Disabled);
        break;
    }
    m_ViewMode = nMode;
    Gui::ScreenImpl::InvalidateLayout();
}

// Builds the prompt line from the stored equipment: ammo 3 and delay 2 give "3 x Name (2)", and a
// delay of 0 or 255 leaves out the brackets. When not shown, an empty text is passed on.
void GadgetButton::SetAmmoText(bool bShow)
{
    Gui::Text text;
    if (bShow) {
        const char* pszName = EquipmentName(m_Equipment);
        const Gui::Text ammo = AmmoText(m_Ammo);
        // The name comes from the text table: it fills a format, it never is one.
        if (m_bNameOnly) text.Format("%s", pszName);
        else if (m_Delay >= 1 && m_Delay <= 254) text.Format("%s x %s (%d)", ammo.GetChars(), pszName, static_cast<int32_t>(m_Delay));
        else text.Format("%s x %s", ammo.GetChars(), pszName);
    }
    SetFlag16Text(bShow, text);
}

void GadgetButton::SetShading(float fBrown, float fAvailable)
{
    m_fBrown = fBrown;
    m_fAvailable = fAvailable;
    SetFlags(kButtonFlag_ApplyShader, 0);
}

void GadgetButton::SetVisualState(int32_t State)
{
    FeButtonItemImpl::SetVisualState(State);
    // The highlight follows from the state alone, so it is set here and not by the callers.
    m_fHighlight = State == kVisual_Focused ? 1.0f : 0.0f;
}

void GadgetButton::ApplyVisualState()
{
    FeButtonItemImpl::ApplyVisualState();
    // The three pointers are null until BindShader has succeeded; SetValue skips them, and
    // BindShader writes the stored values itself when it binds.
    SetValue(m_pHighlight, m_fHighlight);
    SetValue(m_pBrown, m_fBrown);
    SetValue(m_pAvailable, m_fAvailable);
}

// Gives the factor that brings an extent to length 1: -2 to 2 is 4 long and gives 0.25. A flat,
// inverted or non-finite extent gives 1, which avoids a division by zero.
float GadgetButton::UnitScale(float fMin, float fMax)
{
    const float fExtent = fMax - fMin;
    return std::isfinite(fExtent) && fExtent > 0.0f ? 1.0f / fExtent : 1.0f;
}

void GadgetButton::Animate()
{
    if (!AreAnyFlags(kGadgetFlag_Rebind)) return;
    const Gui::Ref<Gui::MeshItemImpl> icon(FindById(kBoxItemId));
    if (!icon || !icon->GetInstance()) return;
    XBoundBox box = XBoundBox::kEmpty;
    if (XSUCCEEDED(icon->GetInstance()->GetLocalBounds(box)))
        icon->SetModelScale(UnitScale(box.minimum.x, box.maximum.x), UnitScale(box.minimum.y, box.maximum.y));
    // The flag drops only after a successful bind, so a mesh or shader that is not ready yet is
    // tried again on the next call.
    if (BindShader()) SetFlags(0, kGadgetFlag_Rebind);
}

int32_t GadgetButton::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    const Gui::Ref<Gui::MeshItemImpl> icon(FindById(kBoxItemId));
    // Noted before the base class draws, because the instance may appear during that call. If it
    // has, the icon is still unscaled and unbound, and a new layout is requested.
    const bool bWaiting = AreAnyFlags(kGadgetFlag_Rebind) && icon && !icon->GetInstance();
    Order = FeButtonItemImpl::Draw(Order, Transform);
    if (bWaiting && AreAnyFlags(kGadgetFlag_Rebind) && icon->GetInstance()) Gui::ScreenImpl::InvalidateLayout();
    return Order;
}

bool GadgetButton::BindShader()
{
    // Uses the item and its instance without testing them; Animate has checked both before it
    // calls this.
    IXMeshInstance* pMesh = Gui::Ref<Gui::MeshItemImpl>(FindById(kBoxItemId))->GetInstance();
    QelPtr<IXUniformFloat> values[4];
    const char* const names[4] = {kIconNumberValue, kBrownValue, kHighlightValue, kAvailableValue};
    // Everything is collected in locals first, so a missing value leaves the members as they were
    // and never half replaced. Only the first failure is reported, since Animate keeps trying.
    for (int32_t i = 0; i < 4; ++i) {
        IXUniformFloat* pRaw = nullptr;
        if (XFAILED(pMesh->FindShaderFloat(kIconShader, names[i], &pRaw)) || !pRaw) {
            if (!m_bShaderReported) QelAssertFailed(__FILE__, __LINE__, "pWeaponShader");
            m_bShaderReported = true;
            return false;
        }
        values[i].Attach(pRaw);
    }
    // The icon number is written once per bind and its pointer is not kept; the other three change
    // with state and shading, so theirs are.
    values[0]->SetValue(GetIconNumber(m_Equipment));
    m_pBrown = values[1];
    m_pHighlight = values[2];
    m_pAvailable = values[3];
    SetValue(m_pBrown, m_fBrown);
    SetValue(m_pHighlight, m_fHighlight);
    SetValue(m_pAvailable, m_fAvailable);
    return true;
}

void GadgetButton::Activate(int32_t User)
{
    // Only a usable item sends the activated event. The refused modes answer with a sound, and an
    // editable button does nothing here.
    switch (m_ViewMode) {
    case kView_Empty:
    case kView_Delayed:
    case kView_Blocked:
    case kView_NotAllowed:
        FePlaySoundCue(kFeCue_Back2);
        break;
    case kView_Usable:
        FePlaySoundCue(kFeCue_Select);
        m_PressedMask |= UserBit(User);
        SendOwnEvent(kGuiEvent_Activated, User);
        m_PulseFrames = kPulseFrames;
        QueuePump();
        break;
    case kView_Editable:
        break;
    default:
        QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled state in GadgetButton::OnClick\"");
        break;
    }
}
