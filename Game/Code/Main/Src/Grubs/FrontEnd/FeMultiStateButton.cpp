/*
 * Keeps an index into a value table and turns each change of it into something visible. SetMap,
 * SetEntry and both activations end in ShowValue, which writes text at once but only stores a
 * colour, icon name or number and raises a flag for it. Draw later hands the stored value to the
 * child item and lowers the flag, so a mesh without an instance merely delays the change. SetMap
 * must come before the other calls, and the table must outlive its use here, since only its
 * pointer is kept.
 */
#include "Grubs/FrontEnd/FeMultiStateButton.h"

#include "Grubs/Game/ValueMap.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/MatchSpecTypes.h"
#include "Grubs/Match/TeamColours.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kMultiStateTextId = Gui::Hash::Of("TextValue");
constexpr uint32_t kMultiStateBoxId = Gui::Hash::Of("BoxValue");
constexpr uint32_t kMultiStateIconId = Gui::Hash::Of("IconValue");
constexpr uint32_t kMultiStateColourId = Gui::Hash::Of("ColourValue");
constexpr uint32_t kMultiStateNumberId = Gui::Hash::Of("BoxButton");
constexpr const char* kMultiStateRecolourMaterial = "FE_Recolour";
constexpr const char* kMultiStateRecolourUniform = "ButtoncolourColor";
constexpr const char* kMultiStateNumberMaterial = "FE_LobbyIcons1";
constexpr const char* kMultiStateNumberUniform = "Icon_numberNum";

struct MultiStateNamedColour
{
    const char* pszName;
    uint8_t r, g, b, a;
};

// Looked up by a table entry's label, so a label shown through "ColourValue" must match a name
// here exactly. The components run from 0 to 255 and are divided by 255 when used: the 195 of
// "Light Grey" becomes about 0.765.
constexpr MultiStateNamedColour kMultiStateNamedColours[] = {
    {"White", 255, 255, 255, 255},  {"Black", 0, 0, 0, 255},       {"Light Grey", 195, 213, 224, 255},
    {"Med Grey", 101, 121, 133, 255}, {"Dark Grey", 36, 36, 36, 255}, {"Blue", 33, 132, 164, 255},
    {"Red", 214, 56, 25, 255},      {"Yellow", 238, 205, 0, 255},  {"Orange", 234, 136, 0, 255},
    {"Green", 33, 164, 41, 255},    {"Pink", 255, 109, 131, 255},  {"Brown", 164, 91, 33, 255},
    {"Purple", 139, 51, 146, 255},
};

// The localised text of a key; a name that is no key stands as it is.
Gui::Text MultiStateLocalised(const char* pszKey)
{
    Gui::Text text;
    if (!text.SetFromId(Gui::Hash::Of(pszKey))) text.FromString(pszKey);
    return text;
}

}  // namespace

FeMultiStateButton::FeMultiStateButton(Gui::DataCursor& Cursor) : FeButtonItemImpl(Cursor) {}

Gui::ObjectImpl* FeMultiStateButton::Factory(Gui::DataCursor& Cursor)
{
    return new FeMultiStateButton(Cursor);
}

bool FeMultiStateButton::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FeButtonItemImpl::IsKindOf(TypeId);
}

void FeMultiStateButton::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void FeMultiStateButton::SetMap(const ValueMapBase* pMap, uint32_t uEntry)
{
    if (!pMap) {
        QelAssertFailed(__FILE__, __LINE__, "pMap");
        return;
    }
    if (uEntry >= pMap->GetNumEntries()) {
        QelAssertFailed(__FILE__, __LINE__, "uEntry < pMap->GetNumEntries()");
        uEntry = 0;
    }
    m_pMap = pMap;
    m_uEntry = uEntry;
    ShowValue();
}

void FeMultiStateButton::SetEntry(uint32_t uEntry)
{
    if (!m_pMap) {
        QelAssertFailed(__FILE__, __LINE__, "m_pMap");
        return;
    }
    if (uEntry >= m_pMap->GetNumEntries()) {
        QelAssertFailed(__FILE__, __LINE__, "uEntry < m_pMap->GetNumEntries()");
        uEntry = 0;
    }
    m_uEntry = uEntry;
    ShowValue();
}

