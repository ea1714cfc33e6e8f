// Reads progress-lock data as content packs bring it: a group file filed by the resource-group
// manager, a tracker built over it for a gamer with an empty save, every criterion asked, forced
// and unlocked. No input may crash or recurse without end, and only named criteria are written.
// Seeds: the shipped ProgressLocks.txt (make-seeds) and corpus/ProgressLocksFuzzer.

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Users/ProgressTrackerImpl.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGame.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    using QelScript::Datum;
    static const bool s_bReady = [] {
        QelFuzzSilenceChecks();
        Datum::AddPoolRef();  // held for the whole run
        return true;
    }();
    (void)s_bReady;
    static const QelPlatform::Gamer s_gamer = QelPlatform::MakeTestGamer(0x5A5A5A5A00000003ull);
    if (nSize > (1u << 20)) return 0;

    const QelPtr<Datum> pFile = Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(nSize), "fuzz");
    if (!pFile) return 0;
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->AddGroups(pFile);
    SaveData::Initialise();
    SaveData::AddGamer(s_gamer);
    const char kMain[] = "MainData { ProgressLocks; }";
    SaveData::SetMainData(s_gamer, Datum::Parse(kMain, sizeof kMain - 1, "fuzz"));
    ProgressTracking::Initialise();

    const QelPtr<ProgressTracking::ProgressTracker> pTracker = ProgressTracking::GetTracker(s_gamer);
    const ProgressTracking::CriteriaId uNamed = ProgressTracking::GetNextFreeIndex();
    for (ProgressTracking::CriteriaId id = 0; id < uNamed; ++id) {
        pTracker->IsComplete(id);
        pTracker->IsSeekingAttention(id);
    }
    for (ProgressTracking::CriteriaId id = 0; id < uNamed; ++id) pTracker->ForceComplete(id);
    pTracker->UnlockAll();
    const Datum* pLocks = SaveGame::GetMainData(s_gamer)->FindNext("ProgressLocks");
    for (uint32_t i = 0; i < pLocks->GetCount(); ++i)
        QelFuzzRequire(!pLocks->GetAt(i)->GetName().IsEmpty(), "only named criteria are written");

    ProgressTracking::Shutdown();
    SaveData::Shutdown();
    QelScript::ClearFailures();
    return 0;
}
