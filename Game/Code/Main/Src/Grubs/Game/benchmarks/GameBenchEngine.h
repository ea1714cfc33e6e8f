#pragma once
// The engine with the program's classes, started once for the whole benchmark run, and the game's
// drives on the staged run folder for the benchmarks that need the shipped classes and files.
// The drives are the default storage only while a GameBenchEngine lives: the benchmarks after it
// in the same process name their own "root:" and "audio:" folders, which the game's drives would
// otherwise answer from the run folder.

#include "XBase/IXStorage.h"
#include "XBase/QelPtr.h"

class GameBenchEngine
{
public:
    // Starts the engine on first use and installs the game's drives as the default storage.
    GameBenchEngine();
    // Puts back the default storage that was installed before.
    ~GameBenchEngine();
    GameBenchEngine(const GameBenchEngine&) = delete;
    GameBenchEngine& operator=(const GameBenchEngine&) = delete;

private:
    QelPtr<IXStorage> m_pPrevious;
};
