/*
 * Holds the GUI's strings as a single character pointer, and works out from the pointer alone
 * whether a counted heap block lies behind it. Copying a text shares its block and raises the
 * count; dropping or replacing the pointer lowers it, and the last holder frees the block.
 * Operations that build new characters write them to a fresh block or a stack buffer before the
 * old text goes, so their sources may lie inside the text being changed. Only Reserve hands out an
 * existing block for writing, and only when no other text holds it.
 */
#include "Grubs/Gui/GuiText.h"

#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiTextLibImpl.h"

#include "XBase/QelAssert.h"

#include <cstdarg>
#include <cstring>

namespace {

// The shared record of the empty text: count, length 0, NUL. It is never counted nor freed.
alignas(4) uint8_t s_GuiEmptyTextRecord[5] = {};

// The characters start four bytes in, so the length of the empty text is read from the same place
// as that of a dynamic text and comes out as 0.
const char* GuiEmptyTextChars()
{
    return reinterpret_cast<const char*>(s_GuiEmptyTextRecord + 4);
}

constexpr uint16_t kGuiTextCountStuck = 0xFFFF;

// This has to be true before the count in front of the characters is read or changed: in front of
// a static string lie other bytes of its table.
bool GuiTextIsDynamic(const char* pChars)
{
    return pChars != GuiEmptyTextChars() && !Gui::Text::IsStatic(pChars);
}

// The count and the length sit in the four bytes before the characters.
uint8_t* GuiTextBlock(const char* pChars)
{
    return reinterpret_cast<uint8_t*>(const_cast<char*>(pChars)) - 4;
}

uint16_t GuiTextCount(const char* pChars)
{
    uint16_t nCount;
    std::memcpy(&nCount, GuiTextBlock(pChars), sizeof(nCount));
    return nCount;
}

void GuiTextSetCount(const char* pChars, uint16_t nCount)
{
    std::memcpy(GuiTextBlock(pChars), &nCount, sizeof(nCount));
}

// A count of 65534 becomes 65535 here; from then on neither this function nor GuiTextRelease
// changes it.
void GuiTextAddRef(const char* pChars)
{
    if (!GuiTextIsDynamic(pChars)) return;
    const uint16_t nCount = GuiTextCount(pChars);
    if (nCount != kGuiTextCountStuck) GuiTextSetCount(pChars, static_cast<uint16_t>(nCount + 1));
}

void GuiTextRelease(const char* pChars)
{
    if (!GuiTextIsDynamic(pChars)) return;
    const uint16_t nCount = GuiTextCount(pChars);
    if (nCount == kGuiTextCountStuck) return;
    if (nCount > 1) {
        GuiTextSetCount(pChars, static_cast<uint16_t>(nCount - 1));
        return;
    }
    // The allocation began at the count, four bytes before the characters, so that address is the
    // one to delete.
    delete[] GuiTextBlock(pChars);
}

// A new block of count 1 for nLength characters (at most kMaxLength), NUL-terminated, the
// characters left to fill.
char* GuiTextNewBlock(uint32_t nLength)
{
    // Five extra bytes hold the count, the length and the NUL: a text of 3 characters takes 8
    // bytes, with its characters at 4 to 6 and the NUL at 7.
    uint8_t* pBlock = new uint8_t[nLength + 5];
    const uint16_t header[2] = {1, static_cast<uint16_t>(nLength)};
    std::memcpy(pBlock, header, sizeof(header));
    pBlock[4 + nLength] = 0;
    return reinterpret_cast<char*>(pBlock + 4);
}

}  // namespace

