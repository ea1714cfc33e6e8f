#pragma once
// The HUD for tests: recording elements put into the HUD manager's element table, and a real
// manager made through its class record and started, for the tests of the manager and of the
// code that switches the HUD.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudElements.h"
#include "Grubs/Hud/HudMan.h"

#include "XBase/QelPtr.h"

#include "Grubs/tests/MeshDoubles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace GrubsTest {

// What the recording elements did, in order: "<Component> <operation>[ <argument>]" with the
// component's enumerator name after "kHudComponent_" ("Wind Show 1", "Timer make").
inline std::vector<std::string>& HudElementLog()
{
    static std::vector<std::string> s_log;
    return s_log;
}

// The log's entries of one operation ("Show 0"), in order, as their component names.
inline std::vector<std::string> HudLogOf(const std::string& operation)
{
    std::vector<std::string> components;
    for (const std::string& entry : HudElementLog()) {
        const size_t nSpace = entry.find(' ');
        if (nSpace != std::string::npos && entry.compare(nSpace + 1, std::string::npos, operation) == 0)
            components.push_back(entry.substr(0, nSpace));
    }
    return components;
}

inline std::string HudComponentShortName(uint32_t uComponent)
{
    const char* pszName = GetHudComponentName(uComponent);
    const size_t nPrefix = std::strlen("kHudComponent_");
    return std::strlen(pszName) > nPrefix ? pszName + nPrefix : pszName;
}

class RecordingHudElement : public HudBase
{
public:
    explicit RecordingHudElement(uint32_t uComponent) : m_name(HudComponentShortName(uComponent)) { Log("make"); }
    ~RecordingHudElement() override { Log("delete"); }

    void LogicalUpdate(uint32_t uGameTime) override { Log("Logical " + std::to_string(uGameTime)); }
    void GraphicalUpdate(uint32_t uClock) override { Log("Graphical " + std::to_string(uClock)); }
    void Initialise() override { Log("Initialise"); }
    void Shutdown() override { Log("Shutdown"); }
    void OnRestore() override { Log("OnRestore"); }
    void Show(int32_t nPerFrame) override { Log("Show " + std::to_string(nPerFrame)); }
    void Hide(int32_t nPerFrame) override { Log("Hide " + std::to_string(nPerFrame)); }
    void HideItem(int32_t nIndex) override { Log("HideItem " + std::to_string(nIndex)); }
    void UnhideItem(int32_t nIndex) override { Log("UnhideItem " + std::to_string(nIndex)); }
    void LoadSettings(const QelScript::Datum&) override { Log("LoadSettings"); }
    void SetOptionB(int32_t nOption) override { Log("SetOptionB " + std::to_string(nOption)); }

private:
    void Log(const std::string& what) { HudElementLog().push_back(m_name + " " + what); }

    std::string m_name;
};

template <uint32_t C>
HudBase* MakeRecordingHudElement(HudGrubPositions&)
{
    return new RecordingHudElement(C);
}

template <uint32_t... C>
constexpr std::array<HudElementFactory, sizeof...(C)> RecordingHudFactories(std::integer_sequence<uint32_t, C...>)
{
    return {&MakeRecordingHudElement<C>...};
}

// While it lives, the element table's rows of the components in the mask make recording
// elements, those in the real mask keep the game's own elements, and the others make nothing;
// the table is put back as it was, and the log emptied, at both ends.
class RecordingHudElements
{
public:
    explicit RecordingHudElements(uint32_t uComponents = (1u << kHudComponent_Max) - 1, uint32_t uReal = 0)
    {
        std::copy(std::begin(g_HudElements), std::end(g_HudElements), m_saved.begin());
        constexpr auto factories = RecordingHudFactories(std::make_integer_sequence<uint32_t, kHudComponent_Max>());
        for (uint32_t c = 0; c < kHudComponent_Max; ++c)
            g_HudElements[c] = uReal >> c & 1u ? m_saved[c] : uComponents >> c & 1u ? factories[c] : nullptr;
        HudElementLog().clear();
    }
    ~RecordingHudElements()
    {
        std::copy(m_saved.begin(), m_saved.end(), std::begin(g_HudElements));
        HudElementLog().clear();
    }
    RecordingHudElements(const RecordingHudElements&) = delete;
    RecordingHudElements& operator=(const RecordingHudElements&) = delete;

private:
    std::array<HudElementFactory, kHudComponent_Max> m_saved{};
};

// A HUD manager made through its class record (the instance while it lives) and started, with
// recording elements in every row but those of the real mask, which keep the game's elements;
// killed and released at the end.
class HudScope
{
public:
    explicit HudScope(uint32_t uReal = 0) : m_elements(((1u << kHudComponent_Max) - 1) & ~uReal, uReal)
    {
        QelPtr<IXUnknown> pObject = HudMan::c_class.CreateInstance();
        m_pHud = static_cast<HudMan*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
        m_pHud->Start();
        HudElementLog().clear();
    }
    ~HudScope()
    {
        m_pHud->OnKill();
        m_pHud = nullptr;
    }
    HudScope(const HudScope&) = delete;
    HudScope& operator=(const HudScope&) = delete;

    HudMan* operator->() const { return m_pHud; }
    HudMan& operator*() const { return *m_pHud; }
    HudMan* Get() const { return m_pHud; }

private:
    RecordingHudElements m_elements;
    QelPtr<HudMan> m_pHud;
};

// The meshes and the font the HUD's elements make, each mesh with the clips and material
// parameters its element uses, in a resource manager double.
inline void AddHudResources(FakeGraphicalResourceManager& grm)
{
    grm.fonts.insert("Font");
    const std::vector<FakeClip> widthHeight = {{"Width", 1.0f}, {"Height", 1.0f}};
    grm.resources["HUD_TeamHealthBarPanel"] = {{"Height", 1.0f}, {"Width", 1.0f}, {"Idle", 1.0f}};
    grm.resources["HUD_TeamHealthBar"] = widthHeight;
    grm.resources["FE_VoiceChatIcon"] = {};
    grm.resources["FEPlayerSpeechBubble"] = {};
    grm.resources["ShotPowerBar"] = {};
    grm.resources["PowerbarLocator"] = {{"In", 0.5f}};
    grm.resources["AimingTarget"] = {};
    grm.resources["GrubSelectRotatingArrow"] = {{"Go2", 2.0f}};
    grm.resources["HUD_GrubNamePlate"] = widthHeight;
    grm.resources["HUD_IngameGrubsClassPanel"] = {};
    grm.resources["GrubSelectArrow"] = {{"go", 1.0f}};
    grm.resources["WindDirectionPanel"] = {};
    grm.meshUniforms = {"FE_TeamHealthBarPanel.Normal_highlightNum", "TeamHealthBar.TeamcolourNum",
                        "Powerbar.StrengthNum",   "Powerbar.SelfharmNum",
                        "TeamColour5.TeamcolourNum", "TeamColour1.TeamcolourNum",
                        "HUD_GrubNamePlate.AlphaNum", "HUD_GrubClassPanel.GrubclassNum",
                        "TeamColour.TeamcolourNum", "WindDirection.WindstrengthNum",
                        "WindDirection.TeamcolourNum", "WindDirection.ArrowflipNum",
                        "WindDirection.DaytimeNum"};
}

}  // namespace GrubsTest
