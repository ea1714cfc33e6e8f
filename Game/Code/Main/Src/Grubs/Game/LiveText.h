#pragma once
// Texts in the fixed fields of live runs: a field holds the text and zeros to its end, so the run
// stays the same bytes on every peer.

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstddef>

// Copies a text into a fixed field: a text longer than uMaxChars is reported with the caller's
// condition (at the caller's line) and cut there. The rest of the field is zeroed; null stores
// the empty text.
template <size_t N>
void StoreLiveText(char (&field)[N], const char* pszText, size_t uMaxChars, const char* pszCondition,
                   const char* pszFile = __builtin_FILE(), int nLine = __builtin_LINE())
{
    static_assert(N > 0, "a text field holds at least its NUL");
    if (!pszText) pszText = "";
    size_t uLength = QelStrlen(pszText);
    if (uLength > uMaxChars) {
        QelAssertFailed(pszFile, nLine, pszCondition);
        uLength = uMaxChars;
    }
    QelMemset(field, 0, N);
    QelMemcpy(field, pszText, uLength);
}
