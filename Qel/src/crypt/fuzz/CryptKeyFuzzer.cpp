// Key blobs from outside (a peer's public key and key-exchange numbers, stored private keys):
// each reader on bytes it did not make, and what reads put through its operations.
// Seeds: written by LLVMFuzzerInitialize into an empty corpus folder given on the command line,
// or into the folder QEL_FUZZ_SEED_DIR names.

#include "CryptKeyFuzzInput.h"
#include "CryptKeySeeds.h"

#include "XBase/QelAssert.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void IgnoreCryptFuzzReport(const QelAssertReport&) {}

void WriteCryptKeyFuzzSeeds(const std::filesystem::path& folder)
{
    const std::vector<std::string> seeds = MakeCryptKeySeeds();
    for (size_t i = 0; i < seeds.size(); ++i)
        std::ofstream(folder / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
    XCryptNumber::FreeSpares();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelSetAssertSink(&IgnoreCryptFuzzReport);
    if (const char* pszSeeds = std::getenv("QEL_FUZZ_SEED_DIR")) {
        std::filesystem::create_directories(pszSeeds);
        WriteCryptKeyFuzzSeeds(pszSeeds);
    }
    for (int i = 1; i < *pArgc; ++i) {
        std::error_code error;
        const std::filesystem::path folder((*pArgv)[i]);
        if ((*pArgv)[i][0] == '-' || !std::filesystem::is_directory(folder, error)) continue;
        bool bEmpty = true;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            bEmpty = bEmpty && entry.path().filename() == ".gitignore";
        if (bEmpty && !error) WriteCryptKeyFuzzSeeds(folder);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    return ReadCryptKeyFuzzInput(pData, nSize);
}
