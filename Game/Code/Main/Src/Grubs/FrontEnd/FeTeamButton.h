#pragma once
// The player slot of the match set-up screens: one button per team, showing the team's name,
// whether the computer plays it, its alliance colour and one class button per creature ("ClassButton1"
// to "ClassButton8"), and in the online lobby the ready and voice indicators. A local player who
// owns the team edits it in place: the alliance with the alliance box, each creature's class with
// its class button, adding or removing creatures at the end of the team. Every edit goes into the
// button's own copy of the team (GetTeam) and is told to the screen by kGuiEvent_TeamChanged
// (kind 60, the editing user), which travels up the parent chain like any event the button leaves.
//
// Twelve highlight slots, each tied to a child, which a user's cursor ("Next"/"Prior", or the
// pointer over the child) selects and which pulse in size while selected: 0 the alliance box, 1 the
// ready indicator, 2 the voice indicator, 3 to 10 the class buttons, 11 the team name (also the
// value for no selection). "Select" and "IncreaseDelay" on slot 0 step the alliance, on a class slot
// the class, and are consumed; on the others they are the button's.
//
// Type tree: FeTeamButton, FeButtonItemImpl, ... Its record is FeButtonItemImpl's. Main thread only.

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Match/UserTeamData.h"

#include <array>
#include <cstdint>

enum FeTeamButtonFlag : uint32_t
{
    kTeamButtonFlag_AllianceColour = 0x00800000,  // the alliance colour is written at the next draw
};

// The creature classes of the class buttons, in the order they cycle.
enum FeTeamButtonClass : int32_t
{
    kTBClass_Soldier = 0,
    kTBClass_Scout = 1,
    kTBClass_Scientist = 2,
    kTBClass_Heavy = 3,
    kTBClass_NumClasses = 4,
    kTBClass_None = 4,
};

class FeTeamButton : public FeButtonItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeTeamButton");
    static constexpr int32_t kSlotAlliance = 0;
    static constexpr int32_t kSlotReady = 1;
    static constexpr int32_t kSlotVoice = 2;
    static constexpr int32_t kSlotFirstClass = 3;
    static constexpr int32_t kSlotName = 11;
    static constexpr int32_t kSlotCount = 12;
    static constexpr int32_t kPulsePeriod = 40;
    static constexpr float kPulseAmplitude = 0.1f;
    static constexpr const char* kEmptySlotMesh = "FEPlayerSlotEmpty";
    // A player's own team name while the platform hides names online.
    static constexpr const char* kMyTeamsKey = "Gui.MyTeams";
    // The GUI file's block the screens' slots are made from, with every child the button binds.
    static constexpr const char* kTemplate = "TeamButton";
    // The children the button binds by name: texts, meshes, and the quadrant (any item).
    static constexpr const char* kTextChildren[] = {"TextDescriptive", "TextTeamName"};
    static constexpr const char* kMeshChildren[] = {
        "BoxTeamNameBG", "BoxArrow",      "CPUIndicator",  "ClassButton1",  "ClassButton2",    "ClassButton3",
        "ClassButton4",  "ClassButton5",  "ClassButton6",  "ClassButton7",  "ClassButton8",    "BoxReadyGreen",
        "BoxReadyRed",   "BoxChatActive", "BoxChatInactive", "BoxChatMute", "BoxAllianceHuman", "BoxAllianceCPU"};
    static constexpr const char* kQuadrantChild = "BoxActiveQuadrant1";

    enum ReadyState : int32_t
    {
        kReady_Ready = 0,
        kReady_NotReady = 1,
        kReady_None = 2,
    };
    enum VoiceState : int32_t
    {
        kVoice_Talking = 0,
        kVoice_Silent = 1,
        kVoice_Muted = 2,
        kVoice_None = 3,
    };

    explicit FeTeamButton(Gui::DataCursor& Cursor);

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    // The class's index by exact name; any other name is kTBClass_None.
    static int32_t ClassIndexOf(const char* pszClass);
    // The class's name; reported and "" for kTBClass_None or beyond.
    static const char* ClassNameOf(int32_t ClassIndex);
    // The size factor of a pulsing slot at the counter (0 to 39) with the amplitude.
    static float PulseFactor(int32_t Counter, float Amplitude);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Pump, focus, "Next"/"Prior" and the clicks on the alliance and class slots, then the base
    // button's handling (except the clicks taken here).
    bool HandleEvent(Gui::BaseEventImpl* Event) override;
    // The pulse of the selected slots, the base draw, then the waiting alliance colour.
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;

    // Shows a team. The slot count is a count of class buttons, or 8 or more for the default (6 in a
    // campaign, 4 ranked, else 8). Online, an older revision of the same owner's team changes
    // nothing: the button keeps its newer local copy. A null team is reported ("pTeam").
    void SetTeam(const UserTeamData* pTeam, bool bComputer, uint32_t uSlots, bool bOnline, bool bCampaign, bool bRanked,
                 bool bTwoAlliances);
    // An empty slot showing the localised text of the id; the indicators and flags stay.
    void SetEmpty(uint32_t uTextId);
    void SetReadyState(int32_t State);
    void SetVoiceState(int32_t State);

    const UserTeamData& GetTeam() const { return m_TeamData; }
    uint8_t GetMaxSlots() const { return m_MaxSlots; }
    bool IsLocalTeam() const { return m_bLocalTeam != 0; }
    bool IsFixedSize() const { return m_bFixedSize != 0; }
    bool IsComputerTeam() const { return m_bComputerTeam != 0; }
    bool IsAllianceChangeAllowed() const { return m_AllowAllianceChange != 0; }
    int32_t GetReadyState() const { return m_ReadyState; }
    int32_t GetVoiceState() const { return m_VoiceState; }
    int32_t GetPulseCounter() const { return m_PulseCounter; }
    // The user's selected slot (11 for none); 11 for a user who is none of the five.
    int32_t GetSelection(int32_t User) const;
    bool IsSlotActive(int32_t Slot) const { return Slot >= 0 && Slot < kSlotCount && m_SlotActive[Slot] != 0; }
    uint32_t GetSlotChild(int32_t Slot) const { return Slot >= 0 && Slot < kSlotCount ? m_SlotChild[Slot] : Gui::Hash::kSeed; }
    float GetSlotAmplitude(int32_t Slot) const { return Slot >= 0 && Slot < kSlotCount ? m_SlotAmplitude[Slot] : 0.0f; }

