#pragma once
// A toy that behaves by itself: it is always in a mood, a named script of the mood data, and each
// logical update whose pause has run out it runs the next stretch of that script. The
// interpreter lives here; what a command does to the toy itself goes through the virtual
// operations below, which the mesh, camera, light, creature and particle toys override.
//
// A script line is a command word (any letter case) and up to four parameters of at most 70
// characters, separated by spaces or tabs. Parameters resolve, in the front end, to the value of
// the store's variable of that exact name, else "LinkedGID" to the linked toy's name, else stay as
// written; a value or a name that would exceed 70 characters is cut with a report. Randomness
// comes from the task manager's logical generator and time from the game clock, so a mood runs
// the same in every replay and on every peer.
//
// Live run (48 bytes, then the positioned toy's block): the moods, the linked toy, the pending
// change, the last animation and emote, the pause, the activator and the available flag. The
// speech banks loaded are not in it.

#include "Grubs/FrontEnd/ToyPositioned.h"

#include <vector>

inline constexpr GUID CLSID_ToyMoody = QelMakeGuid("{05B04CCD-8C12-4DB6-86C0-A584B076F39D}");

struct ToyMoodyLive
{
    int32_t m_DefaultMood;
    int32_t m_InitialDefaultMood;
    int32_t m_CurrentMood;
    int32_t m_LinkedToy;
    int32_t m_PendingMood;
    uint8_t m_bMoodChangePending;
    uint8_t m_aPad0[3];
    int32_t m_LastAnim;
    int32_t m_LastEmote;
    uint32_t m_PauseUntil;  // game time in ms; 0: no pause
    int32_t m_Activator;
    uint8_t m_bAvailable;
    uint8_t m_aPad1[7];
};

static_assert(sizeof(ToyMoodyLive) == 48, "the moody toy's run is 48 bytes");
static_assert(offsetof(ToyMoodyLive, m_LastAnim) == 24 && offsetof(ToyMoodyLive, m_PauseUntil) == 32 &&
                  offsetof(ToyMoodyLive, m_bAvailable) == 40,
              "the moody toy's run keeps its field offsets");

class ToyMoody : public QelLiveLevel<ToyPositioned, ToyMoodyLive, 48>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kParamLength = 70;
    static constexpr uint32_t kMaxParams = 4;
    static constexpr uint32_t kCommandCount = 43;

    ToyMoody();

    // The toy as a moody toy: of the class, with the kind; null otherwise.
    static ToyMoody* Cast(ToyBase* pToy)
    {
        ToyMoody* pMoody = As<ToyMoody>(pToy);
        return pMoody && pMoody->IsKind(kFeToyType_Moody) ? pMoody : nullptr;
    }
    static const ToyMoody* Cast(const ToyBase* pToy) { return Cast(const_cast<ToyBase*>(pToy)); }

    // Inactive, no pause, available; the first start of any moody toy hashes the command words.
    void Start() override;
    // The script when the pause has run out, then the place of a movable toy; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnKill() override { UnloadSpeechBanks(); }
    // With bRestart the initial default mood starts again at the next update.
    void Activate(bool bRestart) override;
    // The sound stops and the speech banks go; the mood stays for a later Activate(false).
    void Deactivate(bool bReleaseSound) override;
    void ReadDefinition(const ToyInfo& info) override;

    // What the commands do to the toy: a plain moody toy does nothing and fails where a result is
    // asked for.
    virtual HRESULT GestureAt(const char*) { return E_FAIL; }
    virtual HRESULT GestureAtToy(int32_t) { return E_FAIL; }
    virtual HRESULT LookAt(const char*) { return E_FAIL; }
    virtual HRESULT LookAtToy(int32_t) { return E_FAIL; }
    virtual HRESULT SetVisible(bool) { return E_FAIL; }
    virtual bool IsVisible() { return false; }
    virtual HRESULT CustomCommand(const char*, const char*) { return E_FAIL; }
    virtual bool IsReadyForScript() { return true; }
    virtual void PlayAnim(const char*) {}
    virtual void SetAnimTimeWeight(const char*, float, float) {}
    virtual void PlayLoopingAnim(const char*) {}
    virtual void Emote(const char*) {}

    // The mood to enter at the next run ("DEFAULT": the current default mood), with who asked;
    // bRestart makes the next update run it.
    void SetMood(const char* pszMood, const char* pszActivator, bool bRestart);
    void SetDefaultMood(const char* pszMood);
    // The activator, then the command with no parameter.
    void SendCustomCommand(const char* pszActivator, const char* pszCommand);
    // Null for an empty name, the activator's name for "ACTIVATOR", else the name.
    const char* ResolveTargetName(const char* pszName) const;
    void LoadSpeechBank(const char* pszBank);
    // Asks the sound resource manager to unload every bank loaded; the list is kept.
    void UnloadSpeechBanks();
    bool IsInMood(int32_t nMood) const { return m_live.m_CurrentMood == nMood; }
    bool IsAvailableForMood() const { return m_live.m_bAvailable != 0; }
    const char* GetCurrentMood() const { return NameText(m_live.m_CurrentMood); }
    const char* GetDefaultMood() const { return NameText(m_live.m_DefaultMood); }

    // Whether the word (any letter case) is one of the command words.
    static bool IsCommandWord(const char* pszWord);

    // Both sides as numbers, unless either is text (0 from a text that does not begin with "0"):
    // then byte-wise. ">", ">=", "<", "<=", "==", "!="; any other is reported and false.
    static bool Compare(const char* pszOperator, const char* pszLeft, const char* pszRight);

    // One stretch of the current mood's script at the game time.
    void RunMoodScript(uint32_t uNow);

    const ToyMoodyLive& GetMoodyLive() const { return m_live; }

private:
    struct Run;

    void RunCommand(Run& run, uint32_t uCommand, const char* pszArgument);
    void SplitParameters(Run& run, const char* pszArgument) const;
    void ResolveParameter(const char* pszRaw, char (&out)[kParamLength + 1]) const;
    void SetTarget(Run& run, const char* pszName, bool bSafe) const;
    void RunVariableCommand(Run& run, uint32_t uCommand);
    void RunTargetCommand(Run& run, uint32_t uCommand);
    void Pause(Run& run);

    std::vector<int32_t> m_SpeechBanks;
};
