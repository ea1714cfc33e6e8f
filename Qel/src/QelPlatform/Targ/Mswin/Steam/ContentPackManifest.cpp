/*
 * Lists the sub-folders of a folder as content packs and marks a pack valid when its manifest
 * starts with the expected line. Directory errors come back as error codes: a failed open lists
 * nothing, and a failed step ends the list with the packs found so far.
 */
#include "QelPlatform/Targ/Mswin/Steam/ContentPackManifest.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace QelPlatform {

std::vector<ContentPack> ListContentPackFolders(const std::string& folder)
{
    std::vector<ContentPack> packs;
    if (folder.empty()) return packs;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (const std::filesystem::directory_iterator end; !error && entries != end; entries.increment(error)) {
        // Links are not followed: a pack is a folder of its own.
        std::error_code statusError;
        if (!std::filesystem::is_directory(entries->symlink_status(statusError)) || statusError) continue;
        std::string name = entries->path().filename().string();
        if (name.empty() || name.find('.') != std::string::npos) continue;
        ContentPack pack;
        pack.path = folder + name;
        pack.name = std::move(name);
        packs.push_back(std::move(pack));
    }
    // Directory order is unspecified, so the sort gives callers a stable order.
    std::sort(packs.begin(), packs.end(), [](const ContentPack& a, const ContentPack& b) { return a.name < b.name; });
    for (ContentPack& pack : packs) pack.bValid = HasPackManifest(pack.path);
    return packs;
}

bool HasPackManifest(const std::string& packFolder)
{
    const std::filesystem::path manifest = std::filesystem::path(packFolder) / kPackManifestName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(manifest, error)) || error) return false;
    std::ifstream file(manifest, std::ios::binary);
    constexpr size_t nLine = sizeof(kPackManifestFirstLine) - 1;
    // One byte beyond the 16 of the line is read to see what follows it: "QelContentPack 1" before
    // a line break or the file's end passes, "QelContentPack 12" does not.
    char acStart[nLine + 1] = {};
    file.read(acStart, sizeof(acStart));
    const size_t nRead = static_cast<size_t>(file.gcount());
    if (nRead < nLine || std::memcmp(acStart, kPackManifestFirstLine, nLine) != 0) return false;
    return nRead == nLine || acStart[nLine] == '\n' || acStart[nLine] == '\r';
}

}  // namespace QelPlatform
