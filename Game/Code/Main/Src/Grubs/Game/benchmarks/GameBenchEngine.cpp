#include "Grubs/Game/benchmarks/GameBenchEngine.h"

#include "Grubs/Game/GameDrives.h"

#include "QelStartup/RegisterAllClasses.h"

#include "XBase/QelEngine.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

void StartGameBenchEngine()
{
    static const bool s_bStarted = [] {
        RegisterAllUnits();
        RegisterAllClasses();
        QelEngineStart();
        static QelPtr<XMultiStorage> s_pSearch = new XMultiStorage;
        s_pSearch->AddStorage(GetDefaultFileSystemStorage());
        s_pSearch->SetPrimaryStorage(GetDefaultFileSystemStorage());
        MountGameDrives(s_pSearch, SALVO_RUN_DIR);
        SetDefaultStorage(static_cast<IXStorage*>(s_pSearch));
        return true;
    }();
    (void)s_bStarted;
}
