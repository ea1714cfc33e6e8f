/*
 * Runs a toy's mood script in stretches, one at most per logical update, and turns each script
 * line into calls on the toy itself or on toys found by name. An update whose pause has run out
 * enters a pending mood or picks an action of the current one, then executes commands until the
 * resource group has no more or a command exits. A Run carries the target, flags and parameters
 * from command to command and is dropped at the end of the stretch, while m_live keeps moods,
 * pause and activator between stretches. RunCommand handles commands on the toy itself and passes
 * variable and target commands to two further methods. Command words are matched by hash, so the
 * hash table has to be filled before the first command runs.
 */
#include "Grubs/FrontEnd/ToyMoody.h"

#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "QelScript/QelScript.h"
#include "app/TaskManager.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ToyMoody, ToyPositioned, XEntityClass, &CLSID_ToyMoody);

namespace {

// The command words, in table order; a word's index is its command.
enum Command : uint32_t
{
    kCmd_ToyAvailableCheck,
    kCmd_SetTarget,
    kCmd_SetSafeTarget,
    kCmd_SetTargetMood,
    kCmd_SetTargetDefaultMood,
    kCmd_LookAtTarget,
    kCmd_GestureAtTarget,
    kCmd_Emote,
    kCmd_PlayAnim,
    kCmd_PlayLoopingAnim,
    kCmd_StopLoopingAnim,
    kCmd_PlaySpeech,
    kCmd_PlaySound,
    kCmd_StopSound,
    kCmd_SetSoundParam,
    kCmd_SetMood,
    kCmd_SetDefaultMood,
    kCmd_SetVisibility,
    kCmd_SetTargetVisibility,
    kCmd_Pause,
    kCmd_SetUnavailable,
    kCmd_WaitForAnimFinish,
    kCmd_DeactivateTarget,
    kCmd_Deactivate,
    kCmd_ActivateTarget,
    kCmd_ExitIfTargetMe,
    kCmd_ExitIfTargetNotMe,
    kCmd_ShakeCamera,
    kCmd_CustomCommand,
    kCmd_CustomCommandTarget,
    kCmd_TargetInMoodCheck,
    kCmd_ContinueIfTargetMoved,
    kCmd_CreateVar,
    kCmd_SetVar,
    kCmd_Calc,
    kCmd_ExitIfTrue,
    kCmd_ExitIfFalse,
    kCmd_SetAnimTimeWeight,
    kCmd_StartParticle,
    kCmd_StopParticle,
    kCmd_Exit,
    kCmd_Continue,
    kCmd_ResetRandomNumber,
    // Equals kCommandCount (43), one past the last word, so it is no valid index into the word or
    // hash table.
    kCmd_Unknown,
};

// A new command needs the same position here and in the enum, and a larger kCommandCount. Too many
// words do not compile, but too few leave null entries at the end, which HashCommandWords would
// still pass on.
constexpr const char* kCommandWords[ToyMoody::kCommandCount] = {
    "ToyAvailableCheck", "SetTarget",         "SetSafeTarget",     "SetTargetMood",       "SetTargetDefaultMood",
    "LookAtTarget",      "GestureAtTarget",   "Emote",             "PlayAnim",            "PlayLoopingAnim",
    "StopLoopingAnim",   "PlaySpeech",        "PlaySound",         "StopSound",           "SetSoundParam",
    "SetMood",           "SetDefaultMood",    "SetVisibility",     "SetTargetVisibility", "Pause",
    "SetUnavailable",    "WaitForAnimFinish", "DeactivateTarget",  "Deactivate",          "ActivateTarget",
    "ExitIfTargetMe",    "ExitIfTargetNotMe", "ShakeCamera",       "CustomCommand",       "CustomCommandTarget",
    "TargetInMoodCheck", "ContinueIfTargetMoved", "CreateVar",     "SetVar",              "Calc",
    "ExitIfTrue",        "ExitIfFalse",       "SetAnimTimeWeight", "StartParticle",       "StopParticle",
    "Exit",              "Continue",          "ResetRandomNumber",
};

// Returning a reference to the whole array keeps its size in the type. The entries are zero until
// HashCommandWords has run, so no lookup may come before it.
uint32_t (&CommandHashes())[ToyMoody::kCommandCount]
{
    static uint32_t s_auHashes[ToyMoody::kCommandCount] = {};
    return s_auHashes;
}

void HashCommandWords()
{
    static bool s_bHashed = false;
    if (s_bHashed) return;
    s_bHashed = true;
    for (uint32_t i = 0; i < ToyMoody::kCommandCount; ++i) CommandHashes()[i] = QelScript::HashName(kCommandWords[i]);
}

Command FindCommand(uint32_t uHash)
{
    for (uint32_t i = 0; i < ToyMoody::kCommandCount; ++i)
        if (CommandHashes()[i] == uHash) return static_cast<Command>(i);
    // The search returns the first match, so two words with one hash would both run as the earlier
    // command.
    return kCmd_Unknown;
}

constexpr const char* kNoTargetMessage = "No Target or mood has been set up in the mood.txt file";
constexpr const char* kNoLookTargetMessage = "NO Target Set up to look at";
constexpr const char* kNotEnoughParams = "Not enough params";

void ReportScript(const char* pszText)
{
    QelAssertFailed(__FILE__, __LINE__, pszText);
}

// A text into a parameter-sized buffer; longer texts are cut, with the report.
void CopyParameter(char (&out)[ToyMoody::kParamLength + 1], const char* pszText)
{
    const size_t uLength = std::strlen(pszText);
    if (uLength > ToyMoody::kParamLength) ReportScript("Too long, must be smaller");
    const size_t uKept = std::min<size_t>(uLength, ToyMoody::kParamLength);
    // A text of 75 characters keeps its first 70, and the terminator goes to out[70], the last
    // element. memmove also allows the text to lie in the buffer it is copied to.
    std::memmove(out, pszText, uKept);
    out[uKept] = 0;
}

uint32_t ScriptRandom()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    // Without a task manager the draw is 0, which makes a ranged pause last its minimum.
    return pTasks ? pTasks->LogicalRandom() : 0;
}

