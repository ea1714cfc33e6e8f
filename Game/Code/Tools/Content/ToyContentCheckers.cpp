#include "Content/ToyContentCheckers.h"

#include "Content/BundleContent.h"

#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/FrontEnd/ToyMoody.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ResourceGroupRecords.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "XMath/XMatrix43.h"
#include "app/IXResourceManagers.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

using QelScript::Datum;

// The themes' toy files the content ships (the boot's list also names files of themes that are
// not made; a missing file would be a failure of its own here).
constexpr const char* kThemeToyFiles[] = {"OrchardToys.txt"};

bool IsMoodyType(const char* pszType)
{
    return std::strcmp(pszType, "Cursor") != 0 && std::strcmp(pszType, "Locator") != 0;
}

bool MoodExists(const char* pszMood)
{
    uint32_t uCount = 0;
    return pszMood && pszMood[0] && XSUCCEEDED(ResourceGroupMan::GetMoodActionCountByName(pszMood, uCount));
}

void CheckToyTable(uint32_t uTable, const char* pszName)
{
    ResourceGroupMan::SetToyGroup(uTable);
    for (uint32_t i = 0; i < ResourceGroupMan::GetToyCount(); ++i) {
        const char* pszGID = "";
        const char* pszType = "";
        ResourceGroupMan::GetToyName(i, pszGID);
        ResourceGroupMan::GetToyType(i, pszType);
        ToyInfo info{};
        if (XFAILED(ToyMan::ReadToyDefinition(i, info))) {
            QelScript::ReportFailure("ContentCheck::Toys : *** FAILURE ***\n\t...the toy '%s' of '%s' does not read as a "
                                     "'%s'\n",
                                     pszGID ? pszGID : "", pszName, pszType ? pszType : "");
            continue;
        }
        GrubClassInfo grubClass;
        if (pszType && std::strcmp(pszType, "Grub") == 0 &&
            XFAILED(ResourceGroupMan::ReadGrubClassByName(info.GrubGID ? info.GrubGID : "", grubClass)))
            QelScript::ReportFailure("ContentCheck::Toys : *** FAILURE ***\n\t...the creature toy '%s' of '%s' is of the "
                                     "class '%s', which GrubClasses.txt does not have\n",
                                     pszGID, pszName, info.GrubGID ? info.GrubGID : "");
        if (pszType && IsMoodyType(pszType) && !MoodExists(info.Mood.DefaultMoodGID))
            QelScript::ReportFailure("ContentCheck::Toys : *** FAILURE ***\n\t...the toy '%s' of '%s' starts in the mood "
                                     "'%s', which Moods.txt does not have\n",
                                     pszGID, pszName, info.Mood.DefaultMoodGID ? info.Mood.DefaultMoodGID : "");
    }
}

// Every name a toy answers to, over both tables of the loaded toy files.
std::set<std::string> ToyNames()
{
    std::set<std::string> names;
    for (uint32_t uTable : {static_cast<uint32_t>(kResourceType_FeToys), static_cast<uint32_t>(kResourceType_GameToys)}) {
        ResourceGroupMan::SetToyGroup(uTable);
        for (uint32_t i = 0; i < ResourceGroupMan::GetToyCount(); ++i) {
            ToyInfo info{};
            if (XFAILED(ResourceGroupMan::ReadToyBase(i, info))) continue;
            for (const char* pszName : {info.GroupName, info.Tag, info.ToyType})
                if (pszName && pszName[0]) names.insert(pszName);
        }
    }
    ResourceGroupMan::SetToyGroup(kResourceType_FeToys);
    return names;
}

// A script line's words, split as the toys split them.
std::vector<std::string> Words(const char* pszLine)
{
    std::vector<std::string> words;
    std::string word;
    for (const char* p = pszLine;; ++p) {
        if (*p && *p != ' ' && *p != '\t') {
            word += *p;
            continue;
        }
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (!*p) break;
    }
    return words;
}

bool IsWord(const std::string& word, const char* pszName)
{
    return strcasecmp(word.c_str(), pszName) == 0;
}

struct MoodLine
{
    std::string mood;
    std::vector<std::string> words;
};

