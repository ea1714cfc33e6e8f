#pragma once
// The files of the equipment and standalone payload data: "scripts:/scripts/equip/<name>.txt",
// each merged over "scripts:/scripts/equip/defaults.txt". The equipment data (EquipData) and the
// standalone payload data (PayloadData) load through these. File names come from the game's own
// tables, never from the data.

#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"

// The defaults tree, or null after reporting "pDefaults != 0".
QelPtr<QelScript::Datum> LoadEquipDefaults();

// The tree of the named file, renamed to the name and merged over the defaults (when there are
// some); null after reporting the condition given when the file is missing or does not read.
QelPtr<QelScript::Datum> LoadEquipTree(const char* pszName, QelScript::Datum* pDefaults, const char* pszMissing);