float ScriptRandomFraction()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}


}  // namespace

// One stretch of script: the line name read, the target, the flags and the current line's
// parameters, raw (P) and resolved (R).
struct ToyMoody::Run
{
    // Fixed for the whole stretch, so each Pause in it counts from the same moment.
    uint32_t uNow = 0;
    // Passed to NextMoodCommand to say which lines come next: "Do" normally, "Else" after a failed
    // TargetInMoodCheck, and "Do" again after Continue.
    const char* pszLineName = "Do";
    char szTarget[kParamLength + 1] = {};
    bool bSafe = false;
    bool bExit = false;
    bool bPaused = false;
    // Tells the end of the stretch that the next one has to wait until the toy is ready. Looping
    // animations do not set it.
    bool bAnimStarted = false;
    // Only the first uCount entries of both arrays belong to the current command. Later entries
    // still hold text from earlier commands, so a handler has to check the count before it reads a
    // parameter.
    uint32_t uCount = 0;
    char aRaw[kMaxParams][kParamLength + 1] = {};
    char aResolved[kMaxParams][kParamLength + 1] = {};

    bool HasTarget() const { return szTarget[0] != 0; }
    // Raw text is for variable names and operators. If Count holds "3", then in "SetVar Count 5"
    // P(0) is "Count" but R(0) is "3", which would name the wrong variable.
    const char* P(uint32_t i) const { return aRaw[i]; }
    const char* R(uint32_t i) const { return aResolved[i]; }
};

ToyMoody::ToyMoody()
{
    AddKind(kFeToyType_Moody);
    m_live.m_DefaultMood = Dictionary::kNoText;
    m_live.m_InitialDefaultMood = Dictionary::kNoText;
    m_live.m_CurrentMood = Dictionary::kNoText;
    m_live.m_LinkedToy = Dictionary::kNoText;
    m_live.m_PendingMood = Dictionary::kNoText;
    m_live.m_LastAnim = Dictionary::kNoText;
    m_live.m_LastEmote = Dictionary::kNoText;
    m_live.m_Activator = Dictionary::kNoText;
}

void ToyMoody::Start()
{
    Disable();
    m_live.m_PauseUntil = 0;
    m_live.m_bAvailable = 1;
    HashCommandWords();
}

uint32_t ToyMoody::LogicalUpdate(uint32_t)
{
    const uint32_t uNow = GameClock();
    // m_PauseUntil has three uses: 0 waits for IsReadyForScript, a future time waits for the
    // clock, and a time already past runs at once whether the toy is ready or not.
    if (m_live.m_PauseUntil == 0 || m_live.m_PauseUntil <= uNow) RunMoodScript(uNow);
    if (IsMovable()) UpdatePosition();
    return 33;
}

void ToyMoody::Activate(bool bRestart)
{
    if (bRestart) {
        // 1 counts as a pause long over, so the script runs at the next update. 0 would make it
        // wait for a running animation first.
        m_live.m_PauseUntil = 1;
        // No change flag is needed here: a pending mood other than kNoText is enough for
        // RunMoodScript to enter it.
        m_live.m_PendingMood = m_live.m_InitialDefaultMood;
        m_live.m_DefaultMood = m_live.m_InitialDefaultMood;
    }
    MarkActive();
}