namespace Gui {

Text::Text() : m_pChars(GuiEmptyTextChars()) {}

Text::Text(const Text& other) : m_pChars(other.m_pChars)
{
    GuiTextAddRef(m_pChars);
}

Text& Text::operator=(const Text& other)
{
    Assign(other);
    return *this;
}

Text::~Text()
{
    GuiTextRelease(m_pChars);
}

bool Text::IsStatic(const char* pChars)
{
    return TextLibImpl::IsInsideTable(pChars);
}

void Text::Assign(const Text& other)
{
    // Counted before the old text goes, so assigning a text to itself keeps it.
    const char* pOld = m_pChars;
    m_pChars = other.m_pChars;
    GuiTextAddRef(m_pChars);
    GuiTextRelease(pOld);
}

void Text::Release()
{
    GuiTextRelease(m_pChars);
    m_pChars = GuiEmptyTextChars();
}

void Text::ReplaceWithCopy(const char* pChars, size_t nLength)
{
    const char* pOld = m_pChars;
    // The empty text stands in until a copy succeeds, so null, a length of 0 and a refused length
    // all end with it.
    m_pChars = GuiEmptyTextChars();
    if (pChars && nLength > 0) {
        if (nLength > kMaxLength) {
            QelAssertFailed(__FILE__, __LINE__, "Size < 65536");
        } else {
            char* pNew = GuiTextNewBlock(static_cast<uint32_t>(nLength));
            std::memcpy(pNew, pChars, nLength);
            m_pChars = pNew;
        }
    }
    GuiTextRelease(pOld);
}

void Text::FromString(const char* pszString)
{
    // A table string is adopted without a copy. Releasing first cannot free it, because only
    // dynamic blocks are ever deleted.
    if (pszString && IsStatic(pszString)) {
        Release();
        m_pChars = pszString;
        return;
    }
    ReplaceWithCopy(pszString, pszString ? std::strlen(pszString) : 0);
}

void Text::SetChars(const char* pChars, size_t nLength)
{
    ReplaceWithCopy(pChars, nLength);
}

uint32_t Text::GetLength() const
{
    // Dynamic and empty texts have their length stored; a static one is measured again on each
    // call.
    if (GuiTextIsDynamic(m_pChars) || m_pChars == GuiEmptyTextChars()) {
        uint16_t nLength;
        std::memcpy(&nLength, GuiTextBlock(m_pChars) + 2, sizeof(nLength));
        return nLength;
    }
    return static_cast<uint32_t>(std::strlen(m_pChars));
}

bool Text::operator==(const Text& other) const
{
    if (m_pChars == other.m_pChars) return true;
    const uint32_t nLength = GetLength();
    // The lengths are compared first so that memcmp stays inside both texts.
    return nLength == other.GetLength() && std::memcmp(m_pChars, other.m_pChars, nLength) == 0;
}

bool Text::operator==(const char* pszOther) const
{
    return std::strcmp(m_pChars, pszOther ? pszOther : "") == 0;
}

int Text::Compare(const Text& other, bool bIgnoreCase) const
{
    return bIgnoreCase ? QelStricmp(m_pChars, other.m_pChars) : QelStrcmp(m_pChars, other.m_pChars);
}

char* Text::Reserve(uint32_t nSize)
{
    // A count of 1 is required because writing into a shared block would change the text of its
    // other holders too.
    if (GuiTextIsDynamic(m_pChars) && GuiTextCount(m_pChars) == 1 && GetLength() == nSize)
        return const_cast<char*>(m_pChars);
    Release();
    if (nSize == 0) return nullptr;
    if (nSize > kMaxLength) {
        QelAssertFailed(__FILE__, __LINE__, "Size < 65536");
        return nullptr;
    }
    char* pChars = GuiTextNewBlock(nSize);
    m_pChars = pChars;
    return pChars;
}

void Text::Concat(const Text& a, const Text& b)
{
    const size_t nA = a.GetLength();
    const size_t nB = b.GetLength();
    // The limit applies to the sum: 40000 and 30000 characters are refused although each part
    // fits, and this text is then left empty.
    if (nA + nB > kMaxLength) {
        QelAssertFailed(__FILE__, __LINE__, "Size < 65536");
        Release();
        return;
    }
    // Either text may be this one: the old characters go only after the copy.
    const char* pOld = m_pChars;
    char* pNew = nA + nB > 0 ? GuiTextNewBlock(static_cast<uint32_t>(nA + nB)) : nullptr;
    if (pNew) {
        std::memcpy(pNew, a.m_pChars, nA);
        std::memcpy(pNew + nA, b.m_pChars, nB);
    }
    m_pChars = pNew ? pNew : GuiEmptyTextChars();
    GuiTextRelease(pOld);
}

void Text::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void Text::FormatV(const char* pszFormat, va_list Args)
{
    // Formatting goes to the stack first, so an argument may point at this text's own characters:
    // Reserve lets them go only afterwards.
    char Buff[kBuff_Size];
    Buff[0] = '\0';
    const int Size = QelVsnprintf(Buff, sizeof(Buff), pszFormat, Args);
    // The last byte is the NUL's: 4095 characters already count as too long.
    if (!((Size >= 0) && (Size < static_cast<int>(sizeof(Buff)) - 1)))
        QelAssertFailed(__FILE__, __LINE__, "(Size >= 0) && (Size < sizeof(Buff))");
    // The length comes from the buffer because Size can be negative or larger than what was kept.
    const size_t nLength = std::strlen(Buff);
    const uint32_t nKept = static_cast<uint32_t>(nLength < kBuff_Size - 1 ? nLength : kBuff_Size - 1);
    if (char* pChars = Reserve(nKept)) std::memcpy(pChars, Buff, nKept);
}

void Text::ReplaceToken(const char* pszKey, const char* pszValue)
{
    QELASSERT(pszKey && pszValue);
    if (!pszKey || !pszValue) return;
    const size_t nLength = GetLength();
    const size_t nKey = std::strlen(pszKey);
    // A placeholder needs the key and two delimiters: with the key "AB" a text of 3 characters
    // cannot hold one.
    if (nLength < nKey + 2) return;

    char Buff[kBuff_Size];
    char* Head = Buff;
    char* const pLast = &Buff[kBuff_Size - 1];  // kept for the NUL
    const size_t nValue = std::strlen(pszValue);
    bool bReplaced = false;
    // With key "N" and value "12", "a#N#b" matches at i = 1, copies "12", goes on at i = 4 and
    // gives "a12b". Both delimiters must be the same character, and an inserted value is not
    // searched again.
    for (size_t i = 0; i < nLength;) {
        const char c = m_pChars[i];
        // The closing delimiter is looked for only inside the text.
        const bool bPlaceholder = (c == '#' || c == '%') && i + nKey + 1 < nLength && m_pChars[i + nKey + 1] == c &&
                                  std::memcmp(m_pChars + i + 1, pszKey, nKey) == 0;
        if (bPlaceholder) {
            if (static_cast<size_t>(pLast - Head) < nValue) {
                QelAssertFailed(__FILE__, __LINE__, "Head < &Buff[kBuff_Size]");
                return;
            }
            std::memcpy(Head, pszValue, nValue);
            Head += nValue;
            i += nKey + 2;
            bReplaced = true;
        } else {
            if (Head == pLast) {
                QelAssertFailed(__FILE__, __LINE__, "Head < &Buff[kBuff_Size]");
                return;
            }
            *Head++ = c;
            ++i;
        }
    }
    if (bReplaced) ReplaceWithCopy(Buff, static_cast<size_t>(Head - Buff));
}

bool Text::SetFromId(uint32_t uTextId)
{
    Release();
    // An empty id succeeds before the tables are consulted, so it works with no table loaded.
    if (Hash::IsEmpty(uTextId)) return true;
    if (!TextLibImpl::HasMainTable()) return false;
    const char* pString = TextLibImpl::LookupId(uTextId);
    if (!pString) return false;
    m_pChars = pString;
    return true;
}

bool Text::SetFromIdReplace(uint32_t uTextId, const char* pszKey, const char* pszValue)
{
    if (!SetFromId(uTextId)) return false;
    ReplaceToken(pszKey, pszValue);
    return true;
}

bool Text::SetFromIdReplace(uint32_t uTextId, const char* pszKey, const char* pszValue, const char* pszKey2,
                            const char* pszValue2)
{
    if (!SetFromIdReplace(uTextId, pszKey, pszValue)) return false;
    // The second pass reads the result of the first, so a second-key placeholder brought in by the
    // first value is replaced as well.
    ReplaceToken(pszKey2, pszValue2);
    return true;
}

}  // namespace Gui
