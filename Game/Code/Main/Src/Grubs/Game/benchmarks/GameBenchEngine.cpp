#include "Grubs/Game/benchmarks/GameBenchEngine.h"

#include "Grubs/Game/GameDrives.h"

#include "QelStartup/RegisterAllClasses.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelEngine.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

namespace {

// The search path of the game's drives over the host's files, made when the engine starts.
XMultiStorage& GameBenchDrives()
{
    static const QelPtr<XMultiStorage> s_pSearch = [] {
        RegisterAllUnits();
        RegisterAllClasses();
        QelEngineStart();
        QelPtr<XMultiStorage> pSearch = new XMultiStorage;
        pSearch->AddStorage(GetDefaultFileSystemStorage());
        pSearch->SetPrimaryStorage(GetDefaultFileSystemStorage());
        MountGameDrives(pSearch, SALVO_RUN_DIR);
        return pSearch;
    }();
    return *s_pSearch;
}

}  // namespace

GameBenchEngine::GameBenchEngine() : m_pPrevious(GetDefaultFileSystemStorage())
{
    SetDefaultStorage(static_cast<IXStorage*>(&GameBenchDrives()));
    // Once the program's classes are registered, a benchmark without a render set-up that looks
    // the resource manager up (a creature's meshes, a pick list's animation) makes one, never
    // initialised, which would stay registered ahead of the render set-up made here.
    if (IXUnknown* pMade = Qelmo::Get()->FindInstance(CLSID_XGraphicalResourceManager))
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, pMade);
}

GameBenchEngine::~GameBenchEngine()
{
    SetDefaultStorage(m_pPrevious);
}