void ToyMoody::Deactivate(bool bReleaseSound)
{
    StopSound();
    UnloadSpeechBanks();
    ToyPositioned::Deactivate(bReleaseSound);
}

void ToyMoody::ReadDefinition(const ToyInfo& info)
{
    ToyPositioned::ReadDefinition(info);
    const int32_t nDefault = InternName(info.Mood.DefaultMoodGID);
    m_live.m_DefaultMood = nDefault;
    m_live.m_InitialDefaultMood = nDefault;
    // Making the default pending lets the first stretch enter it through StartMood rather than go
    // on in an empty current mood.
    m_live.m_PendingMood = nDefault;
    m_live.m_LinkedToy = InternName(info.Mood.LinkedGID);
}

void ToyMoody::SetMood(const char* pszMood, const char* pszActivator, bool bRestart)
{
    const bool bDefault = pszMood && std::strcmp(pszMood, "DEFAULT") == 0;
    // "DEFAULT" is looked up in the toy that receives the call, so a toy that sends it to a target
    // puts the target in the target's own default mood.
    m_live.m_PendingMood = bDefault ? m_live.m_DefaultMood : InternName(pszMood);
    m_live.m_Activator = InternName(pszActivator);
    // The flag tells a request for no mood from no request at all, since m_PendingMood is kNoText
    // in both cases. The first ends the current mood, the second leaves it running.
    m_live.m_bMoodChangePending = 1;
    if (bRestart) m_live.m_PauseUntil = 1;
}

void ToyMoody::SetDefaultMood(const char* pszMood)
{
    if (!pszMood || !pszMood[0]) ReportScript("There is no default mood and there must be one");
    m_live.m_DefaultMood = InternName(pszMood);
}

void ToyMoody::SendCustomCommand(const char* pszActivator, const char* pszCommand)
{
    m_live.m_Activator = InternName(pszActivator);
    CustomCommand(pszCommand, nullptr);
}

const char* ToyMoody::ResolveTargetName(const char* pszName) const
{
    if (!pszName || !pszName[0]) return nullptr;
    if (std::strcmp(pszName, "ACTIVATOR") == 0) return NameText(m_live.m_Activator);
    return pszName;
}

void ToyMoody::LoadSpeechBank(const char* pszBank)
{
    SoundResourceMan* pSounds = SoundResourceMan::GetInstance();
    // A bank that is already loaded is not added to this toy's list, so the toy later unloads only
    // banks it loaded itself.
    if (!pSounds || !pszBank || !pszBank[0] || pSounds->IsSpeechBankLoaded(pszBank)) return;
    pSounds->LoadSpeechBank(pszBank);
    const int32_t nBank = InternName(pszBank);
    // The list survives an unload, so a bank loaded again after a deactivation may already be in
    // it.
    if (std::find(m_SpeechBanks.begin(), m_SpeechBanks.end(), nBank) == m_SpeechBanks.end())
        m_SpeechBanks.push_back(nBank);
}

void ToyMoody::UnloadSpeechBanks()
{
    SoundResourceMan* pSounds = SoundResourceMan::GetInstance();
    if (!pSounds) return;
    for (const int32_t nBank : m_SpeechBanks) {
        const char* pszBank = NameText(nBank);
        if (pszBank[0]) pSounds->UnloadSpeechBank(pszBank);
    }
}

bool ToyMoody::IsCommandWord(const char* pszWord)
{
    // Hashing here lets the words be checked before any moody toy has started.
    HashCommandWords();
    return pszWord && FindCommand(QelScript::HashName(pszWord)) != kCmd_Unknown;
}

bool ToyMoody::Compare(const char* pszOperator, const char* pszLeft, const char* pszRight)
{
    const double fLeft = std::atof(pszLeft);
    const double fRight = std::atof(pszRight);
    // atof gives 0 both for text and for a real zero, and the first character tells them apart.
    // "10" > "9" compares as numbers and is true, though byte-wise "10" comes first. "Happy" > "3"
    // has text on the left, so strcmp decides, and it is true because 'H' (72) is above '3' (51).
    // An empty side counts as text.
    const bool bText = (fLeft == 0.0 && pszLeft[0] != '0') || (fRight == 0.0 && pszRight[0] != '0');
    // Either both numbers, or the byte-wise order against 0.
    const double fA = bText ? static_cast<double>(std::strcmp(pszLeft, pszRight)) : fLeft;
    const double fB = bText ? 0.0 : fRight;
    if (std::strcmp(pszOperator, ">") == 0) return fA > fB;
    if (std::strcmp(pszOperator, ">=") == 0) return fA >= fB;
    if (std::strcmp(pszOperator, "<") == 0) return fA < fB;
    if (std::strcmp(pszOperator, "<=") == 0) return fA <= fB;
    if (std::strcmp(pszOperator, "==") == 0) return fA == fB;
    if (std::strcmp(pszOperator, "!=") == 0) return fA != fB;
    ReportScript("Unknown test condition");
    return false;
}

