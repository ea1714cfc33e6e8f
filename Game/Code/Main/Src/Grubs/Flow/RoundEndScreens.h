#pragma once
// The round break's other screens. RoundEndScreen opens the plain "ScreenRoundEnd" with its one
// button; PuzzleRoundEndScreen and CampaignRoundEndScreen are the tally screen with a header that
// tells the puzzle's or the mission's victory or failure. (The Grub Ops results are the tally
// screen's own, in RoundEndScreens.cpp.)

#include "Grubs/Flow/BaseBriefLogic.h"
#include "Grubs/Flow/RoundEndScreenWithTally.h"
#include "Grubs/Gui/GuiGridItemImpl.h"

class RoundEndScreen : public BaseBriefLogic
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    RoundEndScreen() = default;
    ~RoundEndScreen() override;

    void Start() override {}
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnKill() override;

    static bool OnScreenEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    const Gui::Ref<Gui::GridItemImpl>& GetScreen() const { return m_Screen; }

private:
    void Open();
    bool OnEvent(Gui::BaseEventImpl* pEvent);

    Gui::Ref<Gui::GridItemImpl> m_Screen;
};

class PuzzleRoundEndScreen : public RoundEndScreenWithTally
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // "Gui.EndOfRound.VictoryPuzzle" with team 0's name, or "Gui.EndOfRound.FailPuzzle".
    void ShowHeader() override;
};

class CampaignRoundEndScreen : public RoundEndScreenWithTally
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // "Gui.EndOfRound.VictoryCampaign" or "Gui.EndOfRound.FailCampaign".
    void ShowHeader() override;
};