private:
    struct SlotSize
    {
        float fWidth = 0.0f;
        float fHeight = 0.0f;
    };

    static bool OnAllianceHover(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool OnReadyHover(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool OnVoiceHover(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool OnClassHover(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // The hover rule of a child of slot Slot: entering selects it, leaving selects the name slot.
    static void Hover(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent, int32_t Slot);

    void SelectSlot(int32_t User, int32_t Slot);
    void StepSelection(int32_t User, int32_t Step);
    // A click of "Select" (up) or "IncreaseDelay" (down) on the user's slot; true when it is taken.
    bool Click(int32_t User, bool bUp);
    void ChangeAlliance(int32_t User, bool bNext);
    void ChangeClass(int32_t User, int32_t CreatureSlot, bool bUp);
    void RefreshClassButtons();
    // The alliance colour is written by the next drawing, which this asks for; a box whose mesh
    // is not made yet takes it at the drawing that makes it.
    void AskForAllianceColour();
    void ApplyAllianceColour();
    void ShowTeamName(bool bOnline);
    void ReplaceQuadrant();
    // The child's id and current size into the slot.
    void TakeSlotChild(int32_t Slot, uint32_t uChild);
    void ClearSlot(int32_t Slot);
    void RestoreSlotSize(uint32_t uChild, int32_t Slot);
    void ShowChild(uint32_t uChild, bool bShow);
    // The child's handler, and its shown and enabled bits as asked.
    void BindChild(uint32_t uChild, Gui::ItemHandler pfnHandler, bool bEnable);
    Gui::BaseItemImpl* AllianceBox() const;
    // The child at the quadrant index; null without one.
    Gui::BaseItemImpl* QuadrantChild() const;

    int32_t m_QuadrantIndex = -1;
    std::array<int32_t, Gui::kMaxUsers> m_Selection{};
    std::array<uint8_t, Gui::kMaxUsers> m_Focused{};
    std::array<uint8_t, kSlotCount> m_SlotActive{};
    std::array<uint32_t, kSlotCount> m_SlotChild{};
    std::array<SlotSize, kSlotCount> m_SlotSize{};
    std::array<float, kSlotCount> m_SlotAmplitude{};
    UserTeamData m_TeamData;
    uint8_t m_MaxSlots = kMaxVersusGameGrubs;
    int32_t m_VoiceState = kVoice_None;
    int32_t m_ReadyState = kReady_None;
    int32_t m_PulseCounter = 0;
    uint8_t m_AllowAllianceChange = 0;
    uint8_t m_bLocalTeam = 0;
    uint8_t m_bTwoAlliances = 0;
    uint8_t m_bFixedSize = 0;
    uint8_t m_bComputerTeam = 0;
};