// ---- The interpreter ---------------------------------------------------------------------------

void ToyMoody::RunMoodScript(uint32_t uNow)
{
    ToyMoodyLive& live = m_live;
    if (live.m_CurrentMood == Dictionary::kNoText && live.m_PendingMood == Dictionary::kNoText &&
        !live.m_bMoodChangePending)
        return;
    // Without a pause the script waits for the toy (an animation playing to its end).
    if (!IsReadyForScript() && live.m_PauseUntil == 0) return;
    // Each stretch starts available, so a SetUnavailable holds only until the next stretch begins,
    // through the pause or animation in between.
    live.m_bAvailable = 1;

    bool bEnter = live.m_PendingMood != Dictionary::kNoText;
    if (live.m_bMoodChangePending) {
        live.m_bMoodChangePending = 0;
        if (live.m_PendingMood == Dictionary::kNoText) {
            // A change to no mood stops the script: with both moods at kNoText and the flag
            // cleared, later updates return at the first test.
            live.m_CurrentMood = Dictionary::kNoText;
            return;
        }
        bEnter = true;
    }

    uint32_t uCommand = 0;
    const char* pszArgument = nullptr;
    bool bHaveLine = false;
    if (bEnter) {
        // The pending mood is cleared before any command runs, so a SetMood in this stretch
        // survives to the next one. The commands left in this stretch still come from the mood
        // entered here.
        live.m_CurrentMood = live.m_PendingMood;
        live.m_PendingMood = Dictionary::kNoText;
        bHaveLine = XSUCCEEDED(ResourceGroupMan::StartMood(GetCurrentMood(), uCommand, pszArgument));
    }
    // Reached both when a mood simply goes on and when StartMood gave no line for a new one. If
    // nothing can be picked either, the toy stays in the mood and tries again at a later update.
    if (!bHaveLine && XFAILED(ResourceGroupMan::PickMoodAction(GetCurrentMood(), uCommand, pszArgument))) return;

    Run run;
    run.uNow = uNow;
    for (;;) {
        RunCommand(run, uCommand, pszArgument);
        if (run.bExit) break;
        if (XFAILED(ResourceGroupMan::NextMoodCommand(uCommand, pszArgument, run.pszLineName))) break;
    }
    // Without a Pause or Exit, a started animation sets the pause to 0, so the next stretch waits
    // for IsReadyForScript. In the other cases m_PauseUntil stays as it is: either the time Pause
    // set, or an old one already past that lets the next update run another stretch.
    if (!run.bPaused && run.bAnimStarted && !run.bExit) live.m_PauseUntil = 0;
}

void ToyMoody::SplitParameters(Run& run, const char* pszArgument) const
{
    run.uCount = 0;
    const char* p = pszArgument ? pszArgument : "";
    // Words after the fourth are ignored. "Score  += 5" gives three parameters, as runs of spaces
    // and tabs count as one separator.
    while (run.uCount < kMaxParams) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        const char* pEnd = p;
        while (*pEnd && *pEnd != ' ' && *pEnd != '\t') ++pEnd;
        const size_t uLength = static_cast<size_t>(pEnd - p);
        if (uLength > kParamLength) {
            ReportScript("Too long, must be smaller");
            // An overlong word ends the split, and the command runs with the words read before it.
            break;
        }
        char(&raw)[kParamLength + 1] = run.aRaw[run.uCount];
        std::memcpy(raw, p, uLength);
        raw[uLength] = 0;
        ResolveParameter(raw, run.aResolved[run.uCount]);
        ++run.uCount;
        p = pEnd;
    }
}

void ToyMoody::ResolveParameter(const char* pszRaw, char (&out)[kParamLength + 1]) const
{
    const ToyMan* pToys = ToyMan::GetInstance();
    // The whole word has to be the variable's name, and a variable called LinkedGID would win over
    // the linked toy. The value is not resolved again, so a variable that holds another variable's
    // name yields that name.
    if (const char* pszValue = pToys ? pToys->FindVariable(pszRaw) : nullptr) {
        CopyParameter(out, pszValue);
    } else if (m_live.m_LinkedToy != Dictionary::kNoText && std::strcmp(pszRaw, "LinkedGID") == 0) {
        CopyParameter(out, NameText(m_live.m_LinkedToy));
    } else {
        CopyParameter(out, pszRaw);
    }
}

