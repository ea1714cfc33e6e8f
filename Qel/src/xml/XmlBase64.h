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

// Text that XML 1.0 cannot carry (control characters other than TAB, LF and CR, bytes that are
// not UTF-8) is written as the Base64 text of its bytes, marked: a value element gets the
// attribute encoding='base64', an attribute of a group is named "<name>.base64".
inline constexpr char kXmlEncodingAttribute[] = "encoding";
inline constexpr char kXmlBase64Encoding[] = "base64";
inline constexpr char kXmlBase64AttributeSuffix[] = ".base64";

// Appends the Base64 text of the bytes.
void XmlBase64Encode(std::string& text, const uint8_t* pBytes, size_t nLength);
// Appends the bytes of nLength characters of text; a "=" in the third or fourth place of a group
// ends the decoding.
void XmlBase64Decode(std::string& bytes, const char* pszText, size_t nLength);

// Appends the block text of nCount bytes.
void XmlEncodeBlock(std::string& text, const uint8_t* pBytes, uint32_t nCount);
// The count a block's text claims, checked against the bytes its text holds without decoding
// them: a count above those (a forged count or a text cut short) is refused with E_FAIL, so a
// block can never make more bytes than the document spends on it.
HRESULT XmlMeasureBlock(const char* pszText, size_t nLength, uint32_t* pnCount);
// Replaces bytes with the block's bytes, as many as its count says (surplus text is dropped). A
// count that XmlMeasureBlock refuses is refused with E_FAIL and leaves bytes empty.
HRESULT XmlDecodeBlock(std::string& bytes, const char* pszText, size_t nLength);
