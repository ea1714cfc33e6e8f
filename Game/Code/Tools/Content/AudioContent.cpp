#include "Content/AudioContent.h"

#include "Content/ContentSourceFile.h"

#include "media/SoundNameHash.h"
#include "media/XAudioEventSystem.h"
#include "media/XAudioManager.h"
#include "media/XAudioProject.h"
#include "media/XLipSyncTable.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "XBase/QelPtr.h"

#include <filesystem>
#include <set>

namespace {

constexpr char kEventDescriptionName[] = "Fracas.fev";
constexpr char kEventProjectName[] = "Fracas";
constexpr char kAudioMediaPath[] = "audio:/PC/";

// The description read from its text, as the game reads it; the reader's first report as the
// error when it raised any.
bool ReadEventDescription(const std::string& source, XAudioProject& project, std::string& error)
{
    std::string text;
    if (!ReadContentFile(source, text)) {
        error = source + ": cannot be read";
        return false;
    }
    QelScript::ClearFailures();
    const ContentSourceTree tree(text, source.c_str());
    if (!tree.Get()) {
        error = tree.GetError();
        return false;
    }
    project.Read(tree.Get(), source.c_str());
    if (QelScript::GetFailureCount() == 0) return true;
    error = QelScript::GetFailure(0).CStr();
    return false;
}

std::string LipSyncTablePath(const XAudioGroupDesc& group)
{
    return std::string("audio/") + group.path.CStr() + ".lsd";
}

// The report form of the lint's checks of the sound content.
void ReportAudioContent(const std::string& reason)
{
    QelScript::ReportFailure("ContentCheck::Sound : *** FAILURE ***\n\t...%s\n", reason.c_str());
}

}  // namespace

std::string LipSyncTableText(const XAudioProject& project, uint32_t uGroup)
{
    XLipSyncTable table;
    for (uint32_t uEvent : project.GetGroups()[uGroup].events) {
        const XAudioEventDesc& event = project.GetEvents()[uEvent];
        std::vector<uint32_t> ids;
        for (const XString& sound : event.sounds)
            ids.push_back(SoundNameHash(std::filesystem::path(sound.CStr()).stem().string().c_str()));
        table.Add(event.path.CStr(), std::move(ids));
    }
    return table.Write();
}

std::vector<std::string> ListLipSyncTables(const std::string& source)
{
    XAudioProject project;
    std::string error;
    std::vector<std::string> tables;
    if (ReadEventDescription(source, project, error))
        for (const XAudioGroupDesc& group : project.GetGroups())
            if (group.bLipSync) tables.push_back(LipSyncTablePath(group));
    // The producer tells what is wrong.
    QelScript::ClearFailures();
    return tables;
}

bool ProduceEventDescription(const std::string& source, const std::string& folder, std::string& error,
                             std::vector<std::string>&)
{
    XAudioProject project;
    std::string text;
    if (!ReadEventDescription(source, project, error) || !ReadContentFile(source, text)) return false;
    if (!WriteContentOutput(folder, kEventDescriptionName, text, error)) return false;
    std::set<std::string> names;
    for (uint32_t uGroup = 0; uGroup < project.GetGroups().size(); ++uGroup) {
        const XAudioGroupDesc& group = project.GetGroups()[uGroup];
        if (!group.bLipSync) continue;
        const std::string name = std::filesystem::path(LipSyncTablePath(group)).filename().string();
        if (!names.insert(name).second) {
            error = source + ": two lip-sync groups would make '" + name + "'";
            return false;
        }
        if (!WriteContentOutput(folder, name, LipSyncTableText(project, uGroup), error)) return false;
    }
    return true;
}

void CheckThemeSounds(const QelScript::Datum* pTheme)
{
    XAudioProject project;
    if (!project.Load("audio:/PC/Fracas.fev")) return;
    XString value;
    if (XSUCCEEDED(QelScript::ToString("?Theme.AmbientReverb", pTheme, value)) && !project.FindReverb(value.CStr()))
        ReportAudioContent(std::string("the reverb '") + value.CStr() + "' of the theme '" + pTheme->GetName().CStr() +
                           "' is no preset of the event description");
    for (const char* pszKey : {"?Theme.MusicSoundGroup", "?Theme.AmbientSoundGroup", "?Theme.PhysicsSoundGroup"}) {
        if (XSUCCEEDED(QelScript::ToString(pszKey, pTheme, value)) && project.FindGroup(value.CStr()) < 0)
            ReportAudioContent(std::string("the sound group '") + value.CStr() + "' of the theme '" +
                               pTheme->GetName().CStr() + "' is no group of the event description");
    }
}

void CheckEventDescription(const char* pszName)
{
    const QelPtr<XAudioManager> pManager(new XAudioManager);
    pManager->Initialise();
    pManager->SetOutputSpec("null");
    pManager->StartUp();
    const std::string name = pszName;
    const size_t nCut = name.rfind('/');
    pManager->SetMediaPath(nCut == std::string::npos ? kAudioMediaPath : name.substr(0, nCut + 1).c_str());
    pManager->LoadProject(nCut == std::string::npos ? name.c_str() : name.substr(nCut + 1).c_str());
    if (!pManager->IsProjectLoaded(kEventProjectName)) {
        ReportAudioContent(std::string("'") + pszName + "' holds no project '" + kEventProjectName + "'");
        return;
    }
    const XAudioProject& project = pManager->GetEventSystem()->GetProject();
    for (uint32_t uCategory = 0; uCategory < kAudioCategoryCount; ++uCategory)
        if (!project.HasCategory(uCategory))
            ReportAudioContent(std::string("the category '") + XAudioProject::GetCategoryName(uCategory) +
                               "' is missing");
    for (const XAudioGroupDesc& group : project.GetGroups()) {
        if (pManager->LoadGroup(group.path.CStr(), 0) != S_OK)
            ReportAudioContent(std::string("the group '") + group.path.CStr() + "' does not load");
        XLipSyncTable table;
        const XString tableName = pManager->GetMediaFolder() + group.path.CStr() + ".lsd";
        if (group.bLipSync && table.Load(tableName.CStr()) != S_OK)
            ReportAudioContent(std::string("the lip-sync table '") + tableName.CStr() + "' does not read");
        pManager->UnloadGroup(group.path.CStr());
    }
    pManager->Shutdown();
}
