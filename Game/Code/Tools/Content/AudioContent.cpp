/*
 * Checks and ships the game's event description and derives lip-sync tables from it. On the build
 * side the description is parsed into an XAudioProject, copied out unchanged, and followed by one
 * table per lip-sync group. On the lint side the shipped files are loaded and compared with the
 * sound sources, the speech bank sources, the themes and the speech script, and mismatches go to
 * ReportSoundContentFault. Reading a source relies on QelScript's shared failure list, which has
 * to be cleared before a read so that its count speaks for that read alone.
 */
#include "Content/AudioContent.h"

#include "Content/ContentSourceFile.h"
#include "Content/SoundContent.h"
#include "Content/SpeechContent.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Menus/ScreenSpeechbankHandler.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "media/SoundNameHash.h"
#include "media/XAudioEventSystem.h"
#include "media/XAudioManager.h"
#include "media/XAudioProject.h"
#include "media/XLipSyncTable.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "XBase/QelPtr.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace {

// The name of the file written to the output folder. CheckThemeSounds and CheckSpeechBanks load
// the description by a full path spelled out in their own code, so a new name has to be changed
// there as well.
constexpr char kEventDescriptionName[] = "Fracas.fev";
constexpr char kEventProjectName[] = "Fracas";
// Used by CheckEventDescription when the name it gets has no folder part.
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
    // The failure list is shared by the whole program. Without this, a report left over from an
    // earlier read would make a good description fail at the count below.
    QelScript::ClearFailures();
    const ContentSourceTree tree(text, source.c_str());
    if (!tree.Get()) {
        error = tree.GetError();
        return false;
    }
    project.Read(tree.Get(), source.c_str());
    // The reader's verdict is taken from the failure list: a single report refuses the
    // description, whatever has been put into the project by then. Callers must therefore use the
    // project only after a true return.
    if (QelScript::GetFailureCount() == 0) return true;
    error = QelScript::GetFailure(0).CStr();
    return false;
}

std::string LipSyncTablePath(const XAudioGroupDesc& group)
{
    // The table lies directly under "audio/", not under "audio/PC/" with the sounds.
    // ListLipSyncTables returns this whole path, while ProduceEventDescription takes only its file
    // name, so both stay in step through this one function.
    return std::string("audio/") + group.path.CStr() + ".lsd";
}

// Every event plays sounds the sound producers make for its category, and every file they make is
// played.
void CheckEventSoundFiles(const XAudioProject& project, const std::string& contentRoot)
{
    const std::map<std::string, SoundFileOrigin> files = ListShippedSoundFiles(contentRoot);
    // Gathers the sounds of all events before the reverse check at the end, since a file counts as
    // unused only when no event at all has named it. A sound shared by several events is fine.
    std::set<std::string> played;
    for (const XAudioEventDesc& event : project.GetEvents()) {
        if (event.sounds.empty()) ReportSoundContentFault(std::string("the event '") + event.path.CStr() + "' plays no sound");
        // The producers record a category by name and the event holds a number, so the number is
        // turned into its name and the texts are compared.
        const char* pszCategory = XAudioProject::GetCategoryName(event.uCategory);
        for (const XString& sound : event.sounds) {
            played.insert(sound.CStr());
            const auto it = files.find(sound.CStr());
            if (it == files.end())
                ReportSoundContentFault(std::string("the sound '") + sound.CStr() + "' of the event '" + event.path.CStr() +
                                   "' is made by no sound source");
            else if (it->second.category != pszCategory)
                ReportSoundContentFault(std::string("the sound '") + sound.CStr() + "' of the event '" + event.path.CStr() +
                                   "' is made for the category '" + it->second.category + "', the event's is '" +
                                   pszCategory + "'");
        }
    }
    // The opposite direction: files that were made but that no event asked for, reported with the
    // source they came from so that it can be found.
    for (const auto& [name, origin] : files)
        if (!played.contains(name))
            ReportSoundContentFault("'audio:/PC/" + name + "', made from " + origin.source + ", is played by no event");
}

