#pragma once
// The game's sound in tests, over the real classes: an "audio" drive on a fresh folder holding an
// event description written for the test's events (each event in the group its path names, every
// group loaded), the engine's audio manager on the null output filed under its class identifier,
// the sound resource manager started on it, the sound entity class registered and, when asked,
// the sound manager. What played is read back from the event system: every instance made and not
// yet mixed to its end is there, one-shots included, so a test that runs no audio update sees
// each event that started.

#include "media/XAudioEventSystem.h"
#include "media/XAudioManager.h"
#include "media/XListener.h"
#include "media/XMusicInstance.h"
#include "media/XSoundInstance.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "QelScript/QelScript.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"
#include "XBase/XMultiStorage.h"

#include <sndfile.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GrubsTest {

// An "audio" drive on a fresh folder for the scope's life: mounted on the default storage when
// it keeps a drive table (the other drives stay as they are), else on a search path in front of
// it with the host file system behind. The folder goes with it.
class SoundTestDrive
{
public:
    SoundTestDrive() : m_pPrevious(GetDefaultFileSystemStorage())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "salvo-soundXXXXXX").string();
        if (::mkdtemp(pattern.data())) m_folder = pattern;
        if (XSUCCEEDED(m_pPrevious->MountDrive("audio", m_folder.string().c_str(), nullptr))) return;
        // The drive's files are host files: the host file system reads them when the default
        // storage cannot.
        m_pSearch = new XMultiStorage;
        m_pSearch->AddStorage(m_pPrevious);
        m_pSearch->AddStorage(QelPtr<IXStorage>(new XFileSystemStorage));
        m_pSearch->SetPrimaryStorage(m_pPrevious);
        m_pSearch->MountDrive("audio", m_folder.string().c_str(), nullptr);
        SetDefaultStorage(m_pSearch);
    }
    ~SoundTestDrive()
    {
        if (m_pSearch)
            SetDefaultStorage(m_pPrevious);
        else
            m_pPrevious->UnmountDrive("audio");
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    SoundTestDrive(const SoundTestDrive&) = delete;
    SoundTestDrive& operator=(const SoundTestDrive&) = delete;

    void Write(const std::string& path, const std::string& bytes) const
    {
        const std::filesystem::path file = m_folder / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A 16-bit mono WAV of the samples at 48 kHz.
    void WriteSound(const std::string& path, const std::vector<int16_t>& samples) const
    {
        const std::filesystem::path file = m_folder / path;
        std::filesystem::create_directories(file.parent_path());
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = 48000;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* pFile = sf_open(file.string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(pFile, nullptr) << path;
        sf_writef_short(pFile, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(pFile);
    }

private:
    QelPtr<IXStorage> m_pPrevious;
    QelPtr<XMultiStorage> m_pSearch;
    std::filesystem::path m_folder;
};

struct SoundTestEvent
{
    std::string path;
    // The length of its one sound in ms (a silent 48 kHz level); 0 for an event without sound,
    // which plays until stopped.
    uint32_t uLengthMs = 0;
    bool bLoop = false;
    std::vector<std::string> parameters = {};
    // The fade of its stop in ms; the sustain point in ms, -1 for none.
    uint32_t uFadeOutMs = 0;
    int32_t nKeyOffMs = -1;
    const char* pszCategory = "SFX";
};

class SoundTestScope
{
public:
    struct Options
    {
        bool bSoundMan = true;
        bool bRegisterSoundClass = true;
        // Groups named here are in the description but not loaded.
        std::vector<std::string> unloadedGroups = {};
        // Extra lines of the description (groups of their own, cues, presets).
        std::string extra = {};
        // Speech banks, each filed as a speech group whose "Speech.SoundGroup" is "Speech" (in
        // the resource group manager there is, or in one of the scope's own).
        std::vector<std::string> speechBanks = {};
    };

    explicit SoundTestScope(const std::vector<SoundTestEvent>& events) : SoundTestScope(events, Options()) {}
    SoundTestScope(const std::vector<SoundTestEvent>& events, const Options& options) : m_options(options)
    {
        WriteDescription(events);
        FileSpeechBanks();
        RegisterClasses({&XListener::c_class, &XSoundInstance::c_class, &XMusicInstance::c_class}, true);
        m_pAudio = new XAudioManager;
        m_pAudio->Initialise();
        m_pAudio->SetOutputSpec("null");
        Qelmo::Get()->RegisterInstance(CLSID_XAudioManager, static_cast<IXAudioManager*>(m_pAudio));
        if (options.bRegisterSoundClass) RegisterSoundClass(true);
        m_pResources = new SoundResourceMan();
        for (const std::string& group : m_groups)
            if (!Unloaded(group)) m_pResources->LoadGroup(group.c_str(), 0);
        if (options.bSoundMan) m_pSounds = new SoundMan();
    }

    ~SoundTestScope()
    {
        m_pSounds = nullptr;
        m_pResources = nullptr;
        Qelmo::Get()->RevokeInstance(CLSID_XAudioManager, static_cast<IXAudioManager*>(m_pAudio));
        m_pAudio->Shutdown();
        m_pAudio = nullptr;
        if (m_options.bRegisterSoundClass) RegisterSoundClass(false);
        RegisterClasses({&XListener::c_class, &XSoundInstance::c_class, &XMusicInstance::c_class}, false);
        m_pGroups = nullptr;
        QelScript::ClearFailures();
    }

    SoundTestScope(const SoundTestScope&) = delete;
    SoundTestScope& operator=(const SoundTestScope&) = delete;

    XAudioManager& Audio() { return *m_pAudio; }
    SoundResourceMan& Resources() { return *m_pResources; }
    SoundMan* Sounds() { return m_pSounds; }
    const SoundTestDrive& Drive() const { return m_drive; }

    // The instances of the event the event system holds (made and not yet ended and freed).
    uint32_t Count(const std::string& event) const
    {
        uint32_t uCount = 0;
        for (const XAudioEventInstance* pInstance : Instances())
            if (event == pInstance->GetEvent().path.CStr()) ++uCount;
        return uCount;
    }
    // The events of the instances that play, oldest first.
    std::vector<std::string> Playing() const
    {
        std::vector<std::string> events;
        for (const XAudioEventInstance* pInstance : Instances())
            if (pInstance->IsPlaying()) events.emplace_back(pInstance->GetEvent().path.CStr());
        return events;
    }
    // The newest instance of the event, or null.
    const XAudioEventInstance* Newest(const std::string& event) const
    {
        const XAudioEventInstance* pFound = nullptr;
        for (const XAudioEventInstance* pInstance : Instances())
            if (event == pInstance->GetEvent().path.CStr()) pFound = pInstance;
        return pFound;
    }
    // A parameter of the newest instance of the event; NaN when there is none.
    float Parameter(const std::string& event, const char* pszName) const
    {
        const XAudioEventInstance* pInstance = Newest(event);
        float fValue = std::nanf("");
        if (pInstance) pInstance->GetParameter(pInstance->FindParameter(pszName), fValue);
        return fValue;
    }
    // The lines waiting in the sound manager's speech queue, head first, as "speech <event>
    // <creature>"; then the manager starts afresh (an empty queue, every creature free to speak).
    std::vector<std::string> TakeSpeech()
    {
        std::vector<std::string> lines;
        const SoundManLive& live = m_pSounds->GetLive();
        for (uint32_t u = live.m_QueueHead; u != live.m_QueueTail; u = (u + 1) % SoundManLive::kQueueRecords)
            lines.push_back("speech " + std::string(live.m_Queue[u].m_Name) + " " + std::to_string(live.m_Queue[u].m_Grub));
        m_pSounds->Init();
        return lines;
    }
    // Mixes the step: one-shots that ended are freed.
    void Mix(uint32_t uMs) { m_pAudio->Update(uMs); }
    // The one-shots started so far, oldest first, as "once <event> at <x> <y>" and " <name>=<value>"
    // for each parameter of the event (values as %g); then a millisecond is mixed, in which the
    // one-shots of events without sound end and go.
    std::vector<std::string> TakeOneShots()
    {
        std::vector<std::string> lines;
        for (const XAudioEventInstance* pInstance : Instances()) {
            if (!pInstance->IsOneShot()) continue;
            const XVector3f& at = pInstance->GetPosition();
            std::string line = "once " + std::string(pInstance->GetEvent().path.CStr()) + " at " + Number(at.x) + " " +
                               Number(at.y);
            const std::vector<XAudioParameterDesc>& parameters = pInstance->GetEvent().parameters;
            for (size_t n = 0; n < parameters.size(); ++n) {
                float fValue = 0.0f;
                pInstance->GetParameter(static_cast<int32_t>(n), fValue);
                line += " " + std::string(parameters[n].name.CStr()) + "=" + Number(fValue);
            }
            lines.push_back(line);
        }
        Mix(1);
        return lines;
    }
    static std::string Number(float fValue)
    {
        char szValue[32];
        std::snprintf(szValue, sizeof szValue, "%g", static_cast<double>(fValue));
        return szValue;
    }

private:
    const std::vector<XAudioEventInstance*>& Instances() const
    {
        static const std::vector<XAudioEventInstance*> c_none;
        const XAudioEventSystem* pSystem = m_pAudio->GetEventSystem();
        return pSystem ? pSystem->GetInstances() : c_none;
    }

    bool Unloaded(const std::string& group) const
    {
        for (const std::string& name : m_options.unloadedGroups)
            if (name == group) return true;
        return false;
    }

    void FileSpeechBanks()
    {
        if (m_options.speechBanks.empty()) return;
        ResourceGroupMan* pGroups = ResourceGroupMan::GetInstance();
        if (!pGroups) pGroups = m_pGroups = new ResourceGroupMan();
        std::string text = "Groups {";
        for (const std::string& bank : m_options.speechBanks)
            text += " " + bank + " { Type = \"Speech\"; Speech { SoundGroup = \"Speech\"; } }";
        text += " }";
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        pGroups->LoadScriptLibrary(pStream, "scripts:/Scripts/Speech.txt");
    }

    static void RegisterSoundClass(bool bRegister) { RegisterClasses({&BaseSound::c_class}, bRegister); }
    static void RegisterClasses(std::initializer_list<QelClass*> classes, bool bRegister)
    {
        for (QelClass* pClass : classes) {
            if (bRegister) {
                Qelmo::Get()->RegisterClass(pClass);
            } else {
                Qelmo::Get()->UnregisterClass(pClass);
                QelClassManager::UnregisterClass(pClass);
            }
        }
    }

    void WriteDescription(const std::vector<SoundTestEvent>& events)
    {
        std::vector<std::pair<std::string, std::string>> groupEvents;
        for (const SoundTestEvent& event : events) {
            const std::string group = event.path.substr(0, event.path.rfind('/'));
            std::string text = "Event { Path = \"" + event.path + "\"; Category = \"" + event.pszCategory + "\"; Mode = \"3D\";";
            if (event.bLoop) text += " Loop = 1;";
            if (event.uFadeOutMs) text += " FadeOut = " + std::to_string(event.uFadeOutMs) + ";";
            if (event.nKeyOffMs >= 0) text += " KeyOff = " + std::to_string(event.nKeyOffMs) + ";";
            if (event.uLengthMs) {
                const std::string file = "Sounds/" + std::to_string(m_uSounds++) + ".wav";
                m_drive.WriteSound("PC/" + file, std::vector<int16_t>(size_t(event.uLengthMs) * 48, 100));
                text += " Sound = \"" + file + "\";";
            }
            for (const std::string& parameter : event.parameters)
                text += " Parameter { Name = \"" + parameter + "\"; Min = 0; Max = 100; }";
            groupEvents.emplace_back(group, text + " }");
            if (m_groups.insert(group).second) m_order.push_back(group);
        }
        std::string description = "Fracas\n{\n";
        for (const char* pszCategory : {"SFX", "AmbientEffect", "Music", "Speech", "Custom", "master", "Frontend",
                                        "SampleSpeech"})
            description += std::string("    Category = \"") + pszCategory + "\";\n";
        for (const std::string& group : m_order) {
            description += "    Group\n    {\n        Path = \"" + group + "\";\n";
            for (const auto& [owner, text] : groupEvents)
                if (owner == group) description += "        " + text + "\n";
            description += "    }\n";
        }
        description += m_options.extra + "}\n";
        m_drive.Write("PC/Fracas.fev", description);
    }

    Options m_options;
    SoundTestDrive m_drive;
    std::set<std::string> m_groups;
    std::vector<std::string> m_order;
    uint32_t m_uSounds = 0;
    QelPtr<ResourceGroupMan> m_pGroups;
    QelPtr<XAudioManager> m_pAudio;
    QelPtr<SoundResourceMan> m_pResources;
    QelPtr<SoundMan> m_pSounds;
};

}  // namespace GrubsTest
