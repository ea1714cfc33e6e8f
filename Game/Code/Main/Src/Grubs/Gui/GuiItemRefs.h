#pragma once
// The reference forms that several item classes share by name (declared in GuiObjectImpl.h): the
// text forms of the text and flow items, and the colour of the text and icon items. Each works
// through the member of the handle's class; the text, flow and icon items' headers include this one.
//
// SetTextF formats with FormatItemText of the item's class, found by the argument's type: the
// text item formats as Text::FormatV does, the flow item into its own 128 bytes.

#include "Grubs/Gui/GuiColour.h"
#include "Grubs/Gui/GuiObjectImpl.h"
#include "Grubs/Gui/GuiText.h"

#include <cstdarg>
#include <cstdint>

namespace Gui {

template <class T>
void Ref<T>::SetText(const Text& NewText) const
{
    if (T* Item = Get()) Item->SetText(NewText);
}

template <class T>
Text Ref<T>::GetText() const
{
    return m_pObject ? Get()->GetText() : Text();
}

template <class T>
void Ref<T>::SetTextString(const char* pszText) const
{
    if (!m_pObject) return;
    Text NewText;
    NewText.FromString(pszText);
    SetText(NewText);
}

template <class T>
void Ref<T>::SetTextF(const char* pszFormat, ...) const
{
    if (!m_pObject) return;
    Text NewText;
    va_list Args;
    va_start(Args, pszFormat);
    FormatItemText(Get(), NewText, pszFormat, Args);
    va_end(Args);
    SetText(NewText);
}

template <class T>
void Ref<T>::SetTextId(uint32_t TextId) const
{
    if (!m_pObject) return;
    Text NewText;
    NewText.SetFromId(TextId);
    SetText(NewText);
}

template <class T>
void Ref<T>::SetTextId(uint32_t TextId, const char* pszKey, const char* pszValue) const
{
    if (!m_pObject) return;
    Text NewText;
    NewText.SetFromIdReplace(TextId, pszKey, pszValue);
    SetText(NewText);
}

template <class T>
void Ref<T>::SetTextId(uint32_t TextId, const char* pszKey, const char* pszValue, const char* pszKey2,
                       const char* pszValue2) const
{
    if (!m_pObject) return;
    Text NewText;
    NewText.SetFromIdReplace(TextId, pszKey, pszValue, pszKey2, pszValue2);
    SetText(NewText);
}

template <class T>
void Ref<T>::SetTextIdReplace(uint32_t TextId, const char* pszKey, const char* pszValue) const
{
    SetTextId(TextId, pszKey, pszValue);
}

template <class T>
void Ref<T>::SetTextIdReplace(uint32_t TextId, const char* pszKey, const char* pszValue, const char* pszKey2,
                              const char* pszValue2) const
{
    SetTextId(TextId, pszKey, pszValue, pszKey2, pszValue2);
}

template <class T>
void Ref<T>::SetColour(Colour NewColour) const
{
    if (T* Item = Get()) Item->SetColour(NewColour);
}

template <class T>
Colour Ref<T>::GetColour() const
{
    return m_pObject ? Get()->GetColour() : Colour();
}

}  // namespace Gui
