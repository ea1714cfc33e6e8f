#pragma once
// The world both director fuzz targets play in: the engine's task manager in a logical pass (the
// casting draws), a director, and eight actors of every type with places, look directions and
// teams, registered with it (they keep no log of their pokes).

#include "Grubs/Cameras/tests/DirectorActor.h"

#include "Grubs/Cameras/ActorState.h"
#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Game/Trackable.h"

#include "QelScript/Datum.h"

#include "app/TaskManager.h"

#include "XBase/QelPtr.h"

#include <memory>
#include <string>
#include <vector>

class DirectorFuzzWorld
{
public:
    DirectorFuzzWorld();
    ~DirectorFuzzWorld();

    // A library of scenes that use every pool rule, casting key and event kind the tests need.
    static const char* SampleLibrary();
    // Loads the text as the library (a text that does not load leaves none).
    void UseLibrary(const std::string& text);

    QelPtr<TaskManager> tasks;
    QelPtr<DirectorService> director;
    std::vector<std::unique_ptr<DirectorTest::TestActor>> actors;
};
