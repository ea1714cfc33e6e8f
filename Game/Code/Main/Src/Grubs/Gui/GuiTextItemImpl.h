#pragma once
// One line of localised text in a font: labels, titles, captions, list entries and the users'
// prompts. It draws through a text instance of the font resource, made lazily by the first draw
// while shown and released when hidden, when the text changes (kBaseFlag_Changed) or when the
// alignment or size changes. Text a little too wide for the item (up to half as wide again) is
// shrunk to fit; wider text scrolls, and colour fades run, from the pump list, so idle text costs
// nothing per frame. Fades read the GUI's engine clock (GuiClock.h).
//
// Outside text (player names, chat, lobby and crew texts) may be shown here as it stands: a text
// item does not read the flow markup.
//
// Headless (no graphical resource manager) the item makes no instance and reports nothing: the fit
// factor stays 1.0, nothing scrolls and a fade ends at its first step. A manager that makes no
// instance, or one that is no text instance, is reported once; the item draws nothing, answers the
// order it was given, and asks again only after the text changes or a new font is set.
//
// Type tree: TextItemImpl, BaseItemImpl, ObjectImpl.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiColour.h"
#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiText.h"

#include "XBase/QelPtr.h"

#include <cstdarg>
#include <cstdint>

class IXTextInstance;

namespace Gui {

// The text item's own bits of the flags word.
enum TextFlag : uint32_t
{
    kTextFlag_Shadow = 0x40,     // the glyphs have a shadow
    kTextFlag_TwoColour = 0x80,  // drawn in the colour and the second colour
};

class TextItemImpl : public BaseItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("TextItemImpl");
    static constexpr float kDefaultSize = 15.0f;
    // How the item's text aligns.
    enum Alignment : int32_t
    {
        kAlign_Left = 0,
        kAlign_Centre = 1,
        kAlign_Right = 2,
    };

    // Built in code: no font, no text, size 15, white on an opaque black shadow, centred.
    TextItemImpl();
    // The base record, then: font name (length u32 and bytes), text id (u32), size (u8), colour,
    // second colour and shadow colour (bytes a, r, g, b each), alignment (u32: the hash of "Left"
    // or "Right"; anything else centres).
    explicit TextItemImpl(DataCursor& Cursor);
    ~TextItemImpl() override;

