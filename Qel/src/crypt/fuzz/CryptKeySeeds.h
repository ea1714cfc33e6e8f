#pragma once
// The key fuzz target's seeds, made rather than committed: the number 5, a 2^40 number, and the
// public and private halves of a freshly generated 544-bit key, each behind its reader byte.

#include "crypt/XCryptPriKey.h"

#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <string>
#include <vector>

inline std::string CryptSeedBytes(char cReader, XMemoryStream* pStream)
{
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(1, cReader) + std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

inline std::vector<std::string> MakeCryptKeySeeds()
{
    std::vector<std::string> seeds;
    XCryptNumber five, big;
    XCryptNumber::SetValue(five, 5);
    XCryptNumber::SetPowerOfTwo(big, 40);
    for (const XCryptNumber* pNumber : {&five, &big}) {
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        XCryptNumber::Write(*pNumber, pStream);
        seeds.push_back(CryptSeedBytes(0, pStream));
    }
    QelPtr<XCryptPriKey> pKey = static_cast<XCryptPriKey*>(XCryptPriKey::c_class.CreateInstance());
    if (pKey->Generate(544) == S_OK) {
        QelPtr<XMemoryStream> pPublic = XMemoryStream::Create();
        pKey->GetPublicKey()->Write(pPublic);
        seeds.push_back(CryptSeedBytes(1, pPublic));
        QelPtr<XMemoryStream> pPrivate = XMemoryStream::Create();
        pKey->Write(pPrivate);
        seeds.push_back(CryptSeedBytes(2, pPrivate));
    }
    return seeds;
}
