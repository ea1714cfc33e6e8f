#pragma once
// Doubles of the game's sound side that write what they are told to the shared call log. The
// sound entity registers under CLSID_BaseSound while a test offers it (Qelmo::RegisterClass); the
// sound manager is filed as an instance under IID_IGameSoundMan.
//
// Entries: "sound <event>" when launched or given an event, "sound play <event>" and
// "sound play <event> at <avatar ident>", "sound stop <event> <mode>",
// "sound set <event> <parameter> <value>" (value as %g); moves and destruction are
// not logged. "once <event>" for a one-shot, "speech <bank> <line> <creature>" for a line, "turn
// sound <event>" for a sound at the turn position.

#include "Grubs/tests/CallLog.h"

#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Sound/IGameSound.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include <cstdio>
#include <string>
#include <vector>

namespace GrubsTest {

class FakeGameSound : public QelObject<IGameSound, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(FakeGameSound)
        QEL_INTERFACE_ENTRY(IGameSound)
    QEL_END_INTERFACE_MAP()

    void Launch(const char* pszEvent) override { SetSoundId(pszEvent); }
    void Destroy() override {}
    void SetSoundId(const char* pszEvent) override
    {
        bPlaying = false;
        event = pszEvent;
        LogCall("sound " + event);
    }
    bool HasCue() override { return !event.empty(); }
    void PlayAt(const XVector3f&, bool) override
    {
        bPlaying = true;
        LogCall("sound play " + event);
    }
    void PlayAtAvatar(const AvatarHandle& avatar) override
    {
        bPlaying = true;
        LogCall("sound play " + event + " at " + std::to_string(avatar.GetIdent()));
    }
    void SetPosition(const XVector3f&) override {}
    void Stop(uint32_t uMode) override
    {
        bPlaying = false;
        LogCall("sound stop " + event + " " + std::to_string(uMode));
    }
    bool IsPlaying() override { return bPlaying; }
    // Every name is a parameter; its index is its place among the names asked for.
    int32_t GetParameterIndex(const char* pszName) override
    {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i] == pszName) return static_cast<int32_t>(i);
        parameters.emplace_back(pszName);
        return static_cast<int32_t>(parameters.size() - 1);
    }
    void SetParameter(int32_t nIndex, float fValue) override
    {
        if (nIndex < 0 || static_cast<size_t>(nIndex) >= parameters.size()) return;
        LogCall("sound set " + event + " " + parameters[static_cast<size_t>(nIndex)] + " " + FormatValue(fValue));
    }

    static std::string FormatValue(float fValue)
    {
        char szValue[32];
        std::snprintf(szValue, sizeof szValue, "%g", static_cast<double>(fValue));
        return szValue;
    }

    std::string event;
    bool bPlaying = false;
    std::vector<std::string> parameters;
};

class FakeGameSoundMan : public QelObject<IGameSoundMan, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeGameSoundMan)
        QEL_INTERFACE_ENTRY(IGameSoundMan)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    void PlaySound(const char* pszEvent, const XVector3f&, uint32_t, const char* const*, const float*) override
    {
        LogCall(std::string("once ") + pszEvent);
    }
    void PlaySpeech(const char* pszSpeechBank, const char* pszLine, int32_t nGrub) override
    {
        LogCall(std::string("speech ") + pszSpeechBank + " " + pszLine + " " + std::to_string(nGrub));
    }
    void PlayAtTurnPosition(const char* pszEvent) override { LogCall(std::string("turn sound ") + pszEvent); }
};

}  // namespace GrubsTest
