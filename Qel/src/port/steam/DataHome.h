#pragma once
// Where the Steam stand-in keeps a player's files: the program's data home, one folder per
// persona id inside it, and the remote storage in "remote" there:
//
//   <data home>/<persona id>/remote/
//   <data home>/<persona id>/stats/
//
// The data home is, first that is set: the folder the program was told ("-datahome <folder>",
// SetDataHome), the environment's SALVO_DATA_HOME, $XDG_DATA_HOME/salvo (only when absolute, as
// the XDG rule asks), and ~/.local/share/salvo. Tests and the match harness set a fresh folder,
// so that nothing they run writes into a user's own.

#include <cstdint>
#include <string>

namespace port::steam {

// The rule over its inputs; a null or empty input is not set.
std::string DataHomeOf(const char* pszOption, const char* pszSalvoHome, const char* pszXdgDataHome,
                       const char* pszUserHome);
// The rule over this process.
std::string GetDataHome();
// The program's option; the empty text clears it.
void SetDataHome(const std::string& folder);

std::string RemoteStorageFolderOf(const std::string& dataHome, uint64_t uSteamId);
// The achievements and leaderboards: "<data home>/<persona id>/stats".
std::string StatsFolderOf(const std::string& dataHome, uint64_t uSteamId);

}  // namespace port::steam
