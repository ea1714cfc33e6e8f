#pragma once
// The save data of every gamer the save game manager knows, kept in memory as configuration trees,
// and its file form, the MainFile text.
//
// Each registered gamer has a "Gamer" node below Root.VersionName.GamerList with three children:
// "ClipData" (kept with the gamer, never written), "MainData" (the save data proper, read and
// written through the save keys) and "SlotList" ("Slot" entries, carried through the file
// unchanged). MainData is never changed in place: writers copy it, change the copy and put the
// copy back with SetMainData, so a node a caller still holds keeps what it had.
//
// The MainFile text is the datum text form of a node "MainFile" holding "VersionName" (the
// current version as a string), the gamer's MainData and its SlotList:
//     MainFile =
//     {
//         VersionName = "virelanquoise";
//         MainData = ...
//         SlotList;
//     }
// with CR LF lines. A text of another top name, another version, or without one of the three
// children is refused with E_FAIL and the gamer's data stays as it was.
//
// State is file-level: Initialise builds it (a second call starts again), Shutdown releases it.
// Gamers are named by their gamer code; an unregistered gamer answers null, 0, -1, false or
// E_FAIL as each operation says. Game thread only.

#include "Grubs/Users/Sibling.h"

#include "QelPlatform/Gamer.h"
#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <vector>

namespace SaveData {

// The version name every save is written with, and the only one read while no upgrade is
// registered.
inline constexpr const char* kVersionName = "virelanquoise";

// Brings one section of an older save up to the next version: section 2 is MainData, 3 one
// "Slot" entry. A negative result refuses the file.
inline constexpr uint32_t kSection_MainData = 2;
inline constexpr uint32_t kSection_Slot = 3;
using UpgradeFunction = HRESULT (*)(uint32_t uSection, QelScript::Datum* pDatum);

void Initialise();
void Shutdown();

// Appends a gamer with empty ClipData, MainData and SlotList; a gamer already present is reported
// ("Gamer already in SaveData tree") and keeps its data.
void AddGamer(const QelPlatform::Gamer& gamer);
void RemoveGamer(const QelPlatform::Gamer& gamer);

QelScript::Datum* GetMainData(const QelPlatform::Gamer& gamer);
// Puts a deep copy of the datum, named "MainData", in the place of the gamer's MainData.
void SetMainData(const QelPlatform::Gamer& gamer, const QelScript::Datum* pDatum);
QelScript::Datum* GetClipData(const QelPlatform::Gamer& gamer);
void SetClipData(const QelPlatform::Gamer& gamer, const QelScript::Datum* pDatum);

// Appends a "Slot" entry with the value; its index, or -1 for an unregistered gamer.
int32_t AddSlot(const QelPlatform::Gamer& gamer, const char* pszValue);
// Puts a deep copy of the datum in the place of slot i; out of range is reported and changes
// nothing.
void SetSlot(const QelPlatform::Gamer& gamer, uint32_t uIndex, const QelScript::Datum* pDatum);

// True while the gamer's data differs from what was last loaded or written, and for a gamer whose
// data was never marked saved.
bool IsMainDataDirty(const QelPlatform::Gamer& gamer);
// Records the data as written or read (bReal), or forces the next write (!bReal).
void MarkMainDataSaved(const QelPlatform::Gamer& gamer, bool bReal);

// The MainFile text of the gamer; E_FAIL (and nothing) for an unregistered gamer.
HRESULT SerialiseMainFile(const QelPlatform::Gamer& gamer, std::vector<uint8_t>& bytes);
// Reads a MainFile text into the gamer's MainData and SlotList and marks it saved. A refused text
// changes nothing.
HRESULT LoadMainFile(const uint8_t* pBytes, uint32_t uCount, const QelPlatform::Gamer& gamer);

// The profile named by MainData's "DefaultSibling"; index -1 when it has none.
Sibling GetDefaultSibling(const QelPlatform::Gamer& gamer);
// The profile of entry i of MainData's "SiblingList" (its "SiblingCode"); invalid when the list
// or the code is missing, reported ("Index < GetCount()") out of range.
Sibling GetSibling(const QelPlatform::Gamer& gamer, uint32_t uIndex);
// The number of "SiblingList" entries; a save without the list is reported and answers 0.
uint32_t GetSiblingCount(const QelPlatform::Gamer& gamer);

// Registers a step from one version to another. No two steps share a source, and none starts at
// the current version.
void RegisterUpgrade(const char* pszSourceVersion, const char* pszTargetVersion, UpgradeFunction pfnUpgrade);

}  // namespace SaveData