void ToyMoody::SetTarget(Run& run, const char* pszName, bool bSafe) const
{
    run.bSafe = bSafe;
    // "ACTIVATOR" is turned into a name now, so the target stays the same toy name even if the
    // activator changes later in the stretch.
    const char* pszTarget = ResolveTargetName(pszName);
    CopyParameter(run.szTarget, pszTarget ? pszTarget : "");
}

void ToyMoody::Pause(Run& run)
{
    const uint32_t uNow = run.uNow;
    if (run.uCount == 0) {
        ReportScript("NO Pause value given");
        return;
    }
    if (run.uCount == 1) {
        m_live.m_PauseUntil = uNow + static_cast<uint32_t>(std::strtol(run.R(0), nullptr, 10));
    } else {
        const uint32_t uMin = static_cast<uint32_t>(std::strtol(run.R(0), nullptr, 10));
        const uint32_t uMax = static_cast<uint32_t>(std::strtol(run.R(1), nullptr, 10));
        uint32_t uPause = uMin;
        // A range the wrong way round would draw a pause of days: it pauses for the minimum.
        if (uMin > uMax) {
            ReportScript("Min number must be less than or equal to max number");
        } else if (uMax != uMin) {
            // The maximum itself is never drawn: "Pause 500 1500" adds 0 to 999 and waits 500 to
            // 1499 ms. Equal bounds skip this branch, which would otherwise divide by zero.
            uPause += ScriptRandom() % (uMax - uMin);
        }
        m_live.m_PauseUntil = uNow + uPause;
    }
    // The stretch does not stop here. The following commands still run at once, and a second Pause
    // replaces the time set by the first.
    run.bPaused = true;
}

