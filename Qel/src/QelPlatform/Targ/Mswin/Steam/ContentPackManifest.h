#pragma once
// Content packs: the folders the system part lists (SystemSteam.h) and the manifest that makes
// one valid. The manifest is the file "PackManifest.txt" in the pack's folder, a text whose first
// line is "QelContentPack 1" (content/README.md describes it); the rest belongs to the code that
// mounts packs.

#include <string>
#include <vector>

namespace QelPlatform {

inline constexpr const char kPackManifestName[] = "PackManifest.txt";
inline constexpr const char kPackManifestFirstLine[] = "QelContentPack 1";

struct ContentPack
{
    // The folder's name, and the folder's path (the listed folder followed by the name).
    std::string name;
    std::string path;
    bool bValid = false;
};

// The sub-folders of the folder (a path ending in "/") whose names hold no dot, sorted by name:
// plain files, links and unreadable entries are left out. A missing folder lists none.
std::vector<ContentPack> ListContentPackFolders(const std::string& folder);

// True when the folder holds a regular manifest file that starts with the manifest's first line
// (ended by a line break or the end of the file).
bool HasPackManifest(const std::string& packFolder);

}  // namespace QelPlatform
