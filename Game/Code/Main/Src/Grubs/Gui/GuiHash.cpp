/*
 * Turns a text or a printf-style result into a name hash through the constexpr Of.
 */
#include "Grubs/Gui/GuiHash.h"

#include "Grubs/Gui/GuiText.h"

#include "XBase/QelAssert.h"

#include <cstdarg>

namespace Gui {

Hash::Hash(const Text& text) : m_uValue(Of(text.GetChars(), text.GetLength())) {}

Hash Hash::HashF(const char* pszFormat, ...)
{
    char Buff[256];
    va_list args;
    va_start(args, pszFormat);
    const int Size = QelVsnprintf(Buff, sizeof(Buff), pszFormat, args);
    va_end(args);
    // The longest result that passes is 255 characters, because the buffer also holds the closing
    // NUL.
    if (!((Size >= 0) && (Size < static_cast<int>(sizeof(Buff)))))
        QelAssertFailed(__FILE__, __LINE__, "(Size >= 0) && (Size < sizeof(Buff))");
    return Hash(Buff);
}

}  // namespace Gui
