#pragma once
// What the key fuzz target does with one input, shared with the test that replays its seeds and
// findings in the normal build.
//
// Input: one byte choosing the reader (0 a number, 1 a public key, 2 a private key), then the
// bytes a peer or a file would give it. What reads is written back and must give the same bytes;
// keys whose numbers are all at most kCryptFuzzOperandWords long (544-bit keys use 17) are put
// through their operations, which must fail cleanly on numbers that make no key.

#include "crypt/XCryptPriKey.h"
#include "crypt/XCryptPubKey.h"

#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

inline constexpr uint32_t kCryptFuzzOperandWords = 18;

// Bytes written by the reader's counterpart must be the bytes read.
template <class WriteFn>
void CheckCryptFuzzRoundTrip(const uint8_t* pRead, uint32_t nRead, WriteFn write)
{
    QelPtr<XMemoryStream> pOut = XMemoryStream::Create();
    if (write(pOut) != S_OK) std::abort();
    XStreamMapping mapping{};
    XStreamStats stats{};
    pOut->GetMapping(&mapping);
    pOut->Stat(&stats);
    if (stats.nSize != nRead || (nRead && std::memcmp(mapping.pData, pRead, nRead) != 0)) std::abort();
}

inline bool CryptFuzzSmall(const XCryptNumber& n)
{
    return XCryptNumber::GetLength(n) <= kCryptFuzzOperandWords;
}

inline int ReadCryptKeyFuzzInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1 || nSize > 0x100000) return 0;
    std::vector<uint8_t> bytes(pData + 1, pData + nSize);
    QelPtr<IXStream> pIn = XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size()));
    XCryptNumber two, out;
    XCryptNumber::SetValue(two, 2);

    switch (pData[0] % 3) {
    case 0: {
        XCryptNumber n;
        if (XCryptNumber::Read(n, pIn) != S_OK) break;
        uint32_t nUsed = 0;
        pIn->Seek(0, kSeekCurrent, &nUsed);
        CheckCryptFuzzRoundTrip(bytes.data(), nUsed, [&n](IXStream* p) { return XCryptNumber::Write(n, p); });
        bool bPrime = false;
        if (CryptFuzzSmall(n)) XCryptNumber::IsProbablePrime(n, &bPrime);
        break;
    }
    case 1: {
        QelPtr<XCryptPubKey> pKey = static_cast<XCryptPubKey*>(XCryptPubKey::c_class.CreateInstance());
        if (pKey->Read(pIn) != S_OK) break;
        uint32_t nUsed = 0;
        pIn->Seek(0, kSeekCurrent, &nUsed);
        CheckCryptFuzzRoundTrip(bytes.data(), nUsed, [&pKey](IXStream* p) { return pKey->Write(p); });
        XCryptNumber e, n;
        pKey->GetExponent(&e);
        pKey->GetModulus(&n);
        if (CryptFuzzSmall(e) && CryptFuzzSmall(n)) pKey->Encrypt(two, &out);
        break;
    }
    default: {
        QelPtr<XCryptPriKey> pKey = static_cast<XCryptPriKey*>(XCryptPriKey::c_class.CreateInstance());
        if (pKey->Read(pIn) != S_OK) break;
        uint32_t nUsed = 0;
        pIn->Seek(0, kSeekCurrent, &nUsed);
        CheckCryptFuzzRoundTrip(bytes.data(), nUsed, [&pKey](IXStream* p) { return pKey->Write(p); });
        bool bSmall = true;
        for (uint32_t i = 0; i < XCryptPriKey::kPartCount; ++i)
            bSmall = bSmall && CryptFuzzSmall(pKey->GetPart(static_cast<XCryptPriKey::Part>(i)));
        if (bSmall) pKey->Decrypt(two, &out);
        break;
    }
    }
    XCryptNumber::FreeSpares();
    return 0;
}
