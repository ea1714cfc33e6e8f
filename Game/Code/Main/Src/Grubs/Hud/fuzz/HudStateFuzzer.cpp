// The HUD manager's live run comes from snapshots, replays and peers, and its script hooks from
// scripts that may be user content. The input's first 10 bytes are restored onto a started
// manager (a short input is filled up with zeros); the bytes after them are operations, each a
// code byte and its argument bytes: the manager's operations with any component, equipment id,
// handle, creature index, health change, aim (not-a-number ones too) and position, the name
// plates' switch, rebuild and reattachment, the selection arrow, the team highlight, frames of
// both passes, the AI's simulation switched on and off, the six hooks called with frames of
// any value kinds, and the speech bubbles' markup laid out from a longer text of any bytes
// within any width. Whatever the bytes, a refused run leaves the state as it was, a
// locked operation changes nothing, and the run stays one the manager makes: no bit of 24 or
// more, visible 0 or 1.

#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudSpeechBubbles.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Value.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kHudRun = 10;
// An operation's code and its fixed arguments (three words, two flags, four floats and an empty
// text's length), and where its first flag is.
constexpr size_t kHudFuzzArgumentBytes = 1 + 12 + 2 + 16 + 1;
constexpr size_t kHudFuzzFlagOffset = 1 + 12;
constexpr uint8_t kHudFuzzOperations = 31;

// The input after the run, read a byte or a word at a time; zeros once it is used up.
class HudFuzzInput
{
public:
    HudFuzzInput(const uint8_t* pData, size_t size) : m_pData(pData), m_size(size) {}

    bool AtEnd() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_pData[m_at++] : 0; }
    int32_t Word()
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(Byte()) << (8 * i);
        return static_cast<int32_t>(u);
    }
    float Float()
    {
        const int32_t n = Word();
        float f = 0.0f;
        std::memcpy(&f, &n, sizeof f);
        return f;
    }
    // A text of up to 15 of the input's bytes (NUL ends it early).
    std::string Text()
    {
        const size_t n = Byte() % 16;
        std::string text;
        for (size_t i = 0; i < n; ++i)
            if (const char c = static_cast<char>(Byte())) text.push_back(c);
        return text;
    }
    // A text of up to 255 of the input's bytes, for the markup.
    std::string LongText()
    {
        const size_t n = Byte();
        std::string text;
        for (size_t i = 0; i < n; ++i)
            if (const char c = static_cast<char>(Byte())) text.push_back(c);
        return text;
    }
    // A value of any kind a script can pass: uninitialised, bool, text, the three numbers.
    QelScript::Value Value()
    {
        switch (Byte() % 6) {
        case 1: return QelScript::Value::FromBool(Byte() & 1);
        case 2: return QelScript::Value::FromText(Text().c_str());
        case 3: return QelScript::Value::FromUint(static_cast<uint32_t>(Word()));
        case 4: return QelScript::Value::FromSint(Word());
        case 5: return QelScript::Value::FromFloat(Float());
        default: return QelScript::Value();
        }
    }

private:
    const uint8_t* m_pData;
    size_t m_size;
    size_t m_at = 0;
};

std::vector<uint8_t> SaveHudRun(const HudMan& hud)
{
    std::vector<uint8_t> run(kHudRun);
    QelFuzzRequire(hud.SaveLiveData(run.data()) == kHudRun, "the run is 10 bytes");
    return run;
}

void RequireUsableHudRun(const HudMan& hud)
{
    const std::vector<uint8_t> run = SaveHudRun(hud);
    QelFuzzRequire(run[3] == 0 && run[7] == 0, "no bit of 24 or more in either word");
    QelFuzzRequire(run[8] <= 1, "visible is 0 or 1");
}

// One hook through its thunk, with a frame of nArguments values and one slot for each result.
void CallHudHook(QelScript::NativeThunk pfnThunk, uint32_t nArguments, uint32_t nResults, HudFuzzInput& input)
{
    QelScript::Stack stack(64);
    for (uint32_t i = 0; i < nArguments; ++i) stack.Push(input.Value());
    for (uint32_t i = 0; i < nResults; ++i) stack.Push(QelScript::Value());
    stack.BeginCall(nArguments + nResults);
    pfnThunk(stack);
    stack.EndCall();
}

