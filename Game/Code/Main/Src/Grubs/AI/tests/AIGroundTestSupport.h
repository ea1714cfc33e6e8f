#pragma once
// The AI tests' world on the ground: the landscape manager's world of 512 x 128 in place of the
// empty landscape, solid below y 28 (pixel row 200 of 1024 x 256), the water far below, the four
// creatures in play where the test puts them. Its scores have no round statistics to weigh the
// teams by, which the utility score reports; the fixture's reports leave that one out.

#include "Grubs/AI/tests/AITestSupport.h"

#include "Grubs/AI/AIShotMan.h"
#include "Grubs/Landscape/LandscapeMan.h"

#include "Landscape/tests/LandscapeTestSupport.h"

#include <string>
#include <vector>

namespace AITest {

class AIGroundTest : public AIWorldTest
{
protected:
    void MakeGround(const XVector2f (&at)[4])
    {
        m_landscape.landscape.reset();
        QelPtr<IXUnknown> pObject = LandscapeMan::c_class.CreateInstance();
        land = static_cast<LandscapeMan*>(static_cast<IXSerializable*>(pObject.operator->()));
        land->Start();
        land->CreateLandscape(1024, 256);
        LandscapeTest::BuildPixels(land->GetLandscape().GetSpanArray(), 1024, 256, [](int, int row) { return row >= 200; });
        turn->SetWaterLevel(-1000.0f);
        for (uint32_t g = 0; g < 4; ++g) {
            grubMan->GetGrubByIndex(g)->SetInPlay(true, false);
            grubMan->GetGrubByIndex(g)->GetAvatar().SetPosition(at[g]);
        }
    }
    void TearDown() override
    {
        land = nullptr;
        AIWorldTest::TearDown();
    }

    AIShotMan& Shots() { return Processor().GetShotMan(); }

    std::vector<std::string> TakeChecks()
    {
        std::vector<std::string> checks = Checks();
        asserts.Clear();
        std::erase_if(checks, [](const std::string& c) { return c == "AINodeMan::ScoreUtility() - Team strength error!"; });
        return checks;
    }

    QelPtr<LandscapeMan> land;
};

}  // namespace AITest