// Each bank speaks its group, one event per line in the bank's order, whose sounds are the line's
// takes in order: a team's voice the lip-sync group "Speech/<bank>", another bank the group it names.
void CheckSpeechBankEvents(const XAudioProject& project, const std::string& contentRoot)
{
    for (const SpeechBank& bank : ReadShippedSpeechBanks(contentRoot)) {
        const std::string group = bank.EventGroup();
        const int32_t nGroup = project.FindGroup(group.c_str());
        // A bank without a group of its own is a team's voice and needs a group marked for
        // lip-sync; a bank that names its group only needs that group to exist. The test for a
        // negative index comes first because it guards the array access after it.
        if (bank.group.empty() && (nGroup < 0 || !project.GetGroups()[nGroup].bLipSync)) {
            ReportSoundContentFault("the speech bank '" + bank.name + "' has no lip-sync group '" + group + "'");
            continue;
        }
        if (nGroup < 0) {
            ReportSoundContentFault("the speech bank '" + bank.name + "' speaks the group '" + group +
                                    "', which the event description lacks");
            continue;
        }
        const std::vector<uint32_t>& events = project.GetGroups()[nGroup].events;
        // Runs to the longer of the two lists so that a surplus on either side shows up. With
        // three lines and two events, the third round compares the line's path with "(none)" and
        // reports it.
        for (size_t u = 0; u < std::max(events.size(), bank.lines.size()); ++u) {
            const std::string line = u < bank.lines.size() ? group + "/" + bank.lines[u].name : "(none)";
            const std::string event = u < events.size() ? project.GetEvents()[events[u]].path.CStr() : "(none)";
            if (line != event) {
                ReportSoundContentFault("the line " + std::to_string(u + 1) + " of the speech bank '" + bank.name + "' is '" +
                                   line + "', the event " + std::to_string(u + 1) + " of its group '" + event + "'");
                // One missing or extra entry shifts all that follow, so only the first difference
                // is reported. Going on from here also requires equal names, which means that u
                // lies within both lists and can index them below.
                break;
            }
            const std::vector<XString>& sounds = project.GetEvents()[events[u]].sounds;
            const std::string source = contentRoot + "/" + kSpeechBankFolder + "/" + bank.name + ".speech.txt";
            // Equal counts come first, as they keep the take number within the line's takes. After
            // that the order matters too: the same files in another order are a difference.
            bool bSame = sounds.size() == bank.lines[u].takes.size();
            for (uint32_t uTake = 0; bSame && uTake < sounds.size(); ++uTake)
                bSame = "audio/PC/" + std::string(sounds[uTake].CStr()) == SpeechTakeOutput(source, bank.lines[u].name, uTake);
            if (!bSame)
                ReportSoundContentFault("the event '" + event + "' plays other sounds than the takes of its line, in order");
        }
    }
}

}  // namespace

std::string LipSyncTableText(const XAudioProject& project, uint32_t uGroup)
{
    XLipSyncTable table;
    // The group holds indices into the project's event list, in the group's order, and the table
    // keeps that order. The group index itself is not checked here; the caller must pass one below
    // the group count.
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
    // A description with any report yields an empty list, even if some groups could be read,
    // because the project is looked at only after a clean read.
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
    // The first read parses and validates, the second fetches the text that is written out, so the
    // shipped description is the source's own text and not something rebuilt from the project.
    if (!ReadEventDescription(source, project, error) || !ReadContentFile(source, text)) return false;
    if (!WriteContentOutput(folder, kEventDescriptionName, text, error)) return false;
    // Tables are written under their file name alone, so groups in different folders can collide:
    // "Speech/Classic" and "Extra/Classic" would both become "Classic.lsd". The set catches the
    // second one before it overwrites the first.
    std::set<std::string> names;
    for (uint32_t uGroup = 0; uGroup < project.GetGroups().size(); ++uGroup) {
        const XAudioGroupDesc& group = project.GetGroups()[uGroup];
        if (!group.bLipSync) continue;
        const std::string name = std::filesystem::path(LipSyncTablePath(group)).filename().string();
        if (!names.insert(name).second) {
            error = source + ": two lip-sync groups would make '" + name + "'";
            return false;
        }
        const std::string table = LipSyncTableText(project, uGroup);
        // A table as long as the buffer is already too long: the largest one accepted is one byte
        // shorter than kBufferSize, which is the limit the message gives.
        if (table.size() >= XLipSyncTable::kBufferSize) {
            error = source + ": the lip-sync table of the group '" + group.path.CStr() + "' would be " +
                    std::to_string(table.size()) + " bytes; the game reads " +
                    std::to_string(XLipSyncTable::kBufferSize - 1) + " at most";
            return false;
        }
        if (!WriteContentOutput(folder, name, table, error)) return false;
    }
    return true;
}