void CheckMoodLine(const MoodLine& line, const std::set<std::string>& toys, const std::set<std::string>& variables,
                   const char* pszName)
{
    const std::vector<std::string>& w = line.words;
    if (w.empty()) return;
    if (!ToyMoody::IsCommandWord(w[0].c_str())) {
        QelScript::ReportFailure("ContentCheck::Moods : *** FAILURE ***\n\t...the mood '%s' of '%s' has the line word "
                                 "'%s', which is no command\n",
                                 line.mood.c_str(), pszName, w[0].c_str());
        return;
    }
    if (w.size() < 2) return;
    const std::string& target = w[1];
    const bool bVariable = variables.count(target) != 0;
    for (const char* pszMoodWord : {"SetMood", "SetDefaultMood", "SetTargetMood", "SetTargetDefaultMood"}) {
        if (!IsWord(w[0], pszMoodWord) || bVariable || target == "DEFAULT" || MoodExists(target.c_str())) continue;
        QelScript::ReportFailure("ContentCheck::Moods : *** FAILURE ***\n\t...the mood '%s' of '%s' names the mood '%s', "
                                 "which does not exist\n",
                                 line.mood.c_str(), pszName, target.c_str());
    }
    for (const char* pszTargetWord : {"SetTarget", "SetSafeTarget", "ToyAvailableCheck"}) {
        if (!IsWord(w[0], pszTargetWord) || bVariable || target == "ACTIVATOR" || target == "LinkedGID" ||
            toys.count(target))
            continue;
        QelScript::ReportFailure("ContentCheck::Moods : *** FAILURE ***\n\t...the mood '%s' of '%s' names the target '%s', "
                                 "which no toy answers to\n",
                                 line.mood.c_str(), pszName, target.c_str());
    }
}

void CollectLines(const Datum* pBlock, const std::string& mood, std::vector<MoodLine>& lines)
{
    for (uint32_t i = 0; i < pBlock->GetCount(); ++i) {
        const Datum* pChild = pBlock->GetAt(i);
        const char* pszKey = pChild->GetName().CStr();
        if (std::strcmp(pszKey, "Do") == 0 || std::strcmp(pszKey, "Else") == 0) {
            lines.push_back({mood, Words(pChild->GetValue().CStr())});
        } else if (std::strcmp(pszKey, "StartAction") == 0 || std::strcmp(pszKey, "Action") == 0) {
            CollectLines(pChild, mood, lines);
        }
    }
}

// The front end's scenes are meshes of the GUI bundle, made by the name of the toy group the
// screens select (the GUI lint checks that each screen's background is one). A toy of every group
// stands in each; the screens name one, the main menu's.
constexpr const char* kFrontEndSceneBundle = "bundles:/Gui.bdl";
constexpr const char* kEveryGroupScenes[] = {"Menu"};

// Whether the toy's locator is a node of the scene it stands in (not of a toy it hangs on), and
// the name it goes by: "TRINKET" is the working team's trinket's point, found as the toy is made.
bool LocatesOnTheScene(const ToyInfo& info)
{
    const char* pszAttachTo = info.AttachTo ? info.AttachTo : "";
    const bool bOnScene = !pszAttachTo[0] || std::strcmp(pszAttachTo, "NOTHING") == 0 ||
                          std::strcmp(pszAttachTo, "BACKGROUND") == 0 || std::strcmp(pszAttachTo, "FOREGROUND") == 0;
    return bOnScene && info.Locator && info.Locator[0] && strcasecmp(info.Locator, "TRINKET") != 0;
}

