/*
 * Builds counted texts and compares them by a lazily kept hash, then by letters.
 */
#include "QelScript/Text.h"

#include "QelScript/QelScript.h"

namespace QelScript {

Text::Text(const char* pszText) : m_text(pszText) {}

Text::Text(const char* pszText, uint32_t uLength)
{
    if (pszText && uLength) m_text = XString(pszText, uLength);
}

uint32_t Text::GetHash() const
{
    // A text whose hash really is 0 is simply hashed again on each call.
    if (m_uHash == 0) m_uHash = HashName(m_text.CStr());
    return m_uHash;
}

bool Text::IsNamed(const char* pszName, uint32_t uNameHash) const
{
    // uNameHash must be HashName of the same name, or equal names are missed.
    return GetHash() == uNameHash && QelStricmp(m_text.CStr(), pszName ? pszName : "") == 0;
}

void Text::Release(Text& text)
{
    text = Text();
}

}  // namespace QelScript
