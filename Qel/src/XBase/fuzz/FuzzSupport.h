#pragma once
// Helpers for the libFuzzer programs of every library (fuzz/<Name>Fuzzer.cpp).

#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// Hostile input fails checks by the thousand; their reports would bury the fuzzer's own output.
inline void QelFuzzSilenceChecks()
{
    QelSetAssertSink([](const QelAssertReport&) {});
}

// A property every input must keep; a broken one stops the fuzzer with the input saved.
inline void QelFuzzRequire(bool bHolds, const char* pszWhat)
{
    if (bHolds) return;
    std::fprintf(stderr, "fuzz: %s\n", pszWhat);
    std::abort();
}

// Seeds made by code, for formats that are better written by their writers than committed as
// bytes: tools/fuzz names a folder in QEL_FUZZ_SEED_DIR, and each call made from
// LLVMFuzzerInitialize writes one seed file there. Without the variable nothing is written.
inline const char* QelFuzzSeedFolder()
{
    const char* pszFolder = std::getenv("QEL_FUZZ_SEED_DIR");
    return pszFolder && *pszFolder ? pszFolder : nullptr;
}

inline bool QelFuzzSeedsWanted()
{
    return QelFuzzSeedFolder() != nullptr;
}

inline void QelFuzzWriteSeed(const std::string& name, const std::string& bytes)
{
    if (!QelFuzzSeedsWanted()) return;
    std::ofstream(std::string(QelFuzzSeedFolder()) + "/" + name, std::ios::binary).write(bytes.data(), bytes.size());
}
