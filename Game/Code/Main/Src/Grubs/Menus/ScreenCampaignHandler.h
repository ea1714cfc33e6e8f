#pragma once
// The two briefings of local play: "ScreenLocalPlayCampaignBriefing" (a campaign mission, kind 0)
// and "ScreenLocalPlayGrubOpsBriefing" (a creature-ops challenge, kind 1). The map screen names
// the chosen mission with SetCampaign and opens the briefing; the briefing shows the mission's
// photo, title, place in its campaign, briefing pages ("MissionInfo", a flow item whose text is
// the mission's "?Briefing" text, paged by "{Page}"), lock, best time and (challenge only) medals,
// and the team that will play in "PlayerSlot". "Start" sends the map's mission button the start
// event (kind 3) and goes back; the map screen starts the mission.
//
// The player's cached team stays locked while the briefing stands. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Gui/GuiObjectImpl.h"

#include "XBase/XString.h"

#include <cstdint>
#include <string>

class UserTeamData;

class ScreenCampaignHandler : public FeBaseScreenHandler
{
public:
    static constexpr uint32_t kNoPeep = 100;
    // The selection's texts are kept in fields of this many characters and their terminator.
    static constexpr size_t kMaxNameLength = 31;
    static constexpr int32_t kDefaultGrubs = 6;
    static constexpr uint32_t kMedals = 3;
    static constexpr float kBackSeconds = 0.3f;

    ScreenCampaignHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, int32_t nBriefingKind);
    ~ScreenCampaignHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs& Args);

    // The mission the next briefing shows and the map button its start goes to. Names longer
    // than the fields are reported and cut; null names are reported and leave the selection.
    static void SetCampaign(const Gui::Ref<Gui::BaseItemImpl>& MissionButton, const char* pszMission, const char* pszCampaign);
    static const char* GetSelectedMission();
    static const char* GetSelectedCampaign();
    // Forgets the selection and its button (the briefing's destructor lets the button go).
    static void ClearCampaign();

    void Initialise() override;
    void UpdateMissionDisplay();
    void UpdatePlayerSlot();
    void UpdateArrows();
    void NextPage();
    void PreviousPage();

    // "%02d:%02d.%02d" of minutes, seconds and hundredths, or "--:--.--" for 0.
    static std::string FormatBestTime(uint32_t uMilliseconds);
    // The medals a best time earns against the mission's times: 0 for no time.
    static uint32_t MedalsWon(uint32_t uBestTime, const CampaignInfo& Mission);
    // The narration's line: the path after its last "/" or "\".
    static std::string NarrationLine(const char* pszPath);

    int32_t GetMissionIndex() const { return m_MissionIndex; }
    int32_t GetBriefingKind() const { return m_BriefingKind; }
    const CampaignInfo& GetMission() const { return m_Mission; }
    bool HasMission() const { return m_bHasMission; }

private:
    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void BuildNavTable();
    void ApplyNavTable();
    void ShowLock(bool bLocked);
    void ShowBestTime();
    void ShowPhoto();
    void StartMission(int32_t nUser);
    void PlayNarration() const;
    // The creatures the player brings: "?GrubsFromUserTeam", 6 when not given, 1 to 8.
    uint8_t PlayerGrubs() const;
    // Match slot 0's team with that many creatures.
    UserTeamData SlotTeamWith(uint8_t uGrubs) const;

    int32_t m_MissionIndex = 0;
    uint32_t m_Peep = kNoPeep;
    int32_t m_BriefingKind = 0;
    FeNavigationTable m_NavTable;
    CampaignInfo m_Mission;
    // A mission of the chosen campaign was read: without one nothing of a mission shows and
    // "Start" stays disabled.
    bool m_bHasMission = false;
    bool m_bTeamLocked = false;
    XString m_LoadedPhoto;
};