void FeMultiStateButton::Activate(int32_t User)
{
    if (!m_pMap) {
        QelAssertFailed(__FILE__, __LINE__, "m_pMap");
        return;
    }
    // With three entries the steps run 0, 1, 2, 0. An empty table gives 0 as well.
    m_uEntry = m_uEntry + 1 >= m_pMap->GetNumEntries() ? 0 : m_uEntry + 1;
    ShowValue();
    FlashText();
    // Comes after the step, so that a screen told of the activation already reads the new entry
    // from GetEntry.
    FeButtonItemImpl::Activate(User);
}

void FeMultiStateButton::ActivateAlternate(int32_t)
{
    if (!m_pMap) {
        QelAssertFailed(__FILE__, __LINE__, "m_pMap");
        return;
    }
    const uint32_t uCount = m_pMap->GetNumEntries();
    // With four entries, 0 steps back to 3. The test for an empty table keeps uCount - 1 from
    // wrapping round to the largest unsigned value.
    m_uEntry = m_uEntry == 0 ? (uCount == 0 ? 0 : uCount - 1) : m_uEntry - 1;
    ShowValue();
    FlashText();
}

void FeMultiStateButton::ShowValue()
{
    if (!m_pMap) return;
    const char* pszLabel = m_pMap->GetLabel(m_uEntry);
    // The order of this chain is the order of preference. An icon number of 0 means the entry has
    // none; any other number wins even over a "TextValue" child. ShowValueText is both test and
    // action: it returns true once it has filled the child, which is why its branch is empty.
    if (const uint32_t uIcon = m_pMap->GetIcon(m_uEntry); uIcon != 0) {
        m_ValueNumber = static_cast<float>(uIcon);
        SetFlags(kMultiStateFlag_Number, 0);
    } else if (ShowValueText(MultiStateLocalised(pszLabel))) {
    } else if (FindById(kMultiStateBoxId)) {
        m_pszValueItem = "BoxValue";
        // Entry 258 (0x102), for example, gives alliance 2.
        const uint32_t uAlliance = m_uEntry & 0xFF;
        if (uAlliance >= kMaxTeamsPerRound) QelAssertFailed(__FILE__, __LINE__, "Alliance < kMaxTeamsPerRound");
        // Red in the lowest byte.
        const uint32_t uWord = TeamColours::GetColour(uAlliance);
        // Byte i becomes component i: 0xFF0000FF gives 1, 0, 0, 1, an opaque red.
        for (int i = 0; i < 4; ++i) m_ValueColour[i] = static_cast<float>((uWord >> (8 * i)) & 0xFF) / 255.0f;
        SetFlags(kMultiStateFlag_Colour, 0);
    } else if (FindById(kMultiStateIconId)) {
        // The raw label is used, not its localised text, because it names an icon.
        m_ValueIcon.FromString(pszLabel);
        SetFlags(kMultiStateFlag_Icon, 0);
    } else if (FindById(kMultiStateColourId)) {
        m_pszValueItem = "ColourValue";
        const MultiStateNamedColour* pFound = nullptr;
        for (const MultiStateNamedColour& colour : kMultiStateNamedColours)
            if (std::strcmp(colour.pszName, pszLabel) == 0) pFound = &colour;
        // A label that matches no name is reported and leaves m_ValueColour as it was; the flag is
        // raised either way.
        if (pFound)
            m_ValueColour = {pFound->r / 255.0f, pFound->g / 255.0f, pFound->b / 255.0f, pFound->a / 255.0f};
        else
            QelAssertFailed(__FILE__, __LINE__, "index < kColourTableSize");
        SetFlags(kMultiStateFlag_Colour, 0);
    }
}

bool FeMultiStateButton::ShowValueText(const Gui::Text& value)
{
    const Gui::Ref<Gui::TextItemImpl> text(FindById(kMultiStateTextId));
    // False sends ShowValue on to the next way of showing the entry.
    if (!text) return false;
    // The units text takes the value as a token, never as a format.
    Gui::Text shown = value;
    // Null units mean the value stands alone. Otherwise the value, already localised, goes into
    // the units text: "30" in "#Value# sec" reads "30 sec".
    if (const char* pszUnits = m_pMap->GetUnits()) {
        shown = MultiStateLocalised(pszUnits);
        shown.ReplaceToken("Value", value.GetChars());
    }
    text->SetText(shown);
    return true;
}

