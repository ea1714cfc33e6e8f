/*
 * Bridges the save keys and the per-gamer store in SaveData, seeding a new gamer from the initial
 * save and passing MainData through for reading, copying and replacing.
 */
#include "Grubs/Users/SaveGame.h"

#include "Grubs/Users/SaveData.h"

#include "XBase/QelAssert.h"

namespace SaveGame {

using QelScript::Datum;

void AddGamer(const QelPlatform::Gamer& gamer)
{
    const QelPtr<Datum> InitSave = Datum::Load(kInitialSave);
    QELASSERT(InitSave != 0);
    // Runs before the null check, since the gamer is registered even when the initial save did not
    // load.
    SaveData::AddGamer(gamer);
    if (!InitSave) return;
    if (const Datum* pClip = InitSave->FindNext("ClipData")) SaveData::SetClipData(gamer, pClip);
    if (const Datum* pMain = InitSave->FindNext("MainData")) SaveData::SetMainData(gamer, pMain);
}

QelScript::Datum* GetMainData(const QelPlatform::Gamer& gamer)
{
    return SaveData::GetMainData(gamer);
}

// Edits to the clone stay invisible until SetMainData stores it.
QelPtr<QelScript::Datum> CloneMainData(const QelPlatform::Gamer& gamer)
{
    const Datum* pMain = SaveData::GetMainData(gamer);
    return pMain ? pMain->Clone() : QelPtr<Datum>();
}

void SetMainData(const QelPlatform::Gamer& gamer, const QelScript::Datum* pDatum)
{
    SaveData::SetMainData(gamer, pDatum);
}

}  // namespace SaveGame
