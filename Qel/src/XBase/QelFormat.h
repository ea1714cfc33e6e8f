#pragma once
// printf-style formatting into a text block (an XtsVector<char> of the characters and their NUL).
//
// Texts below 4096 characters are formatted on the stack and take no heap memory besides the
// block. A longer text is formatted into a heap buffer of 8192 bytes, doubled until the text
// fits, and then copied into the block.

#include "XBase/StandardWrappers.h"
#include "XBase/XtsVector.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Replaces the block with the formatted text, tail and stop size the length + 1. A format the
// C library cannot carry out (an invalid character, a text of 2 GB or more) and a null format
// are reported and leave the block as it was.
void QelFormat(XtsVector<char>& block, const char* pszFormat, ...) QEL_PRINTF_FORMAT(2, 3);
// Copies the argument list, so the caller may format the same list again.
void QelFormatV(XtsVector<char>& block, const char* pszFormat, va_list args) QEL_PRINTF_FORMAT(2, 0);

// The heap buffer QelFormatV takes for a text of nLength characters: 0 when the stack buffer
// holds it, else the first doubling of 4096 bytes that holds the text and its NUL.
size_t QelFormatHeapBytes(size_t nLength);

// Writes the value in decimal with a comma before each group of three digits counted from the
// right ("18,446,744,073,709,551,615" is 26 characters) and answers the position of the
// terminating NUL. At most nSize - 1 characters are written, so a short buffer holds the text's
// start; a null buffer or a size of 0 is reported and answered unchanged.
char* FormatThousands(char* pBuffer, size_t nSize, uint64_t uValue);
