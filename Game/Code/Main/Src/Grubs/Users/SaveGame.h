#pragma once
// A gamer's save data as the save keys meet it: a new gamer starts from the initial save
// "scripts:/InitSave.txt", one entry holding "ClipData" and "MainData"; the keys read MainData,
// change a copy of it and put the copy back.

#include "QelPlatform/Gamer.h"
#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"

namespace SaveGame {

inline constexpr const char* kInitialSave = "scripts:/InitSave.txt";

// Registers the gamer with the initial save's ClipData and MainData. An initial save that cannot
// be read is reported ("InitSave != 0") and leaves the gamer with empty data.
void AddGamer(const QelPlatform::Gamer& gamer);
QelScript::Datum* GetMainData(const QelPlatform::Gamer& gamer);
// A deep copy of MainData, or null for an unregistered gamer.
QelPtr<QelScript::Datum> CloneMainData(const QelPlatform::Gamer& gamer);
void SetMainData(const QelPlatform::Gamer& gamer, const QelScript::Datum* pDatum);

}  // namespace SaveGame
