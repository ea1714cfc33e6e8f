#pragma once
// The director tests' world: the engine's task manager in a logical pass (the casting draws), a
// director with a library the test writes, and actors that keep an actor record, a place, a look
// direction and a trigger radius, and log every poke they take.

#include "DirectorActor.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Game/Trackable.h"

#include "QelScript/Datum.h"

#include "app/TaskManager.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DirectorTest {

class DirectorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QelScript::Datum::AddPoolRef();
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        tasks->SeedLogicalRandom(1234);
        director = new DirectorService();
    }

    void TearDown() override
    {
        director = nullptr;
        actors.clear();
        tasks = nullptr;
        QelScript::Datum::ReleasePoolRef();
    }

    // The library from its text (the text of one wrapping entry).
    HRESULT UseLibrary(const std::string& text)
    {
        const QelPtr<QelScript::Datum> pTree =
            QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "SceneLibrary.txt");
        return director->LoadLibrary(pTree);
    }

    // A new registered actor.
    TestActor& Add(uint32_t uType, XVector3f where = {0.0f, 0.0f, 0.0f})
    {
        actors.push_back(std::make_unique<TestActor>(uType, where));
        director->AddActor(actors.back()->GetHandle());
        return *actors.back();
    }

    void Update(uint32_t uTimes = 1)
    {
        for (uint32_t i = 0; i < uTimes; ++i) director->LogicalUpdate(0);
    }

    bool IsFree(int32_t nSlot) const { return director->GetSlot(static_cast<uint32_t>(nSlot)).m_nScene < 0; }

    TrackableHandle CastOf(int32_t nSlot, uint32_t uTrack) const
    {
        return director->GetSlot(static_cast<uint32_t>(nSlot)).m_Cast.m_Entries[uTrack];
    }

    QelPtr<TaskManager> tasks;
    QelPtr<DirectorService> director;
    std::vector<std::unique_ptr<TestActor>> actors;
};

// A library text: the categories' lines and the scenes' lines inside the wrapping entry.
inline std::string Library(const std::string& categories, const std::string& scenes)
{
    return "SceneLibrary {\n CategoryList {\n" + categories + "\n }\n SceneData {\n" + scenes + "\n }\n}\n";
}

}  // namespace DirectorTest