void CheckThemeSounds(const QelScript::Datum* pTheme)
{
    XAudioProject project;
    // Without a loaded description there is nothing to compare with, so the theme passes without a
    // report here; CheckEventDescription is the check that reports a project that does not load.
    if (!project.Load("audio:/PC/Fracas.fev")) return;
    XString value;
    if (XSUCCEEDED(QelScript::ToString("?Theme.AmbientReverb", pTheme, value)) && !project.FindReverb(value.CStr()))
        ReportSoundContentFault(std::string("the reverb '") + value.CStr() + "' of the theme '" + pTheme->GetName().CStr() +
                           "' is no preset of the event description");
    // Keys the theme does not give are skipped, but a group given as empty text is looked up like
    // any other name.
    for (const char* pszKey : {"?Theme.MusicSoundGroup", "?Theme.AmbientSoundGroup", "?Theme.PhysicsSoundGroup"}) {
        if (XSUCCEEDED(QelScript::ToString(pszKey, pTheme, value)) && project.FindGroup(value.CStr()) < 0)
            ReportSoundContentFault(std::string("the sound group '") + value.CStr() + "' of the theme '" +
                               pTheme->GetName().CStr() + "' is no group of the event description");
    }
    // The events the theme's sounds play: its music, surroundings and intro, its explosions' debris.
    for (const char* pszKey : {"?Theme.MusicTrack", "?Theme.AmbientTrack", "?Theme.IntroTrack", "?Theme.Debris"}) {
        // Unlike the groups above, an empty value is accepted here and means that the theme plays
        // no such event.
        if (XSUCCEEDED(QelScript::ToString(pszKey, pTheme, value)) && !value.IsEmpty() && project.FindEvent(value.CStr()) < 0)
            ReportSoundContentFault(std::string("the event '") + value.CStr() + "' of the theme '" + pTheme->GetName().CStr() +
                               "' is no event of the event description");
    }
}

void CheckSpeechBanks(const char* pszName)
{
    XAudioProject project;
    if (!project.Load("audio:/PC/Fracas.fev")) return;
    // The bank queries below are made through the class and not through this pointer, so the
    // script library has to be loaded before them. The pointer holds the manager until the whole
    // check is done.
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("", pszName);
    for (uint32_t i = 0; i < ResourceGroupMan::GetSpeechBankCount(); ++i) {
        SpeechBankInfo info;
        ResourceGroupMan::ReadSpeechBank(i, info);
        // As the sound resource manager names it (no manager is made here: it would start sound).
        const char* pszSoundGroup = QelScript::AsText("?Speech.SoundGroup", ResourceGroupMan::GetGroup(kResourceType_Speech, i));
        // For the sound group "Speech" and the bank "Classic" this gives "Speech/Classic". A bank
        // without a sound group is looked up as "/Classic", and the report then shows that path.
        const XString path = XString(pszSoundGroup ? pszSoundGroup : "") + "/" + info.GroupName;
        const int32_t nGroup = project.FindGroup(path.CStr());
        if (nGroup < 0 || !project.GetGroups()[nGroup].bLipSync) {
            ReportSoundContentFault(std::string("the speech bank '") + info.GroupName + "' speaks the group '" + path.CStr() +
                               "', which is no lip-sync group of the event description");
            // Without its group the bank would fail for every sample line as well, so the one
            // report stands for all of them.
            continue;
        }
        // The speech bank chooser plays any line of its sample table.
        for (const char* pszLine : ScreenSpeechbankHandler::kSampleLines)
            if (project.FindEvent((path + "/" + pszLine).CStr()) < 0)
                ReportSoundContentFault(std::string("the speech bank '") + info.GroupName + "' has no event '" + path.CStr() + "/" +
                                   pszLine + "', a line the speech bank chooser plays as a sample");
    }
    // Only whether the entry is found matters; the index is there because FindEntry wants
    // somewhere to put it.
    uint32_t uClassic = 0;
    if (XFAILED(ResourceGroupMan::FindEntry(kResourceType_Speech, QelScript::HashName(SoundResourceMan::kFallbackSpeechBank),
                                            &uClassic)))
        ReportSoundContentFault(std::string("there is no speech bank '") + SoundResourceMan::kFallbackSpeechBank +
                           "', which every other bank falls back to");
    // The computer teams speak banks of the file.
    const QelPtr<QelScript::Datum> pTeams = QelScript::Datum::Load("scripts:/AIStables.txt");
    // When the team file does not load, the loop does not run and no team is reported. A team with
    // no bank or an empty one is skipped in the same way.
    for (uint32_t i = 0; pTeams && i < pTeams->GetCount(); ++i) {
        const char* pszBank = QelScript::AsText("?SpeechBankGID", pTeams->GetAt(i));
        uint32_t uIndex = 0;
        if (pszBank && *pszBank && XFAILED(ResourceGroupMan::FindEntry(kResourceType_Speech, QelScript::HashName(pszBank), &uIndex)))
            ReportSoundContentFault(std::string("the speech bank '") + pszBank + "' of the computer team '" +
                               pTeams->GetAt(i)->GetName().CStr() + "' is no group of '" + pszName + "'");
    }
}

