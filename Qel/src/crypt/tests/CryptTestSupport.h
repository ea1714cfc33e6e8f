#pragma once
// Hex text, numbers from integers and objects made by class record, for the cipher tests.

#include "crypt/IXCrypt.h"

#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CryptTest {

inline std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string ToHex(const uint8_t* p, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += kDigits[p[i] >> 4];
        s += kDigits[p[i] & 15];
    }
    return s;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes)
{
    return ToHex(bytes.data(), bytes.size());
}

// A number from up to 64 bits.
inline XCryptNumber Num(uint64_t v)
{
    XCryptNumber n;
    if (v >> 32) {
        uint32_t* pWords = nullptr;
        XCryptNumber::Allocate(n, 2, &pWords);
        pWords[0] = static_cast<uint32_t>(v);
        pWords[1] = static_cast<uint32_t>(v >> 32);
    } else {
        XCryptNumber::SetValue(n, static_cast<uint32_t>(v));
    }
    return n;
}

inline std::vector<uint32_t> Words(const XCryptNumber& n)
{
    const uint32_t* p = XCryptNumber::GetWords(n);
    return p ? std::vector<uint32_t>(p, p + XCryptNumber::GetLength(n)) : std::vector<uint32_t>{};
}

// An object of class T with one reference, seen through interface I.
template <class T, class I>
QelPtr<I> Make()
{
    return QelPtr<I>(static_cast<T*>(T::c_class.CreateInstance()));
}

}  // namespace CryptTest