// Every front-end toy's locator is a node of each scene it stands in.
void CheckFrontEndLocators(const char* pszName)
{
    ResourceGroupMan::SetToyGroup(kResourceType_FeToys);
    const std::set<std::string> scenes = ReadMeshNames(kFrontEndSceneBundle);
    // The scene's toys' locators, by scene, each with its toy's GID.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> locators;
    for (uint32_t i = 0; i < ResourceGroupMan::GetToyCount(); ++i) {
        ToyInfo info{};
        if (XFAILED(ToyMan::ReadToyDefinition(i, info)) || !LocatesOnTheScene(info)) continue;
        const std::string group = info.Background ? info.Background : "";
        const std::string gid = info.GroupName ? info.GroupName : "";
        if (group == "ALL") {
            for (const char* pszScene : kEveryGroupScenes) locators[pszScene].emplace_back(gid, info.Locator);
        } else if (scenes.contains(group)) {
            locators[group].emplace_back(gid, info.Locator);
        } else {
            QelScript::ReportFailure("ContentCheck::Toys : *** FAILURE ***\n\t...the toy '%s' of '%s' stands on the "
                                     "locator '%s' of the scene '%s', which is no mesh of %s\n",
                                     gid.c_str(), pszName, info.Locator, group.c_str(), kFrontEndSceneBundle);
        }
    }
    for (const auto& entry : locators) {
        // Plain references, not a structured binding: the lambda below captures them, which clang refuses
        // for bindings.
        const std::string& scene = entry.first;
        const auto& toys = entry.second;
        if (!scenes.contains(scene)) {
            QelScript::ReportFailure("ContentCheck::Toys : *** FAILURE ***\n\t...the toys of every group of '%s' stand "
                                     "in the scene '%s', which is no mesh of %s\n",
                                     pszName, scene.c_str(), kFrontEndSceneBundle);
            continue;
        }
        VisitMeshInstance(kFrontEndSceneBundle, scene.c_str(), [&](IXMeshInstance* pScene) {
            for (const auto& [gid, locator] : toys) {
                XMatrix43f matrix;
                if (XFAILED(pScene->GetNodeMatrix(locator.c_str(), matrix)))
                    QelScript::ReportFailure("ContentCheck::Toys : *** FAILURE ***\n\t...the toy '%s' of '%s' stands on "
                                             "the locator '%s', which is no node of the scene '%s'\n",
                                             gid.c_str(), pszName, locator.c_str(), scene.c_str());
            }
        });
    }
}

// A match's toys stand on the nodes of the theme's background scene, which the lint does not make:
// a toy file that names one says so.
void NoteMatchLocators(const char* pszName)
{
    ResourceGroupMan::SetToyGroup(kResourceType_GameToys);
    for (uint32_t i = 0; i < ResourceGroupMan::GetToyCount(); ++i) {
        ToyInfo info{};
        if (XFAILED(ToyMan::ReadToyDefinition(i, info)) || !LocatesOnTheScene(info)) continue;
        std::printf("ContentCheck::Toys: %s: the locator '%s' of the match toy '%s' is not checked: the lint makes no "
                    "match background scene\n",
                    pszName, info.Locator, info.GroupName ? info.GroupName : "");
    }
}

// The bundles the boot loads and keeps for the front end and every match; a match adds its
// theme's bundle and extras bundle (Themes.txt).
constexpr const char* kBootBundles[] = {"bundles:/Gui.bdl", "bundles:/In-Game.bdl", "bundles:/WeaponParticles.bdl"};
constexpr const char* kThemesFile = "scripts:/Scripts/Themes.txt";
constexpr const char* kThemeBundleKeys[] = {"BundleName", "ExtrasBundleName"};

// A theme's toy file is named after its theme: "OrchardToys.txt" holds the Orchard theme's toys.
std::string ThemeOfToyFile(const char* pszName)
{
    std::string stem = pszName;
    if (const size_t slash = stem.find_last_of('/'); slash != std::string::npos) stem.erase(0, slash + 1);
    const std::string suffix = "Toys.txt";
    if (stem.size() <= suffix.size() || stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) != 0) return {};
    return stem.substr(0, stem.size() - suffix.size());
}

// The meshes (particle effects among them) a toy of the table can be made of: the boot's bundles',
// and for a match's toys its theme's.
std::set<std::string> ToyResourceNames(uint32_t uTable, const char* pszName)
{
    std::vector<std::string> bundles(std::begin(kBootBundles), std::end(kBootBundles));
    if (uTable == kResourceType_GameToys) {
        const std::string theme = ThemeOfToyFile(pszName);
        const QelPtr<Datum> pThemes = Datum::Load(kThemesFile);
        const Datum* pGroup = pThemes && !theme.empty() ? pThemes->FindNext(theme.c_str()) : nullptr;
        const Datum* pTheme = pGroup ? pGroup->FindNext("Theme") : nullptr;
        if (!pTheme)
            QelScript::ReportFailure("ContentCheck::Toys : *** FAILURE ***\n\t...'%s' holds match toys, but %s has no "
                                     "theme '%s'\n",
                                     pszName, kThemesFile, theme.c_str());
        for (const char* pszKey : kThemeBundleKeys)
            if (const Datum* pBundle = pTheme ? pTheme->FindNext(pszKey) : nullptr) bundles.emplace_back(pBundle->GetValue().CStr());
    }
    std::set<std::string> names;
    for (const std::string& bundle : bundles) names.merge(ReadMeshNames(bundle.c_str()));
    return names;
}