void ToyMoody::RunCommand(Run& run, uint32_t uHash, const char* pszArgument)
{
    // Parameters are resolved just before each command, so a variable set by one line already has
    // its new value in the next.
    SplitParameters(run, pszArgument);
    const Command eCommand = FindCommand(uHash);
    const uint32_t n = run.uCount;
    switch (eCommand) {
    case kCmd_SetTarget:
        if (n == 0) {
            run.szTarget[0] = 0;
            run.bSafe = false;
        } else {
            SetTarget(run, run.R(0), false);
        }
        break;
    case kCmd_SetSafeTarget:
        if (n == 0) {
            run.szTarget[0] = 0;
            run.bSafe = false;
        } else {
            SetTarget(run, run.R(0), true);
        }
        break;
    case kCmd_LookAtTarget:
        if (n > 0 && std::strcmp(run.R(0), "NOTHING") == 0) {
            LookAt("NOTHING");
        } else if (run.HasTarget()) {
            LookAt(run.szTarget);
        } else {
            ReportScript(kNoLookTargetMessage);
        }
        break;
    case kCmd_GestureAtTarget:
        if (n > 0 && std::strcmp(run.R(0), "NOTHING") == 0) {
            GestureAt("NOTHING");
        } else if (run.HasTarget()) {
            // The animation plays only if the gesture succeeded, so a toy that keeps the base
            // GestureAt, which fails, neither plays it nor waits for it.
            if (XSUCCEEDED(GestureAt(run.szTarget)) && n > 0) {
                m_live.m_LastAnim = InternName(run.R(0));
                PlayAnim(run.R(0));
                run.bAnimStarted = true;
            }
        } else {
            ReportScript(kNoLookTargetMessage);
        }
        break;
    case kCmd_Emote:
        if (n == 0) {
            ReportScript("No emote");
        } else if (std::strcmp(run.R(0), NameText(m_live.m_LastEmote)) != 0) {
            // The last emote is remembered across stretches, so asking for the same one again does
            // nothing until a different one has been shown.
            m_live.m_LastEmote = InternName(run.R(0));
            Emote(run.R(0));
        }
        break;
    case kCmd_PlayAnim:
    case kCmd_PlayLoopingAnim:
    case kCmd_StopLoopingAnim:
        if (n == 0) {
            ReportScript("NO anim");
            break;
        }
        m_live.m_LastAnim = InternName(run.R(0));
        if (eCommand == kCmd_PlayAnim) {
            PlayAnim(run.R(0));
            run.bAnimStarted = true;
        } else {
            // StopLoopingAnim passes null in place of a name, yet it still needs a parameter:
            // without one the command is reported and left out above.
            PlayLoopingAnim(eCommand == kCmd_PlayLoopingAnim ? run.R(0) : nullptr);
        }
        break;
    case kCmd_PlaySpeech: {
        SoundMan* pSounds = SoundMan::GetInstance();
        if (n == 0 || n > 3) {
            ReportScript("NO speech name");
            break;
        }
        const XVector3f current = GetCurrentPosition();
        // The forms are "line", "line z" and "bank line z". "Hello 2.5" plays Hello from the bank
        // Classic at height 2.5, with x and y taken from the toy, and the one-word form uses
        // height 0.
        const char* pszBank = n == 3 ? run.R(0) : "Classic";
        const char* pszLine = n == 3 ? run.R(1) : run.R(0);
        const float z = n == 1 ? 0.0f : static_cast<float>(std::atof(run.R(n - 1)));
        LoadSpeechBank(pszBank);
        if (pSounds) pSounds->PlaySpeechAt(pszBank, pszLine, {current.x, current.y, z});
        break;
    }
    case kCmd_PlaySound:
        if (n == 0) {
            ReportScript("NO sound name");
        } else {
            PlaySound(run.R(0), GetCurrentPosition());
        }
        break;
    case kCmd_StopSound:
        if (n > 0) {
            ReportScript("NO need for params");
        } else {
            StopSound();
        }
        break;
    case kCmd_SetSoundParam:
        if (n != 2) {
            ReportScript("Should be two params, the Param name and the value");
        } else {
            SetSoundParameter(run.R(0), static_cast<float>(std::atof(run.R(1))));
        }
        break;
    case kCmd_SetMood:
        // Handing on the stored activator keeps "ACTIVATOR" meaning the same toy across a chain of
        // moods. The change waits for the next stretch and does not shorten a pause.
        if (n > 0) SetMood(run.R(0), NameText(m_live.m_Activator), false);
        break;
    case kCmd_SetDefaultMood:
        SetDefaultMood(n > 0 ? run.R(0) : nullptr);
        break;
    case kCmd_SetVisibility:
        // Only the exact lower-case word "true" shows the toy; another word or no parameter hides
        // it.
        if (XFAILED(SetVisible(n > 0 && std::strcmp(run.R(0), "true") == 0)))
            ReportScript("Could not change this toys visibility");
        break;
    case kCmd_Pause:
        Pause(run);
        break;
    case kCmd_SetUnavailable:
        m_live.m_bAvailable = 0;
        break;
    case kCmd_WaitForAnimFinish:
        // Makes the next stretch wait for IsReadyForScript, even if a Pause came earlier in this
        // one. A Pause after it sets a time again and wins.
        m_live.m_PauseUntil = 0;
        break;
    case kCmd_Deactivate:
        if (IsToyActive()) Deactivate(false);
        break;
    case kCmd_ShakeCamera:
        if (IsKind(kFeToyType_Camera)) {
            CustomCommand("ShakeCamera", n > 0 ? run.R(0) : "3");
            run.bAnimStarted = true;
        }
        break;
    case kCmd_CustomCommand:
        if (n == 0) {
            ReportScript(kNoTargetMessage);
        } else {
            CustomCommand(run.R(0), nullptr);
        }
        break;
    case kCmd_StartParticle:
    case kCmd_StopParticle:
        if (IsKind(kFeToyType_Particle)) {
            SetVisible(eCommand == kCmd_StartParticle);
            run.bAnimStarted = true;
        }
        break;
    case kCmd_SetAnimTimeWeight:
        if (n != 3) {
            ReportScript(kNotEnoughParams);
        } else {
            SetAnimTimeWeight(run.R(0), static_cast<float>(std::atof(run.R(1))), static_cast<float>(std::atof(run.R(2))));
        }
        break;
    case kCmd_Exit:
        // Ends only this stretch; the mood stays current, and a later update picks an action from
        // it again.
        run.bExit = true;
        break;
    case kCmd_Continue:
        run.pszLineName = "Do";
        break;
    case kCmd_ResetRandomNumber:
        // Seeded from the game clock, never the wall clock: every replay and peer draws alike.
        if (TaskManager* pTasks = TaskManager::GetInstance()) pTasks->SeedLogicalRandom(GameClock());
        break;
    case kCmd_CreateVar:
    case kCmd_SetVar:
    case kCmd_Calc:
    case kCmd_ExitIfTrue:
    case kCmd_ExitIfFalse:
        RunVariableCommand(run, eCommand);
        break;
    case kCmd_Unknown:
        ReportScript("Unknown Action");
        break;
    // Commands without a case above end up here. One that RunTargetCommand does not know either is
    // ignored without a report.
    default:
        RunTargetCommand(run, eCommand);
        break;
    }
}