// The arguments every operation takes its own from, read in one order.
struct HudFuzzArguments
{
    explicit HudFuzzArguments(HudFuzzInput& input)
        : nFirst(input.Word()), nSecond(input.Word()), nThird(input.Word()), bFirst(input.Byte() & 1),
          bSecond(input.Byte() & 1), position{input.Float(), input.Float()}, direction{input.Float(), input.Float()},
          text(input.Text())
    {
    }

    int32_t nFirst, nSecond, nThird;
    bool bFirst, bSecond;
    XVector2f position, direction;
    std::string text;
};

// Whatever the markup, at most 15 lines of shown characters in the three colour classes, and no
// marker is shown.
void LayOutBubbleText(HudFuzzInput& input, float fWidth)
{
    const std::string text = input.LongText();
    static HudSpeechBubbles::Layout s_layout;
    HudSpeechBubbles::LayOutText(text.c_str(), fWidth, [](const char* p) { return 0.5f * static_cast<float>(std::strlen(p)); },
                                 s_layout);
    QelFuzzRequire(s_layout.uCount <= HudSpeechBubbles::kMaxLines, "at most 15 lines");
    for (uint32_t i = 0; i < s_layout.uCount; ++i) {
        const HudSpeechBubbles::Line& line = s_layout.lines[i];
        QelFuzzRequire(line.uLength <= HudSpeechBubbles::kLineChars && line.acText[line.uLength] == '\0', "a line ends");
        for (uint32_t k = 0; k < line.uLength; ++k) {
            QelFuzzRequire(std::strchr("<>{}", line.acText[k]) == nullptr, "markers are not shown");
            QelFuzzRequire(line.auColour[k] <= HudSpeechBubbles::kColour_Highlight, "a colour class");
        }
    }
}

void RunHudOperation(HudMan& hud, uint8_t uCode, HudFuzzInput& input)
{
    const HudFuzzArguments a(input);
    const auto uColour = static_cast<uint32_t>(a.nSecond);
    switch (uCode % kHudFuzzOperations) {
    case 0: hud.ShowComponent(a.nFirst, a.bFirst, a.bSecond); break;
    case 1: hud.SetComponentItem(a.nFirst, a.bFirst, a.nSecond); break;
    case 2: hud.HideAllComponents(); break;
    case 3: hud.RestoreHiddenComponents(); break;
    case 4: hud.SetVisible(a.bFirst); break;
    case 5: hud.RequestSettingsReload(); break;
    case 6: hud.SetCurrentEquip(a.nFirst); break;
    case 7: hud.CloseEquipPanel(); break;
    case 8: hud.AddDamageNumber(a.nFirst, a.position, uColour); break;
    case 9: hud.AddWorldText(a.position, a.text.c_str(), uColour); break;
    case 10: hud.RemoveWorldText(a.nFirst); break;
    case 11: hud.ShowFuseTime(); break;
    case 12: hud.ShowGrubHealthChange(a.nFirst, a.nSecond, a.nThird); break;
    case 13: hud.SetAim({a.position.x, a.position.y, 0.0f}, {a.direction.x, a.direction.y, 0.0f}); break;
    case 14: hud.LogicalUpdate(static_cast<uint32_t>(a.nFirst)); break;
    case 15: hud.GraphicalUpdate(static_cast<uint32_t>(a.nFirst)); break;
    case 16: g_SimulationMode = a.bFirst ? 1 : 0; break;
    case 17: CallHudHook(&HudMan::ScriptShowSpeechBubbleHookThunk, 9, 1, input); break;
    case 18: CallHudHook(&HudMan::ScriptSetSpeechBubblePosHookThunk, 3, 0, input); break;
    case 19: CallHudHook(&HudMan::ScriptHideSpeechBubbleHookThunk, 1, 0, input); break;
    case 20: CallHudHook(&HudMan::ScriptCommentaryHookThunk, 1, 0, input); break;
    case 21: CallHudHook(&HudMan::ScriptCommentaryExHookThunk, 2, 0, input); break;
    case 22: CallHudHook(&HudMan::ScriptSubtitleHookThunk, 1, 0, input); break;
    case 23: LayOutBubbleText(input, a.position.x); break;
    case 24: hud.MarkReachedExitPoint(a.nFirst); break;
    case 25: hud.CycleNameDisplay(); break;
    case 26: hud.ShowGrubSelect(a.nFirst, a.bFirst); break;
    case 27: hud.HighlightCurrentTeam(); break;
    case 28: hud.RebuildNamePlates(); break;
    case 29: hud.ReattachNamePlate(a.nFirst); break;
    default: hud.OnPostRestore(); break;
    }
}