// A mesh toy's "MeshResource" other than a scene ("BACKGROUND", "FOREGROUND", "INTRO") or a team's
// look ("GRAVESTONE", "FORT", "TRINKET"), and a particle toy's "ParticleResource", are resources
// of the bundles loaded where the toy plays.
void CheckToyResources(uint32_t uTable, const char* pszName)
{
    ResourceGroupMan::SetToyGroup(uTable);
    std::set<std::string> names;
    bool bNamesRead = false;
    for (uint32_t i = 0; i < ResourceGroupMan::GetToyCount(); ++i) {
        ToyInfo info{};
        if (XFAILED(ToyMan::ReadToyDefinition(i, info))) continue;
        const char* pszType = info.ToyType ? info.ToyType : "";
        const char* pszResource = std::strcmp(pszType, "Mesh") == 0       ? info.MeshResource
                                  : std::strcmp(pszType, "Particle") == 0 ? info.ParticleResource
                                                                           : nullptr;
        if (!pszResource || !pszResource[0]) continue;
        if (std::strcmp(pszType, "Mesh") == 0) {
            bool bSpecial = false;
            for (const char* pszSpecial : {"BACKGROUND", "FOREGROUND", "INTRO", "GRAVESTONE", "FORT", "TRINKET"})
                bSpecial = bSpecial || std::strcmp(pszResource, pszSpecial) == 0;
            if (bSpecial) continue;
        }
        if (!bNamesRead) names = ToyResourceNames(uTable, pszName);
        bNamesRead = true;
        if (!names.contains(pszResource))
            QelScript::ReportFailure("ContentCheck::Toys : *** FAILURE ***\n\t...the toy '%s' of '%s' is made of '%s', "
                                     "which no bundle loaded where it plays holds\n",
                                     info.GroupName ? info.GroupName : "", pszName, pszResource);
    }
}

}  // namespace

void CheckToyFile(const char* pszName)
{
    Datum::AddPoolRef();
    {
        const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
        pGroups->LoadScriptLibrary("scripts:/Scripts/", "Moods.txt");
        pGroups->LoadScriptLibrary("scripts:/Scripts/", "GrubClasses.txt");
        if (XFAILED(pGroups->LoadScriptLibrary("", pszName)))
            QelScript::ReportFailure("ContentCheck::Toys : *** FAILURE ***\n\t...'%s' does not load\n", pszName);
        CheckToyTable(kResourceType_FeToys, pszName);
        CheckToyTable(kResourceType_GameToys, pszName);
        CheckFrontEndLocators(pszName);
        NoteMatchLocators(pszName);
        CheckToyResources(kResourceType_FeToys, pszName);
        CheckToyResources(kResourceType_GameToys, pszName);
        ResourceGroupMan::SetToyGroup(kResourceType_FeToys);
    }
    Datum::ReleasePoolRef();
}

void CheckMoods(const char* pszName)
{
    Datum::AddPoolRef();
    {
        const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
        if (XFAILED(pGroups->LoadScriptLibrary("", pszName)))
            QelScript::ReportFailure("ContentCheck::Moods : *** FAILURE ***\n\t...'%s' does not load\n", pszName);
        pGroups->LoadScriptLibrary("scripts:/Scripts/", "FeToys.txt");
        for (const char* pszFile : kThemeToyFiles) pGroups->LoadScriptLibrary("scripts:/Scripts/Themes/", pszFile);
        const std::set<std::string> toys = ToyNames();

        std::vector<MoodLine> lines;
        for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_Mood); ++i) {
            const Datum* pMood = ResourceGroupMan::GetGroup(kResourceType_Mood, i);
            const Datum* pBlock = pMood ? pMood->FindNext("Moods") : nullptr;
            if (!pBlock) {
                QelScript::ReportFailure("ContentCheck::Moods : *** FAILURE ***\n\t...the mood '%s' of '%s' has no block "
                                         "'Moods'\n",
                                         pMood ? pMood->GetName().CStr() : "", pszName);
                continue;
            }
            CollectLines(pBlock, pMood->GetName().CStr(), lines);
        }
        // A variable a line creates may stand for a name anywhere.
        std::set<std::string> variables;
        for (const MoodLine& line : lines)
            if (line.words.size() > 1 && (IsWord(line.words[0], "CreateVar") || IsWord(line.words[0], "SetVar")))
                variables.insert(line.words[1]);
        for (const MoodLine& line : lines) CheckMoodLine(line, toys, variables, pszName);
    }
    Datum::ReleasePoolRef();
}
