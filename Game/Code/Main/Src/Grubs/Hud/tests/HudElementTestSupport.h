#pragma once
// The HUD elements' world: the creature tests' world (a match of two teams, the turn statistics,
// the game clock, physics over an empty landscape) with the round statistics, a tracker, a view
// of 800 x 400 pixels (0.6 HUD units a pixel) through a camera whose height a test sets, and a
// graphical resource manager that makes every mesh and the font the elements ask for, each mesh
// with the clips and material parameters its element uses. Elements are made and initialised as
// the manager makes them; settings come from a text of the test.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Cameras/ScreenProjection.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Hud/HudGrubPositions.h"

#include "QelScript/Datum.h"

#include <memory>
#include <optional>
#include <string>

namespace HudTest {

using GrubsTest::FakeMeshInstance;
using GrubsTest::FakeTextInstance;
using GrubsTest::FakeUniform;

class HudElementTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        UseMesh();
        GrubsTest::AddHudResources(*grm);
        MatchSpec::SetNumGrubs(0, 2);
        for (uint32_t t = 0; t < 2; ++t) {
            MatchSpec::SetName(t, ("Team" + std::to_string(t)).c_str());
            MatchSpec::SetColourIndex(t, t == 0 ? 3 : 1);
            MatchSpec::SetIsShownInHud(t, true);
            for (uint32_t u = 0; u < 2; ++u) MatchSpec::SetGrubClass(t, u, "Grub");
        }
        round = new BaseRoundStats();
        SetTurnGrub(0);
        turn->SetCurrentTeam(0);
        tracker = GrubTracker::Create();
        tracker->Start();
        view = GrubsTest::MakeViewCamera({0, 0, 300}, {0, 0, 0}, {-100, 100, -50, 50, 1, 1000, true});
        app.emplace(view, 800, 400);
        asserts.Clear();
    }

    void TearDown() override
    {
        app.reset();
        view = nullptr;
        round = nullptr;
        GrubWorldTest::TearDown();
    }

    // Creature n (team n / 2) at (x, y), in play, with its health in the round statistics.
    Grub& AddGrub(int32_t n, float x, float y, int32_t nHealth = 100)
    {
        Grub& grub = MakeGrub(n, ("Grub" + std::to_string(n)).c_str());
        grub.SetPosition(false, x, y);
        grub.SetInPlay(true, true);
        tracker->AddGrub(&grub);
        SetHealth(n, nHealth);
        return grub;
    }

    // Creature n's health, in the creature and in the round statistics with its team's total and
    // full total (the largest the team has held).
    void SetHealth(int32_t n, int32_t nHealth)
    {
        if (static_cast<size_t>(n) < grubs.size()) grubs[n]->SetHealth(nHealth);
        const auto uTeam = static_cast<uint32_t>(n / 2);
        round->SetGrubValue(uTeam, static_cast<uint32_t>(n % 2), nHealth);
        const uint32_t uTotal = static_cast<uint32_t>(std::max(round->GetGrubValue(uTeam, 0), 0) +
                                                      std::max(round->GetGrubValue(uTeam, 1), 0));
        round->SetTeamHealth(uTeam, uTotal);
        if (uTotal > round->GetReserved(uTeam)) round->SetReserved(uTeam, uTotal);
    }

    void SetCameraHeight(float z) { view->SetPosition(0.0f, 0.0f, z); }

    // Settings from the text of a HUD entry's body.
    static QelPtr<QelScript::Datum> Settings(const std::string& body)
    {
        const std::string text = "HUD {\n" + body + "\n}\n";
        return QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "HUD.txt");
    }

    // The element made and initialised as the manager does it, with the settings.
    template <class T, class... Args>
    std::unique_ptr<T> Make(const std::string& settings, Args&... args)
    {
        auto pElement = std::make_unique<T>(args...);
        pElement->Initialise();
        const QelPtr<QelScript::Datum> pSettings = Settings(settings);
        EXPECT_TRUE(pSettings);
        if (pSettings) pElement->LoadSettings(*pSettings);
        return pElement;
    }

    // Frames of the element: Show or Hide with argument 1, then its graphical update.
    template <class T>
    void Frames(T& element, int32_t nFrames, bool bShown = true)
    {
        for (int32_t i = 0; i < nFrames; ++i) {
            positions.Refresh();
            if (bShown) element.Show(1);
            else element.Hide(1);
            element.GraphicalUpdate(0);
        }
    }

    static FakeMeshInstance* Fake(IXMeshInstance* pMesh) { return static_cast<FakeMeshInstance*>(pMesh); }
    static FakeTextInstance* Fake(IXTextInstance* pText) { return static_cast<FakeTextInstance*>(pText); }
    // The value last given to the mesh's "Node.Parameter" float; NaN when never set.
    static float Parameter(IXMeshInstance* pMesh, const char* pszName)
    {
        const auto& uniforms = Fake(pMesh)->floatUniforms;
        const auto it = uniforms.find(pszName);
        return it == uniforms.end() || it->second->values.empty() ? std::nanf("") : it->second->values.back();
    }
    // The HUD position of a world point through the view.
    static XVector2f Hud(float x, float y)
    {
        XVector3f screen{};
        ScreenProjection::Project2D({x, y}, screen);
        return {screen.x * 0.6f, screen.y * 0.6f};
    }

    QelPtr<BaseRoundStats> round;
    QelPtr<XCamera> view;
    std::optional<GrubsTest::CameraViewApp> app;
    HudGrubPositions positions;
};

}  // namespace HudTest