    static ObjectImpl* Factory(DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // The pump call (kind 0): scrolls on and runs a fade step; true. Anything else goes to the
    // handler, then the parent.
    bool HandleEvent(BaseEventImpl* Event) override;
    // Makes the instance when there is none and passes the shadow state and the colours on.
    void Load() override;
    // Registers the hit region when shown and active; hidden, unloads and answers Order. Otherwise
    // places the instance at Order in the current mode's layer (the answer is Order + 1), then
    // starts scrolling when the text does not fit.
    int32_t Draw(int32_t Order, const ChildLayout& Transform) override;
    void Unload() override;

    // A different text (by its characters) is stored and rebuilds the instance at the next draw.
    void SetText(const Text& NewText);
    Text GetText() const { return m_Text; }
    // Takes effect when the instance is next made for another reason.
    void SetFont(const Text& FontName);
    Text GetFont() const { return m_FontName; }
    // Leaves two-colour mode.
    void SetColour(Colour NewColour);
    // Two-colour mode.
    void SetColours(Colour NewColour, Colour Second);
    void SetShadowColour(Colour NewColour);
    Colour GetColour() const { return m_Colour; }
    Colour GetSecondColour() const { return m_SecondColour; }
    Colour GetShadowColour() const { return m_ShadowColour; }
    // Fades from the colour to the item's colours over the milliseconds.
    void StartFade(Colour From, uint32_t Milliseconds);
    // A change releases the instance.
    void SetAlignLeft();
    void SetAlignCentre();
    void SetAlignRight();
    int32_t GetAlignment() const { return m_Alignment; }
    // A change releases the instance.
    void SetFontSize(float Size);
    void SetFontSize(uint8_t Size) { SetFontSize(static_cast<float>(Size)); }
    float GetFontSize() const { return m_Size; }
    // The size truncated to a byte (a size outside 0..255 gives the nearer end).
    void GetFontSize(uint8_t& Size) const;

    float GetFitFactor() const { return m_Fit; }
    // -1 while not scrolling.
    float GetScrollOffset() const { return m_ScrollOffset; }
    bool IsLoaded() const { return m_pInstance != nullptr; }

private:
    void SetAlignment(int32_t NewAlignment);
    void ReleaseInstance();
    // The placement offset and, with an instance, its glyph alignment.
    void ApplyAlignment();
    bool MakeInstance();
    void PassColours(Colour Main, Colour Second);
    void FadeStep();

    Text m_FontName;
    Text m_Text;
    float m_Size = kDefaultSize;
    float m_Fit = 1.0f;
    Colour m_Colour;
    Colour m_SecondColour;
    Colour m_ShadowColour = Colour::FromArgb(255, 0, 0, 0);
    QelPtr<IXTextInstance> m_pInstance;
    float m_ScrollOffset = -1.0f;
    float m_VisibleWidth = 0.0f;
    int32_t m_Alignment = kAlign_Centre;
    ChildLayout m_Placement;
    Colour m_FadeColour;
    uint32_t m_FadeStart = 0;
    uint32_t m_FadeDuration = 0;
    // The manager made no text instance of the font: not asked again until the text or font
    // changes.
    bool m_bLoadFailed = false;
};

// What the reference form of SetTextF formats for a text item: up to 4,095 characters (the flow
// item has its own).
inline void FormatItemText(const TextItemImpl*, Text& Out, const char* pszFormat, va_list Args)
{
    Out.FormatV(pszFormat, Args);
}

}  // namespace Gui

#include "Grubs/Gui/GuiItemRefs.h"

namespace Gui {

// The text item's own reference forms (GuiObjectImpl.h).

template <class T>
void Ref<T>::SetFont(const Text& FontName) const
{
    if (T* Item = Get()) Item->SetFont(FontName);
}

template <class T>
Text Ref<T>::GetFont() const
{
    return m_pObject ? Get()->GetFont() : Text();
}

template <class T>
void Ref<T>::SetColours(Colour NewColour, Colour Second) const
{
    if (T* Item = Get()) Item->SetColours(NewColour, Second);
}

template <class T>
void Ref<T>::SetShadowColour(Colour NewColour) const
{
    if (T* Item = Get()) Item->SetShadowColour(NewColour);
}

template <class T>
Colour Ref<T>::GetShadowColour() const
{
    return m_pObject ? Get()->GetShadowColour() : Colour();
}

template <class T>
void Ref<T>::StartFade(Colour From, uint32_t Milliseconds) const
{
    if (T* Item = Get()) Item->StartFade(From, Milliseconds);
}

template <class T>
void Ref<T>::SetAlignLeft() const
{
    if (T* Item = Get()) Item->SetAlignLeft();
}

template <class T>
void Ref<T>::SetAlignCentre() const
{
    if (T* Item = Get()) Item->SetAlignCentre();
}

template <class T>
void Ref<T>::SetAlignRight() const
{
    if (T* Item = Get()) Item->SetAlignRight();
}

template <class T>
void Ref<T>::SetFontSize(float Size) const
{
    if (T* Item = Get()) Item->SetFontSize(Size);
}

template <class T>
void Ref<T>::SetFontSize(uint8_t Size) const
{
    if (T* Item = Get()) Item->SetFontSize(Size);
}

template <class T>
float Ref<T>::GetFontSize() const
{
    return m_pObject ? Get()->GetFontSize() : 0.0f;
}

template <class T>
void Ref<T>::GetFontSize(uint8_t& Size) const
{
    Size = 0;
    if (m_pObject) Get()->GetFontSize(Size);
}

}  // namespace Gui
