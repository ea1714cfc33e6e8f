#pragma once
// Helpers for the libFuzzer programs of every library (fuzz/<Name>Fuzzer.cpp).

#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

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

// libFuzzer reads its flags after LLVMFuzzerInitialize: a target whose memory must stay bounded
// by its input lowers the resident-memory limit there (-rss_limit_mb, which also bounds a single
// allocation), unless the command line sets one.
inline void QelFuzzLimitMemory(int* pArgc, char*** pArgv, int nMegabytes)
{
    static const char kFlag[] = "-rss_limit_mb=";
    for (int i = 1; i < *pArgc; ++i)
        if (std::strncmp((*pArgv)[i], kFlag, sizeof kFlag - 1) == 0) return;
    static std::string s_flag;
    static std::vector<char*> s_args;
    s_flag = kFlag + std::to_string(nMegabytes);
    s_args.assign(*pArgv, *pArgv + *pArgc);
    s_args.push_back(s_flag.data());
    s_args.push_back(nullptr);
    *pArgv = s_args.data();
    *pArgc += 1;
}
