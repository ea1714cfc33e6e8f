#pragma once
// The world of the HUD's text elements (subtitles and speech bubbles): a graphical resource
// manager that makes the font and the bubble mesh with its clips, an application of 800 x 450
// pixels (a HUD of 480 x 270), a game clock, a match of two teams with the turn on team 0, and the
// local users with their saves, so that a test can switch a team's profile option off.

#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Datum.h"

#include <optional>
#include <string>

namespace HudTest {

class HudTextTest : public GrubsTest::MatchSetupTest
{
protected:
    HudTextTest()
    {
        taskMan = new TaskMan();
        grm = Provide(CLSID_XGraphicalResourceManager, new GrubsTest::FakeGraphicalResourceManager);
        grm->fonts.insert("Font");
        grm->resources["HUDSpeechBubble"] = {{"Width", 1.0f},      {"Height", 1.0f}, {"ArrowRotate", 1.0f},
                                             {"ArrowScale", 1.0f}, {"ArrowSidePosition", 1.0f},
                                             {"ArrowOnOff", 1.0f}, {"On", 0.25f},     {"Off", 0.25f},
                                             {"Idle", 1.0f}};
        view = GrubsTest::MakeViewCamera({0, 0, 300}, {0, 0, 0}, {-100, 100, -50, 50, 1, 1000, true});
        app.emplace(view, 800, 450);
        MatchSpec::SetNumTeams(2);
        turn = new BaseTurnStats();
        turn->SetCurrentTeam(0);
        gamer = QelPlatform::Gamer(QelPlatform::MakeTestGamer(7));
        saves.AddGamer(gamer);
        const uint32_t uPeep = UserMan::CreateGamerPeep(Sibling(gamer, 0));
        UserMan::SetTeam(uPeep, 0);
        asserts.Clear();
    }
    ~HudTextTest() override
    {
        turn = nullptr;
        MatchSpec::SetNumTeams(0);
        app.reset();
        taskMan = nullptr;
    }

    void SetClock(uint32_t uTime) { taskMan->SetTime(uTime); }

    // Settings from the text of a HUD entry's body.
    static QelPtr<QelScript::Datum> Settings(const std::string& body)
    {
        const std::string text = "HUD {\n" + body + "\n}\n";
        return QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "HUD.txt");
    }

    GrubsTest::LocalUsers users;
    QelPtr<TaskMan> taskMan;
    GrubsTest::FakeGraphicalResourceManager* grm = nullptr;
    GrubsTest::TestSaves saves;
    QelPtr<XCamera> view;
    std::optional<GrubsTest::CameraViewApp> app;
    QelPtr<BaseTurnStats> turn;
    QelPlatform::Gamer gamer;
};

}  // namespace HudTest
