// A remote-storage file as a user may leave it on disk: the stand-in either answers a payload
// whose stored length and check match the bytes, or refuses the file; it never reads past them.
// Seeds: files written by the stand-in's own writer (empty, short, and a save-sized payload).

#include "port/steam/LocalRemoteStorage.h"
#include "port/steam/RemoteFile.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path& FuzzFolder()
{
    static const std::filesystem::path& s_folder = QelFuzzScratchFolder("RemoteFileFuzzer");
    return s_folder;
}

void WriteRemoteFileSeed(const char* pszName, const std::string& payload)
{
    const std::vector<uint8_t> stored =
        port::steam::EncodeRemoteFile({reinterpret_cast<const uint8_t*>(payload.data()), payload.size()});
    QelFuzzWriteSeed(pszName, std::string(stored.begin(), stored.end()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    FuzzFolder();
    if (!QelFuzzSeedsWanted()) return 0;
    WriteRemoteFileSeed("empty", "");
    WriteRemoteFileSeed("version", std::string("\x0A\0\0\0", 4));
    WriteRemoteFileSeed("save", std::string(4096, 'S'));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::ofstream(FuzzFolder() / "MainData.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    port::steam::LocalRemoteStorage storage(FuzzFolder().string());
    const auto contents = storage.Read("MainData.dat");
    if (contents.eState == port::steam::LocalRemoteStorage::State::kGood) {
        const std::vector<uint8_t> again = port::steam::EncodeRemoteFile(contents.payload);
        QelFuzzRequire(again == std::vector<uint8_t>(pData, pData + nSize), "a good file is its payload and trailer");
    } else {
        QelFuzzRequire(contents.eState == port::steam::LocalRemoteStorage::State::kDamaged, "a stored file is never missing");
        QelFuzzRequire(contents.payload.empty(), "a refused file answers no bytes");
    }
    return 0;
}