void ToyMoody::RunVariableCommand(Run& run, uint32_t uCommand)
{
    ToyMan* pToys = ToyMan::GetInstance();
    // The variables live in the front end only; in a match these commands are skipped.
    if (!pToys || pToys->IsInGame()) return;
    if (!pToys->HasVariableStore()) {
        ReportScript("m_pVariableStore!=NULL && \"Error: No variable store created, probably because we are in game not the "
               "frontend\"");
        return;
    }
    const uint32_t n = run.uCount;
    char szValue[64];
    switch (uCommand) {
    case kCmd_CreateVar:
        if (n == 0) {
            ReportScript("No Var has been created because no var name was supplied");
        } else if (run.P(0)[0] == '-' || std::isdigit(static_cast<unsigned char>(run.P(0)[0]))) {
            ReportScript("Can't create vars that start with a dash or a number");
        } else {
            // The name is taken raw and the value resolved, so a new variable can start with a
            // copy of another one's value.
            pToys->CreateVariable(run.P(0), n > 1 ? run.R(1) : "");
        }
        break;
    case kCmd_SetVar:
        if (n == 2) {
            pToys->SetVariable(run.P(0), run.R(1));
        } else if (n == 3) {
            const double fLow = std::atof(run.R(1));
            const double fHigh = std::atof(run.R(2));
            // Written as a negation so that equal bounds and a NaN are refused as well. With
            // bounds 1 and 3, a fraction of 0.5 stores "2.000000".
            if (!(fHigh > fLow)) {
                ReportScript("The first value param must be lower than the second");
                break;
            }
            std::snprintf(szValue, sizeof szValue, "%f", fLow + (fHigh - fLow) * ScriptRandomFraction());
            pToys->SetVariable(run.P(0), szValue);
        } else {
            ReportScript(kNotEnoughParams);
        }
        break;
    case kCmd_Calc: {
        if (n != 3) {
            ReportScript(kNotEnoughParams);
            break;
        }
        float fValue = 0.0f;
        // Checked first so that a misspelt name is reported and not created by the SetVariable
        // below.
        if (!pToys->FindVariable(run.P(0))) {
            ReportScript("No such variable");
            break;
        }
        pToys->GetVariableNumber(run.P(0), fValue);
        const float fAmount = static_cast<float>(std::atof(run.R(2)));
        const char* pszOperator = run.P(1);
        if (std::strcmp(pszOperator, "+=") == 0) fValue += fAmount;
        else if (std::strcmp(pszOperator, "-=") == 0) fValue -= fAmount;
        else if (std::strcmp(pszOperator, "/=") == 0) fValue /= fAmount;
        else if (std::strcmp(pszOperator, "*=") == 0) fValue *= fAmount;
        // The result is stored as text with six decimals: 10 with "+= 5" becomes "15.000000".
        // Compare still finds it equal to "15", since both sides are read as numbers.
        std::snprintf(szValue, sizeof szValue, "%f", static_cast<double>(fValue));
        pToys->SetVariable(run.P(0), szValue);
        break;
    }
    default:  // ExitIfTrue, ExitIfFalse
        if (n != 3) {
            ReportScript(kNotEnoughParams);
        } else if (Compare(run.P(1), run.R(0), run.R(2)) == (uCommand == kCmd_ExitIfTrue)) {
            run.bExit = true;
        }
        break;
    }
}