// The entry as words: its label, or else its word ("Gui.Common." and the word capitalised when
// the text table has that key: "on" reads "On").
Gui::Text FeMultiStateButton::EntryText() const
{
    // Reads m_pMap without a test, so the caller has to make sure there is a table, as ApplyNumber
    // does.
    const char* pszLabel = m_pMap->GetLabel(m_uEntry);
    if (*pszLabel) return MultiStateLocalised(pszLabel);
    std::string word = m_pMap->GetWord(m_uEntry);
    Gui::Text text;
    if (!word.empty()) {
        std::string key = "Gui.Common." + word;
        // "Gui.Common." is 11 characters long, so index 11 is the first letter of the word, which
        // exists because the word is not empty. The cast is needed because toupper is undefined
        // for negative char values.
        key[11] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[11])));
        if (text.SetFromId(Gui::Hash::Of(key.c_str()))) return text;
    }
    // No key was found, so the word is shown as the table spells it, without the capital.
    text.FromString(word.c_str());
    return text;
}

void FeMultiStateButton::FlashText()
{
    if (const Gui::Ref<Gui::TextItemImpl> text(FindById(kMultiStateTextId)); text)
        text->StartFade(Gui::Colour::FromValue(kFlashColour), kFlashMilliseconds);
}

int32_t FeMultiStateButton::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    Order = FeButtonItemImpl::Draw(Order, Transform);
    // The flags stay raised while the button is hidden, so a value changed out of sight is applied
    // by the first draw that shows it.
    if (!AreAnyFlags(Gui::kBaseFlag_Shown)) return Order;
    if (AreAnyFlags(kMultiStateFlag_Colour)) ApplyColour();
    if (AreAnyFlags(kMultiStateFlag_Icon)) ApplyIcon();
    if (AreAnyFlags(kMultiStateFlag_Number)) ApplyNumber();
    return Order;
}

void FeMultiStateButton::ApplyColour()
{
    // "BoxValue" and "ColourValue" share one stored colour and one flag; m_pszValueItem tells
    // which child the colour is meant for.
    const Gui::Ref<Gui::MeshItemImpl> mesh(FindById(Gui::Hash::Of(m_pszValueItem)));
    if (!mesh) {
        QelAssertFailed(__FILE__, __LINE__, "MeshValue.IsValid()");
        // Lowered here so that a missing child is reported once for each change and not at every
        // draw.
        SetFlags(0, kMultiStateFlag_Colour);
        return;
    }
    IXMeshInstance* pInstance = mesh->GetInstance();
    if (!pInstance) return;  // tried again at the next draw
    IXUniformVector4f* pColour = nullptr;
    if (XSUCCEEDED(pInstance->FindShaderVector4(kMultiStateRecolourMaterial, kMultiStateRecolourUniform, &pColour)) && pColour) {
        pColour->SetValue(m_ValueColour[0], m_ValueColour[1], m_ValueColour[2], m_ValueColour[3]);
        // The lookup hands out a reference that has to be given back once the value is set.
        pColour->Release();
    }
    // Lowered even when the mesh has no such uniform, so the search is not repeated at each draw.
    SetFlags(0, kMultiStateFlag_Colour);
}

void FeMultiStateButton::ApplyIcon()
{
    // Lowered first because an icon needs no mesh instance: one attempt settles it, whether or not
    // the child is there.
    SetFlags(0, kMultiStateFlag_Icon);
    const Gui::Ref<Gui::IconItemImpl> icon(FindById(kMultiStateIconId));
    if (!icon) {
        QelAssertFailed(__FILE__, __LINE__, "IconValue.IsValid()");
        return;
    }
    icon->SetIconName(m_ValueIcon);
}

void FeMultiStateButton::ApplyNumber()
{
    const Gui::Ref<Gui::MeshItemImpl> mesh(FindById(kMultiStateNumberId));
    if (!mesh) {
        QelAssertFailed(__FILE__, __LINE__, "MeshValue.IsValid()");
        SetFlags(0, kMultiStateFlag_Number);
        return;
    }
    IXMeshInstance* pInstance = mesh->GetInstance();
    // The flag stays raised, so the number waits for a draw at which the instance exists.
    if (!pInstance) return;
    IXUniformFloat* pNumber = nullptr;
    if (XFAILED(pInstance->FindShaderFloat(kMultiStateNumberMaterial, kMultiStateNumberUniform, &pNumber)) || !pNumber) {
        // Mended: a button whose mesh has no number icons shows the value in words instead of
        // nothing.
        if (!m_pMap || !ShowValueText(EntryText())) QelAssertFailed(__FILE__, __LINE__, "pButtonShader");
    } else {
        pNumber->SetValue(m_ValueNumber);
        pNumber->Release();
    }
    // Reached by both branches, so the words, too, are written once for each change.
    SetFlags(0, kMultiStateFlag_Number);
}