void CheckEventDescription(const char* pszName, const char* pszSource)
{
    const QelPtr<XAudioManager> pManager(new XAudioManager);
    pManager->Initialise();
    // The output is chosen before StartUp, so that the check runs without a sound device.
    pManager->SetOutputSpec("null");
    pManager->StartUp();
    // The null output would decode a sound only when it plays: the check decodes every one.
    pManager->GetEventSystem()->SetDecodeAtLoad(true);
    const std::string name = pszName;
    // Splits the name at its last slash, keeping the slash with the folder: "audio:/PC/Fracas.fev"
    // gives the media path "audio:/PC/" and the project file "Fracas.fev". The temporary strings
    // live until the end of each call, which is as long as their pointers are used.
    const size_t nCut = name.rfind('/');
    pManager->SetMediaPath(nCut == std::string::npos ? kAudioMediaPath : name.substr(0, nCut + 1).c_str());
    pManager->LoadProject(nCut == std::string::npos ? name.c_str() : name.substr(nCut + 1).c_str());
    if (!pManager->IsProjectLoaded(kEventProjectName)) {
        ReportSoundContentFault(std::string("'") + pszName + "' holds no project '" + kEventProjectName + "'");
        return;
    }
    // This refers to the project inside the manager's event system, so everything that uses it,
    // including the two content checks at the end, has to run before Shutdown.
    const XAudioProject& project = pManager->GetEventSystem()->GetProject();
    for (uint32_t uCategory = 0; uCategory < kAudioCategoryCount; ++uCategory)
        if (!project.HasCategory(uCategory))
            ReportSoundContentFault(std::string("the category '") + XAudioProject::GetCategoryName(uCategory) +
                               "' is missing");
    // Each group is loaded and unloaded in turn, so its sounds are decoded without keeping those
    // of the groups before it. A group that does not load still has its table checked.
    for (const XAudioGroupDesc& group : project.GetGroups()) {
        if (pManager->LoadGroup(group.path.CStr(), 0) != S_OK)
            ReportSoundContentFault(std::string("the group '") + group.path.CStr() + "' does not load");
        XLipSyncTable table;
        const XString tableName = pManager->GetMediaFolder() + group.path.CStr() + ".lsd";
        if (group.bLipSync && table.Load(tableName.CStr()) != S_OK)
            ReportSoundContentFault(std::string("the lip-sync table '") + tableName.CStr() + "' does not read");
        pManager->UnloadGroup(group.path.CStr());
    }
    // Climbs from the source file to the content root in three steps:
    // "content/audio/PC/Fracas.fev" to "content/audio/PC", "content/audio" and "content". A
    // description kept at another depth would need another number of steps.
    const std::string contentRoot = std::filesystem::path(pszSource).parent_path().parent_path().parent_path().string();
    CheckEventSoundFiles(project, contentRoot);
    CheckSpeechBankEvents(project, contentRoot);
    pManager->Shutdown();
}
