// Zip archives from outside (content packs, downloaded user content): every entry opened and read
// to its end in pieces whose size the input chooses, then the directory enumerated.
// Seeds: written by LLVMFuzzerInitialize into an empty corpus folder given on the command line,
// or into the folder QEL_FUZZ_SEED_DIR names.

#include "ZipArchiveFuzzInput.h"
#include "ZipArchiveSeeds.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void IgnoreZipFuzzReport(const QelAssertReport&) {}

void WriteZipFuzzSeeds(const std::filesystem::path& folder)
{
    const std::vector<std::string> seeds = MakeZipFuzzSeeds(folder / ".scratch");
    std::error_code error;
    std::filesystem::remove_all(folder / ".scratch", error);
    for (size_t i = 0; i < seeds.size(); ++i)
        std::ofstream(folder / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelSetAssertSink(&IgnoreZipFuzzReport);
    if (const char* pszSeeds = std::getenv("QEL_FUZZ_SEED_DIR")) {
        std::filesystem::create_directories(pszSeeds);
        WriteZipFuzzSeeds(pszSeeds);
    }
    for (int i = 1; i < *pArgc; ++i) {
        std::error_code error;
        const std::filesystem::path folder((*pArgv)[i]);
        if ((*pArgv)[i][0] == '-' || !std::filesystem::is_directory(folder, error)) continue;
        bool bEmpty = true;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            bEmpty = bEmpty && entry.path().filename() == ".gitignore";
        if (bEmpty && !error) WriteZipFuzzSeeds(folder);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ReadZipArchiveFuzzInput(pData, nSize);
    // The manager goes with its last archive; the next input starts without one.
    Qelmo::Get()->RemoveInstance(CLSID_XZipManager);
    return 0;
}