// The operations that do nothing while the AI simulates.
bool IsLockedHudOperation(uint8_t uCode)
{
    switch (uCode % kHudFuzzOperations) {
    case 0:
    case 1:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return true;
    default: return false;
    }
}

QelPtr<HudMan> StartHudMan()
{
    QelPtr<IXUnknown> pObject = HudMan::c_class.CreateInstance();
    QelPtr<HudMan> hud = static_cast<HudMan*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
    hud->Start();
    return hud;
}

std::string HudFuzzSeed(void (*pfnShape)(HudMan&), const std::string& operations)
{
    const QelPtr<HudMan> hud = StartHudMan();
    pfnShape(*hud);
    const std::vector<uint8_t> run = SaveHudRun(*hud);
    hud->OnKill();
    return std::string(run.begin(), run.end()) + operations;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelScript::Datum::AddPoolRef();
    if (QelFuzzSeedsWanted()) {
        QelFuzzWriteSeed("fresh", HudFuzzSeed([](HudMan&) {}, std::string("\x0E\x0F", 2)));
        QelFuzzWriteSeed("hidden", HudFuzzSeed([](HudMan& hud) {
                             hud.ShowComponent(kHudComponent_Wind, true, false);
                             hud.HideAllComponents();
                         },
                                               std::string("\x03\x0F", 2)));
        // Then an operation switching the AI's simulation on (code 16, its first flag byte 1)
        // and one showing a component while it holds.
        std::string operations(2 * kHudFuzzArgumentBytes, '\0');
        operations[0] = 16;
        operations[kHudFuzzFlagOffset] = 1;
        operations[kHudFuzzArgumentBytes] = 0;
        QelFuzzWriteSeed("bars", HudFuzzSeed([](HudMan& hud) {
                             hud.ShowComponent(kHudComponent_EfmvBars, true, false);
                             hud.ShowComponent(kHudComponent_Timer, true, false);
                             hud.SetVisible(false);
                         },
                                             operations));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    g_SimulationMode = 0;
    QelScript::ClearFailures();
    std::vector<uint8_t> run(kHudRun, 0);
    for (size_t i = 0; i < size && i < kHudRun; ++i) run[i] = pData[i];

    const QelPtr<HudMan> hud = StartHudMan();
    const std::vector<uint8_t> before = SaveHudRun(*hud);
    if (hud->RestoreLiveData(run.data()) == kHudRun) {
        QelFuzzRequire(SaveHudRun(*hud) == run, "a taken run reads back as it was");
    } else {
        QelFuzzRequire(SaveHudRun(*hud) == before, "a refused run leaves the state as it was");
    }
    hud->OnPostRestore();
    RequireUsableHudRun(*hud);

    HudFuzzInput input(size > kHudRun ? pData + kHudRun : pData, size > kHudRun ? size - kHudRun : 0);
    while (!input.AtEnd()) {
        const uint8_t uCode = input.Byte();
        const bool bLocked = IsSimulating() && IsLockedHudOperation(uCode);
        const std::vector<uint8_t> unlocked = SaveHudRun(*hud);
        RunHudOperation(*hud, uCode, input);
        if (bLocked) QelFuzzRequire(SaveHudRun(*hud) == unlocked, "a locked operation changes nothing while the AI simulates");
        RequireUsableHudRun(*hud);
    }
    hud->OnKill();
    g_SimulationMode = 0;
    QelScript::ClearFailures();
    return 0;
}
