/*
 * Turns bytes into Base64 text and back, and frames a byte block as the text of its count followed
 * by the text of its bytes. XmlDecodeBlock first lets XmlMeasureBlock check the count against the
 * text, and only then decodes the rest. That check relies on XmlBase64DecodedLength, which must
 * stop at the same places as XmlBase64Decode; a change to one needs the same change in the other.
 */
#include "xml/XmlBase64.h"

#include <algorithm>
#include <array>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<uint8_t, 256> MakeBase64Inverse()
{
    std::array<uint8_t, 256> inverse{};
    inverse.fill(255);
    for (uint8_t i = 0; i < 64; ++i) inverse[static_cast<uint8_t>(kBase64Alphabet[i])] = i;
    return inverse;
}

constexpr std::array<uint8_t, 256> kBase64Inverse = MakeBase64Inverse();

constexpr size_t kBase64BlockCountLength = 8;

uint32_t Base64Value(char c)
{
    // The cast keeps the index within 0 to 255 where char is signed.
    return kBase64Inverse[static_cast<uint8_t>(c)];
}

// The bytes that nLength characters of text decode to, as XmlBase64Decode reads them.
size_t XmlBase64DecodedLength(const char* pszText, size_t nLength)
{
    size_t nBytes = 0;
    for (size_t i = 0; i + 1 < nLength; i += 4) {
        nBytes += 1;
        if (i + 2 >= nLength || pszText[i + 2] == '=') break;
        nBytes += 1;
        if (i + 3 >= nLength || pszText[i + 3] == '=') break;
        nBytes += 1;
    }
    return nBytes;
}

}  // namespace

void XmlBase64Encode(std::string& text, const uint8_t* pBytes, size_t nLength)
{
    text.reserve(text.size() + (nLength + 2) / 3 * 4);
    for (size_t i = 0; i < nLength; i += 3) {
        const size_t nLeft = nLength - i;
        const uint32_t x = pBytes[i];
        const uint32_t y = nLeft > 1 ? pBytes[i + 1] : 0;
        const uint32_t z = nLeft > 2 ? pBytes[i + 2] : 0;
        // The single byte 98 gives 98 >> 2 = 24, Y, then (98 & 3) << 4 = 32, g, and two paddings:
        // "Yg==".
        text.push_back(kBase64Alphabet[x >> 2]);
        text.push_back(kBase64Alphabet[((x & 3) << 4) | (y >> 4)]);
        text.push_back(nLeft > 1 ? kBase64Alphabet[((y & 15) << 2) | (z >> 6)] : '=');
        text.push_back(nLeft > 2 ? kBase64Alphabet[z & 63] : '=');
    }
}

void XmlBase64Decode(std::string& bytes, const char* pszText, size_t nLength)
{
    bytes.reserve(bytes.size() + XmlBase64DecodedLength(pszText, nLength));
    for (size_t i = 0; i + 1 < nLength; i += 4) {
        const uint32_t a = Base64Value(pszText[i]);
        const uint32_t b = Base64Value(pszText[i + 1]);
        bytes.push_back(static_cast<char>((a << 2) | ((b >> 4) & 3)));
        if (i + 2 >= nLength) break;
        if (pszText[i + 2] == '=') break;
        const uint32_t c = Base64Value(pszText[i + 2]);
        bytes.push_back(static_cast<char>((b << 4) | ((c >> 2) & 15)));
        if (i + 3 >= nLength) break;
        if (pszText[i + 3] == '=') break;
        bytes.push_back(static_cast<char>((c << 6) | Base64Value(pszText[i + 3])));
    }
}

void XmlEncodeBlock(std::string& text, const uint8_t* pBytes, uint32_t nCount)
{
    const uint8_t count[4] = {static_cast<uint8_t>(nCount), static_cast<uint8_t>(nCount >> 8),
                              static_cast<uint8_t>(nCount >> 16), static_cast<uint8_t>(nCount >> 24)};
    // The count is encoded apart from the bytes, so its padding falls at a fixed place and the
    // reader can split the text after 8 characters. A count of 300 gives the bytes 44, 1, 0, 0 and
    // the text "LAEAAA==".
    XmlBase64Encode(text, count, sizeof count);
    XmlBase64Encode(text, pBytes, nCount);
}

HRESULT XmlMeasureBlock(const char* pszText, size_t nLength, uint32_t* pnCount)
{
    *pnCount = 0;
    const size_t nCountLength = std::min(nLength, kBase64BlockCountLength);
    std::string countBytes;
    XmlBase64Decode(countBytes, pszText, nCountLength);
    uint32_t nCount = 0;
    // Runs from the last byte down because the least significant comes first. Bytes that a short
    // text lacks count as zero, so an empty text is an empty block.
    for (size_t i = std::min<size_t>(countBytes.size(), 4); i-- > 0;)
        nCount = (nCount << 8) | static_cast<uint8_t>(countBytes[i]);
    if (nCount > XmlBase64DecodedLength(pszText + nCountLength, nLength - nCountLength)) return E_FAIL;
    *pnCount = nCount;
    return S_OK;
}

HRESULT XmlDecodeBlock(std::string& bytes, const char* pszText, size_t nLength)
{
    bytes.clear();
    uint32_t nCount = 0;
    const HRESULT hr = XmlMeasureBlock(pszText, nLength, &nCount);
    if (XFAILED(hr)) return hr;
    const size_t nCountLength = std::min(nLength, kBase64BlockCountLength);
    XmlBase64Decode(bytes, pszText + nCountLength, nLength - nCountLength);
    // This can only shorten: the measured count is never above what the text decodes to.
    bytes.resize(nCount);
    return S_OK;
}
