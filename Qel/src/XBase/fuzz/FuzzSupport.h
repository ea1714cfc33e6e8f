#pragma once
// Helpers for the libFuzzer programs of every library (fuzz/<Name>Fuzzer.cpp).

#include "XBase/QelAssert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

// Hostile input fails checks by the thousand; their reports would bury the fuzzer's own output.
// Lays the input over a saved block: its first four bytes pick where (modulo the block's size),
// the rest overwrite from there on, wrapping at the end. State fuzzers start from a block the
// classes wrote, so that most of what they restore is well formed.
inline void QelFuzzOverlay(std::vector<uint8_t>& block, const uint8_t* pData, size_t nSize)
{
    if (block.empty() || nSize < 4) return;
    uint32_t uAt = 0;
    std::memcpy(&uAt, pData, 4);
    uAt %= static_cast<uint32_t>(block.size());
    for (size_t i = 4; i < nSize; ++i) block[(uAt + i - 4) % block.size()] = pData[i];
}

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

// The process's resident megabytes as it is now: the program, its libraries and what the
// sanitizers have already touched of their tables.
inline int QelFuzzResidentMegabytes()
{
    long nPages = 0;
    long nResident = 0;
    std::ifstream("/proc/self/statm") >> nPages >> nResident;
    return static_cast<int>(nResident * ::sysconf(_SC_PAGESIZE) / (1024 * 1024));
}

// libFuzzer reads its flags after LLVMFuzzerInitialize: a target whose memory must stay bounded
// by its input lowers the limits there, unless the command line sets them. A single allocation
// may take at most nMegabytes (-malloc_limit_mb). The resident limit (-rss_limit_mb) is higher
// by what the process holds before its first input, by libFuzzer's own tables (made after this
// call) and by the address sanitizer's quarantine: freed blocks stay resident there, up to 256 MB
// of them by default, and each keeps its header, its redzone and its shadow, so that a quarantine
// of a parser's small blocks holds about twice its bytes (a page decoder's settled at 520 MB).
// A limit without these trips on memory the target already gave back.
inline int QelFuzzResidentLimitMegabytes(int nMegabytes)
{
    constexpr int kQuarantineMegabytes = 256;
    constexpr int kFuzzerTablesMegabytes = 64;
    return QelFuzzResidentMegabytes() + nMegabytes + 2 * kQuarantineMegabytes + kFuzzerTablesMegabytes;
}

inline void QelFuzzLimitMemory(int* pArgc, char*** pArgv, int nMegabytes)
{
    static const char kMallocFlag[] = "-malloc_limit_mb=";
    static const char kRssFlag[] = "-rss_limit_mb=";
    for (int i = 1; i < *pArgc; ++i)
        if (std::strncmp((*pArgv)[i], kMallocFlag, sizeof kMallocFlag - 1) == 0 ||
            std::strncmp((*pArgv)[i], kRssFlag, sizeof kRssFlag - 1) == 0)
            return;
    static std::string s_mallocFlag;
    static std::string s_rssFlag;
    static std::vector<char*> s_args;
    s_mallocFlag = kMallocFlag + std::to_string(nMegabytes);
    s_rssFlag = kRssFlag + std::to_string(QelFuzzResidentLimitMegabytes(nMegabytes));
    s_args.assign(*pArgv, *pArgv + *pArgc);
    s_args.push_back(s_mallocFlag.data());
    s_args.push_back(s_rssFlag.data());
    s_args.push_back(nullptr);
    *pArgv = s_args.data();
    *pArgc += 2;
}

// A folder of the target's own under the temporary folder, for files its inputs read or write;
// it goes with everything in it when the fuzzer exits (a crash leaves it for the report).
// Call once, from LLVMFuzzerInitialize or the first input.
inline const std::filesystem::path& QelFuzzScratchFolder(const char* pszTarget)
{
    static std::filesystem::path s_folder;
    s_folder = std::filesystem::temp_directory_path() / (std::string(pszTarget) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(s_folder);
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(s_folder, error);
    });
    return s_folder;
}
