#pragma once
// The player statistics screen ("ScreenBattlegroundGeneralStats"): the server's statistics
// documents of the screen's player, fetched in turn ("PlayerStats", "LevelStats", "WeaponStats"),
// shown as two panes of rows ("GeneralStats0..6" and "GameStats0..6", each a label and a value)
// that scroll smoothly by a row at a time, and a second page ("ScreenBattlegroundWeaponStats")
// with a gadget button per item of equipment whose focus shows that item's nine counters.
//
// The documents come through the server documents service (IServerDocuments); without it, or
// without an answer, the screen goes back. The rows are UserStatRows'.
//
// A page change replaces the screen's GUI root and the top entry of the screen stack, so Back
// leaves from either page. The old root loses its handler before it goes on the kill list: only
// the kill of the current root ends the handler.
//
// Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Menus/UserStatRows.h"

#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"

#include <array>
#include <cstdint>
#include <vector>

// One pane of rows: the row items' name format, its two arrows and the page arrow beside it.
struct UserStatsPane;

class ScreenUserStatsHandler : public FeBaseScreenHandler
{
public:
    static constexpr const char* kGeneralScreen = "ScreenBattlegroundGeneralStats";
    static constexpr const char* kWeaponScreen = "ScreenBattlegroundWeaponStats";
    static constexpr int32_t kRowItems = 7;
    // Rows shown at rest; the seventh item fades in while a pane scrolls.
    static constexpr int32_t kRowsAtRest = 6;
    static constexpr int32_t kDetailRows = 9;

    enum Page : int32_t
    {
        kPage_General = 0,
        kPage_Weapons = 1,
    };
    enum RequestStage : int32_t
    {
        kStage_PlayerStats = 0,
        kStage_LevelStats = 1,
        kStage_WeaponStats = 2,
    };

    ScreenUserStatsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenUserStatsHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    // The crew screens ask for the crew view right after going to this screen.
    void SetStatsView(int32_t nView) { m_StatsView = nView; }

    int32_t GetStatsView() const { return m_StatsView; }
    bool IsClosing() const { return m_bClosing; }
    int32_t GetPage() const { return m_Page; }
    int32_t GetRequestStage() const { return m_RequestStage; }
    int32_t GetGeneralOffset() const { return m_GeneralOffset; }
    int32_t GetGameOffset() const { return m_GameOffset; }
    float GetGeneralScroll() const { return m_GeneralScroll; }
    float GetGameScroll() const { return m_GameScroll; }
    const UserStatRows& GetRows() const { return m_Rows; }

private:
    struct Anchor
    {
        float x = 0.0f;
        float y = 0.0f;
        float fWidth = 0.0f;
        float fHeight = 0.0f;
    };

    static bool GeneralEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool WeaponEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool PumpTick(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGeneralEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnWeaponEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnCommonEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

    // The server documents.
    void Fetch(const char* pszName);
    void PollRequest();
    void OnServerResponse(const QelPtr<QelScript::Datum>& Answer);
    void LeaveWithoutAnswer();

    // The panes.
    void BindPump();
    void RecordAnchors();
    void HideArrowTexts();
    void RefreshPanes();
    void RefreshArrows(const UserStatsPane& pane, int32_t nOffset, int32_t nRows);
    void LayOutPane(const UserStatsPane& pane, const std::array<Anchor, kRowItems>& anchors, float fScroll,
                    const std::vector<StatRow>& rows);
    void ScrollStep(int32_t nTarget, float& fPosition, float& fVelocity);
    void Scroll(int32_t& nOffset, int32_t nRows, int32_t nStep);
    void QueuePanePump() const;

    // The pages.
    void TogglePage();
    void ShowWeaponPage();
    void ShowGeneralPage();
    void ReplaceRoot(const char* pszScreen, Gui::ItemHandler pfnHandler, const char* pszOldScreen);
    void SetupWeaponButtons();
    void ShowWeaponDetails(const Gui::BaseItemImpl* pFocused);
    void SetBackingPanels();

    void Show(const char* pszPath, bool bShown) const;
    void MoveFocus(const char* pszFrom, const char* pszTo) const;

    Gui::Ref<Gui::GridItemImpl> m_Parent;
    bool m_bClosing = false;
    int32_t m_StatsView = UserStatRows::kView_Player;
    int32_t m_Page = kPage_General;
    QelPtr<QelScript::Datum> m_PlayerData;
    QelPtr<QelScript::Datum> m_WeaponData;
    QelPtr<QelScript::Datum> m_LevelData;
    int32_t m_GeneralOffset = 0;
    int32_t m_GameOffset = 0;
    float m_GeneralScroll = 0.0f;
    float m_GameScroll = 0.0f;
    float m_GeneralVelocity = 0.0f;
    float m_GameVelocity = 0.0f;
    std::array<Anchor, kRowItems> m_GeneralAnchors{};
    std::array<Anchor, kRowItems> m_GameAnchors{};
    Gui::Ref<Gui::BaseItemImpl> m_PumpItem;
    int32_t m_RequestStage = kStage_PlayerStats;
    // The document asked for and not yet answered; null while none is.
    const char* m_pszFetching = nullptr;
    UserStatRows m_Rows;
};
