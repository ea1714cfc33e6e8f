#pragma once
// A real director for the tests of the game code that asks it for scenes: its library holds, for
// every category, one scene of the category's own name (and for "Victory" the dance "Jig" too),
// each with the director's track and a track of the request's lead, and both wait a long time, so
// a test reads the scenes a call started, and which actors they hold, from the director itself.

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Cameras/SceneLibrary.h"

#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"

#include <string>
#include <vector>

namespace GrubsTest {

class SceneRecorder
{
public:
    SceneRecorder()
    {
        QelScript::Datum::AddPoolRef();
        m_pDirector = new DirectorService();
        const std::string text = LibraryText();
        m_pDirector->LoadLibrary(QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "Scenes"));
    }
    ~SceneRecorder()
    {
        m_pDirector = nullptr;
        QelScript::Datum::ReleasePoolRef();
    }
    SceneRecorder(const SceneRecorder&) = delete;
    SceneRecorder& operator=(const SceneRecorder&) = delete;

    DirectorService* operator->() const { return m_pDirector; }

    // The names of the playing scenes in slot order.
    std::vector<std::string> Playing() const
    {
        std::vector<std::string> names;
        const SceneLibrary& library = m_pDirector->GetLibrary();
        for (uint32_t i = 0; i < DirectorService::kSlots; ++i) {
            const int32_t nScene = m_pDirector->GetSlot(i).m_nScene;
            if (library.IsPlayable(nScene)) names.push_back(library.GetScene(nScene).pEntry->GetName().CStr());
        }
        return names;
    }
    // The playing scenes, which are then stopped.
    std::vector<std::string> Take()
    {
        const std::vector<std::string> names = Playing();
        m_pDirector->StopAllSlots();
        return names;
    }

private:
    static std::string Scene(const std::string& name)
    {
        return name + " { TrackCount = 2; Track { Criteria { Director = true; } Event { Type = Recast; Time = 600000; } }"
                      " Track { Criteria { Lead = true; } Event { Type = Recast; Time = 600000; } } }\n";
    }
    static std::string LibraryText()
    {
        std::string categories, scenes;
        for (uint32_t i = 1; i < kSC_Count; ++i) {
            const std::string name = g_SceneCategories[i].pszName;
            categories += name + " { G { A = " + name + ";" + (name == "Victory" ? " B = Jig;" : "") + " } }\n";
            scenes += Scene(name);
        }
        scenes += Scene("Jig");
        return "Scenes { CategoryList {\n" + categories + "}\nSceneData {\n" + scenes + "} }\n";
    }

    QelPtr<DirectorService> m_pDirector;
};

}  // namespace GrubsTest