void ToyMoody::RunTargetCommand(Run& run, uint32_t uCommand)
{
    const ToyMan* pToys = ToyMan::GetInstance();
    const uint32_t n = run.uCount;
    // Every toy of the target (active only unless said), in slot order.
    auto forEach = [&](bool bActiveOnly, auto&& fn) {
        if (!pToys || !run.HasTarget()) return;
        uint32_t uCursor = 0;
        while (ToyBase* pToy = pToys->FindNextToyByName(run.szTarget, uCursor, bActiveOnly)) {
            fn(*pToy);
            // Once a command has decided to exit, the remaining toys of that name are not visited.
            if (run.bExit) return;
        }
    };
    auto moodyOk = [&](ToyBase& toy) -> ToyMoody* {
        ToyMoody* pMoody = ToyMoody::Cast(&toy);
        // After SetSafeTarget, toys that have made themselves unavailable are passed over; after
        // SetTarget they are affected too. Toys that are not moody give null in both cases.
        return pMoody && (!run.bSafe || pMoody->IsAvailableForMood()) ? pMoody : nullptr;
    };

    switch (uCommand) {
    case kCmd_ToyAvailableCheck: {
        if (n == 0 || !pToys) break;
        const char* pszName = ResolveTargetName(run.R(0));
        uint32_t uCursor = 0;
        // Uses its own parameter, not the stretch's target, and visits inactive toys too, as an
        // inactive one has to fail the check. If no moody toy has the name, the script goes on.
        while (ToyBase* pToy = pszName ? pToys->FindNextToyByName(pszName, uCursor, false) : nullptr) {
            const ToyMoody* pMoody = ToyMoody::Cast(pToy);
            if (pMoody && (!pMoody->IsAvailableForMood() || !pMoody->IsToyActive())) {
                run.bExit = true;
                break;
            }
        }
        break;
    }
    case kCmd_SetTargetMood:
    case kCmd_SetTargetDefaultMood:
        if (!run.HasTarget() || n == 0) {
            ReportScript(kNoTargetMessage);
            break;
        }
        forEach(false, [&](ToyBase& toy) {
            ToyMoody* pMoody = moodyOk(toy);
            if (!pMoody) return;
            if (uCommand == kCmd_SetTargetMood) {
                // This toy becomes the activator, so "ACTIVATOR" in the target's script leads back
                // here. The target finishes its own pause before it enters the mood.
                pMoody->SetMood(run.R(0), GetGID(), false);
            } else {
                pMoody->SetDefaultMood(run.R(0));
            }
        });
        break;
    case kCmd_SetTargetVisibility:
        if (n == 0) break;
        forEach(true, [&](ToyBase& toy) {
            ToyMoody* pMoody = ToyMoody::Cast(&toy);
            if (pMoody && XFAILED(pMoody->SetVisible(std::strcmp(run.R(0), "true") == 0)))
                ReportScript("Could not change this toys visibility");
        });
        break;
    case kCmd_DeactivateTarget:
        if (!run.HasTarget()) ReportScript(kNoTargetMessage);
        forEach(true, [&](ToyBase& toy) { toy.Deactivate(false); });
        break;
    case kCmd_ActivateTarget:
        if (!run.HasTarget()) ReportScript(kNoTargetMessage);
        forEach(false, [&](ToyBase& toy) {
            // Activate(false) leaves a moody toy's moods and pause alone, so its script resumes
            // where it was and does not restart from the initial default.
            if (!toy.IsToyActive() && toy.IsAvailable()) toy.Activate(false);
        });
        break;
    case kCmd_ExitIfTargetMe:
    case kCmd_ExitIfTargetNotMe: {
        const int32_t nMe = GetSlotIndex();
        forEach(true, [&](ToyBase& toy) {
            // A slot index of -1 is no identity: without the test, two toys that both have -1
            // would count as the same one.
            const bool bMe = &toy == this || (nMe != -1 && toy.GetSlotIndex() == nMe);
            // When several active toys share the name, one is enough: ExitIfTargetNotMe also exits
            // if this toy is among them but another is too.
            if (bMe == (uCommand == kCmd_ExitIfTargetMe)) run.bExit = true;
        });
        break;
    }
    case kCmd_CustomCommandTarget:
        if (!run.HasTarget() || n == 0) {
            ReportScript(kNoTargetMessage);
            break;
        }
        forEach(true, [&](ToyBase& toy) {
            if (ToyMoody* pMoody = moodyOk(toy)) pMoody->SendCustomCommand(GetGID(), run.R(0));
        });
        break;
    case kCmd_TargetInMoodCheck: {
        // Starts true and is only ever disproved, so a name that no active moody toy has still
        // gives "Do". A missing target or mood word gives "Else".
        bool bAll = run.HasTarget() && n > 0;
        if (bAll) {
            const int32_t nMood = Dictionary::FindText(run.R(0));
            forEach(true, [&](ToyBase& toy) {
                const ToyMoody* pMoody = ToyMoody::Cast(&toy);
                // A word the dictionary does not know has to fail explicitly, because a toy
                // without a mood also holds kNoText and would seem to match.
                if (pMoody && (nMood == Dictionary::kNoText || !pMoody->IsInMood(nMood))) bAll = false;
            });
        }
        run.pszLineName = bAll ? "Do" : "Else";
        break;
    }
    case kCmd_ContinueIfTargetMoved:
        if (!run.HasTarget()) ReportScript(kNoTargetMessage);
        forEach(true, [&](ToyBase& toy) {
            ToyPositioned* pPositioned = As<ToyPositioned>(&toy);
            // Each active positioned toy of the name has to have moved; the first that has not
            // ends the stretch, and those after it are not asked for their flag.
            if (pPositioned && pPositioned->IsKind(kFeToyType_Positioned) && !pPositioned->TakeMovedFlag()) run.bExit = true;
        });
        break;
    default:
        break;
    }
}
