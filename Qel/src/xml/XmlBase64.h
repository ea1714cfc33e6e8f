#pragma once
// The Base64 codec of the XML archives' byte blocks (RFC 4648: the basic alphabet, "=" padding,
// no line breaks). A block's text is the Base64 text of its byte count (4 bytes, least
// significant first: always 8 characters ending in "==") followed by the Base64 text of its
// bytes, so the decoded block has exactly the written length whatever the padding says.
//
// Decoding does not reject characters outside the alphabet: each stands for the value 255,
// whose bits are mixed into the bytes. A text that ends inside a group is never read past its
// end: the missing characters are absent, and a group of one character gives no byte.

#include "XBase/QelTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Appends the Base64 text of the bytes.
void XmlBase64Encode(std::string& text, const uint8_t* pBytes, size_t nLength);
// Appends the bytes of nLength characters of text; a "=" in the third or fourth place of a group
// ends the decoding.
void XmlBase64Decode(std::string& bytes, const char* pszText, size_t nLength);

// Appends the block text of nCount bytes.
void XmlEncodeBlock(std::string& text, const uint8_t* pBytes, uint32_t nCount);
// Replaces bytes with the block's bytes: as many as its count says, those the text lacks as
// zeros. The count comes from outside: one above nMaxCount is refused with E_FAIL and leaves
// bytes empty.
HRESULT XmlDecodeBlock(std::string& bytes, const char* pszText, size_t nLength, uint32_t nMaxCount);
