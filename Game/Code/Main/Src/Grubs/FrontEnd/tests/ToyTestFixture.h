#pragma once
// The toy tests' fixture: a task tree with a root, the game clock, the logical stream seeded, the
// logical pass's mode, check reports captured, and toy and mood groups written as text in the
// test (ToyEntry, MoodEntry) read into a fresh toy manager.

#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/ToyTestSupport.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/FrontEnd/FeBackground.h"
#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Gui/GuiText.h"

#include "app/TaskManager.h"

#include "XBase/RandomGenerator.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XMath/XMatrix43.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ToyTest {

using GrubsTest::CallLog;

// A vector as comparable components.
inline std::array<float, 3> V(const XVector3f& v)
{
    return {v.x, v.y, v.z};
}

// One toy definition of the toy data.
struct ToyDef
{
    std::string name;
    std::string type = "Mood";
    std::string background = "Menu";
    std::string tag = "";
    std::string table = "FeToy";
    std::string locator = "Node";
    bool movable = false;
    std::string position = "x = 1; y = 2; z = 3;";
    std::string mood = "Idle";
    std::string more = "";  // further blocks inside "Toy"
    std::string attachTo = "NOTHING";
};

inline std::string ToyEntry(const ToyDef& d)
{
    std::string text = d.name + " { Type = " + d.table + "; Toy { ToyType = " + d.type + "; Background = " +
                       d.background + ";";
    if (!d.tag.empty()) text += " Tag = " + d.tag + ";";
    text += " ToyPosition { AttachTo = " + d.attachTo + "; Locator = " + d.locator + "; Position { " + d.position +
            " } Scale { x = 1; y = 1; z = 1; } Movable = " + (d.movable ? "true" : "false") + "; }";
    if (d.type == "Cursor") {
        text += d.more;
    } else {
        text += " MoodInfo { DefaultMoodGID = " + d.mood + "; }" + d.more;
    }
    return text + " } }\n";
}

// A mood of start lines and actions; each action a weight and its lines ("Do = ..." or "Else = ...").
struct MoodDef
{
    std::string name;
    std::vector<std::string> start = {};
    std::vector<std::pair<uint32_t, std::vector<std::string>>> actions = {};
};

inline std::string MoodEntry(const MoodDef& d)
{
    std::string text = d.name + " { Type = Mood; Moods {";
    if (!d.start.empty()) {
        text += " StartAction {";
        for (const std::string& line : d.start) text += " " + line + ";";
        text += " }";
    }
    for (const auto& [weight, lines] : d.actions) {
        text += " Action { PlayChance = " + std::to_string(weight) + ";";
        for (const std::string& line : lines) text += " " + line + ";";
        text += " }";
    }
    return text + " } }\n";
}

class ToyFixture : public GrubsTest::TaskTreeTest
{
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        root = new TaskObject();
        taskMan->SetRoot(root);
        taskMan->SetTime(10000);
        taskManager = new TaskManager();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        taskManager->SeedLogicalRandom(1234);
        Property::g_Mode = Property::kMode_Logical;
        FeTransitionReset();
        FeBackground::GetPlacement() = FeBackground::Placement();
    }
    void TearDown() override
    {
        scope.reset();
        if (grm) {
            FeBackground::ClearScene();
            Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
            grm = nullptr;
        }
        FeTransitionReset();
        taskManager = nullptr;
        root = nullptr;
        TaskTreeTest::TearDown();
    }

    // The groups read and the manager made in the mode.
    void Make(const std::string& toys, const std::string& moods = "",
              GrubsTest::ToyScope::Mode eMode = GrubsTest::ToyScope::kFrontEnd, const char* pszBackground = nullptr,
              bool bLogging = false)
    {
        scope.reset();
        scope = std::make_unique<GrubsTest::ToyScope>("Groups {\n" + toys + moods + "}", eMode, pszBackground, bLogging);
        Property::g_Mode = Property::kMode_Logical;
    }
    ToyMan& Toys() const { return *ToyMan::GetInstance(); }
    template <class T = ToyBase>
    T* Find(const char* pszName) const
    {
        return scope->Find<T>(pszName);
    }

    // One logical update of every toy in the tree's order, at the game clock moved on by a frame.
    void Frame()
    {
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        for (uint32_t i = 0; i < ToyMan::kMaxToys; ++i) {
            ToyBase* pToy = Toys().GetToy(i);
            if (pToy && !pToy->IsDisabled()) pToy->LogicalUpdate(taskMan->GetGameClock());
        }
        Toys().LogicalUpdate(taskMan->GetGameClock());
    }

    // The front-end background's scene, with nodes at the positions; answers the scene.
    GrubsTest::FakeMeshInstance& MakeScene(const std::vector<std::pair<std::string, XVector3f>>& nodes)
    {
        grm = new GrubsTest::FakeGraphicalResourceManager;
        grm->resources["ToyScene"] = {};
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
        Gui::Text name;
        name.FromString("ToyScene");
        FeBackground::Set(name, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, FeBackground::kNoGuiUser);
        GrubsTest::FakeMeshInstance& scene = *grm->made.back();
        for (const auto& [node, at] : nodes) MoveNode(scene, node, at);
        reports.Clear();
        return scene;
    }
    static void MoveNode(GrubsTest::FakeMeshInstance& scene, const std::string& node, const XVector3f& at)
    {
        XMatrix43f m{};
        m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
        m.SetTranslation(at.x, at.y, at.z);
        scene.nodes[node] = m;
    }

    std::vector<std::string> Conditions() const
    {
        std::vector<std::string> out;
        for (const auto& e : reports.Entries()) out.push_back(e.condition);
        return out;
    }
    std::vector<std::string> TakeConditions()
    {
        std::vector<std::string> out = Conditions();
        reports.Clear();
        return out;
    }

    QelAssertCapture reports;
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm;
    QelPtr<TaskObject> root;
    QelPtr<TaskManager> taskManager;
    std::unique_ptr<GrubsTest::ToyScope> scope;
};

}  // namespace ToyTest
