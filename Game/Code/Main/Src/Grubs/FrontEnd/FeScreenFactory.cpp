/*
 * Turns a screen's hashed name into a new screen handler, and registers the item types the GUI
 * library builds by name. Constant rows describe the known screens; registration copies them into
 * a table of slots whose creators can be replaced at run time. Create looks there first, then
 * falls back to a plain FeBaseScreenHandler if the GUI data has a record of that name.
 * RegisterItemTypes therefore has to run before Create: with an empty table even a screen with its
 * own handler class would get the plain one. UnregisterItemTypes undoes both registrations.
 */
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include "Grubs/FrontEnd/FeAnimMeshImpl.h"
#include "Grubs/FrontEnd/FeAudioButton.h"
#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeCredits.h"
#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/FrontEnd/FeGrubOpButtonImpl.h"
#include "Grubs/FrontEnd/FeItemButton.h"
#include "Grubs/FrontEnd/FeMenuUniformItem.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeReplayButton.h"
#include "Grubs/FrontEnd/FeScrollChildImpl.h"
#include "Grubs/FrontEnd/FeScrollParent.h"
#include "Grubs/FrontEnd/FeScrollUniformItem.h"
#include "Grubs/FrontEnd/FeTeamButton.h"
#include "Grubs/FrontEnd/FeTextButton.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Menus/ScreenAudioSettingsHandler.h"
#include "Grubs/Menus/ScreenCampaignHandler.h"
#include "Grubs/Menus/ScreenCampaignSelectionHandler.h"
#include "Grubs/Menus/ScreenControlsHandler.h"
#include "Grubs/Menus/ScreenCreditsHandler.h"
#include "Grubs/Menus/ScreenCustomiseHandler.h"
#include "Grubs/Menus/ScreenEditTeamHandler.h"
#include "Grubs/Menus/ScreenGrubNamesHandler.h"
#include "Grubs/Menus/ScreenSpeechbankHandler.h"
#include "Grubs/Menus/ScreenTeamUniformChooserHandler.h"
#include "Grubs/Menus/ScreenTeamUniformHandler.h"
#include "Grubs/Menus/ScreenGameSettingsHandler.h"
#include "Grubs/Menus/ScreenHTPWeaponPanelHandler.h"
#include "Grubs/Menus/ScreenHelpandOptionsHandler.h"
#include "Grubs/Menus/ScreenHowToPlayHandler.h"
#include "Grubs/Menus/ScreenHowToPlayTemplateHandler.h"
#include "Grubs/Menus/ScreenLandscapeEditorHandler.h"
#include "Grubs/Menus/ScreenLeaderboardsHandler.h"
#include "Grubs/Menus/ScreenMainHandler.h"
#include "Grubs/Menus/ScreenMouseHandler.h"
#include "Grubs/Menus/ScreenPCControlsHandler.h"
#include "Grubs/Menus/ScreenRandomLandscapeHandler.h"
#include "Grubs/Menus/ScreenReplaysHandler.h"
#include "Grubs/Menus/ScreenSchemeHandler.h"
#include "Grubs/Menus/ScreenSinglePlayerHandler.h"
#include "Grubs/Menus/ScreenVideoSelectHandler.h"
#include "Grubs/Menus/ScreenVideoSettingsHandler.h"
#include "Grubs/Menus/ScreenVsGameSetupHandler.h"
#include "Grubs/Menus/ScreenTitleHandler.h"
#include "Grubs/Menus/ScreenUserStatsHandler.h"

#include "XBase/QelAssert.h"

#include <string>
#include <vector>

namespace {

// Creators share a row's class: rows 16 and 17 keep a creator each, 18 and 25, and 39 and 40,
// share one, as the classes come. The values follow the parent and the name.
constexpr FeScreenRow kScreenRows[] = {
    {"ScreenTeamUniformSoundbank", "ScreenSpeechbankHandler", &ScreenSpeechbankHandler::Create, {}},
    {"ScreenTeamUniformVictory", "ScreenTeamUniformVDanceHandler", &ScreenTeamUniformChooserHandler::Create, {0}},
    {"ScreenTeamUniformGravestone", "ScreenTeamUniformGravestoneHandler", &ScreenTeamUniformChooserHandler::Create, {3}},
    {"ScreenTeamUniformFort", "ScreenTeamUniformFortHandler", &ScreenTeamUniformChooserHandler::Create, {4}},
    {"ScreenRandomLandscapeGenerator", "ScreenRandomLandscapeHandler", &ScreenRandomLandscapeHandler::Create, {}},
    {"ScreenTeamUniformHelmet", "ScreenTeamUniformHelmetHandler", &ScreenTeamUniformChooserHandler::Create, {2}},
    {"ScreenTeamUniformTrinket", "ScreenTeamUniformTrinketHandler", &ScreenTeamUniformChooserHandler::Create, {1}},
    {"ScreenTeamUniform", "ScreenTeamUniformHandler", &ScreenTeamUniformHandler::Create, {}},
    {"ScreenCustomise", "ScreenCustomiseHandler", &ScreenCustomiseHandler::Create, {}},
    {"ScreenVersusDeathMatch", "ScreenVsGameSetupHandler", &ScreenVsGameSetupHandler::Create, {}},
    {"ScreenReplays", "ScreenReplaysHandler", &ScreenReplaysHandler::Create, {}},
    {"ScreenTitle", "ScreenTitleHandler", &ScreenTitleHandler::Create, {}},
    {"ScreenSinglePlayerGame", "ScreenSinglePlayerHandler", &ScreenSinglePlayerHandler::Create, {}},
    {"ScreenEditTeams", "ScreenEditTeamHandler", &ScreenEditTeamHandler::Create, {}},
    {"ScreenQuickGame", "ScreenQuickGameHandler", nullptr, {}},
    {"ScreenGameSearch", "ScreenGameSearchHandler", nullptr, {}},
    {"ScreenCrewGameSearch", "ScreenGameSearchHandler", nullptr, {}},
    {"ScreenCrewGameOptions", "ScreenCrewUnrankedGameHandler", nullptr, {}},
    {"ScreenNetworkGameLobby", "ScreenNetworkLobbyHandler", nullptr, {}},
    {"ScreenMain", "ScreenMainHandler", &ScreenMainHandler::Create, {}},
    {"ScreenHelpAndOptions", "ScreenHelpandOptionsHandler", &ScreenHelpandOptionsHandler::Create, {}},
    {"ScreenRankedGame", "ScreenCreateMatchHandler", nullptr, {0, 1}},
    {"ScreenSearchRankedCrewMatch", "ScreenCrewRankedGameHandler", nullptr, {}},
    {"ScreenCustomGameOptions", "ScreenCreateMatchHandler", nullptr, {0, 2}},
    {"ScreenSearchPlayerCrewMatch", "ScreenCrewUnrankedGameHandler", nullptr, {}},
    {"ScreenCreateMatch", "ScreenCreateMatchHandler", nullptr, {1, 1}},
    {"ScreenCreateRankedCrewMatch", "ScreenCreateMatchHandler", nullptr, {1, 3}},
    {"CreatePlayerMatch", "ScreenCreateMatchHandler", nullptr, {1, 2}},
    {"ScreenCreatePlayerCrewMatch", "ScreenCreateMatchHandler", nullptr, {1, 4}},
    {"ScreenLeaderboardsALT", "ScreenLeaderboardsHandler", &ScreenLeaderboardsHandler::Create, {}},
    {"ScreenXboxLive", "ScreenXboxLiveHandler", nullptr, {}},
    {"ScreenAudioSettings", "ScreenAudioSettingsHandler", &ScreenAudioSettingsHandler::Create, {}},
    {"ScreenVideoSettings", "ScreenVideoSettingsHandler", &ScreenVideoSettingsHandler::Create, {}},
    {"ScreenLandscapeEditor", "ScreenLandscapeEditorHandler", &ScreenLandscapeEditorHandler::Create, {}},
    {"ScreenCredits", "ScreenCreditsHandler", &ScreenCreditsHandler::Create, {}},
    {"ScreenScheme", "ScreenSchemeHandler", &ScreenSchemeHandler::Create, {}},
    {"ScreenControls", "ScreenControlsHandler", &ScreenControlsHandler::Create, {0, 0, "Keyboard"}},
    {"ScreenControlsGamePad", "ScreenControlsHandler", &ScreenControlsHandler::Create, {0, 0, "GamePad"}},
    {"LeaderboardGameMode", "LeaderboardGameModeHandler", nullptr, {}},
    {"LeaderboardGameModeInGame", "LeaderboardGameModeHandler", nullptr, {}},
    {"ScreenHowToPlay", "ScreenHowToPlayHandler", &ScreenHowToPlayHandler::Create, {}},
    {"ScreenHowToPlayTemplate", "ScreenHowToPlayTemplateHandler", &ScreenHowToPlayTemplateHandler::Create, {}},
    {"ScreenHTPWeaponPanel", "ScreenHTPWeaponPanelHandler", &ScreenHTPWeaponPanelHandler::Create, {}},
    {"ScreenMouse", "ScreenMouseHandler", &ScreenMouseHandler::Create, {}},
    {"ScreenPCControls", "ScreenPCControlsHandler", &ScreenPCControlsHandler::Create, {}},
    {"ScreenMuteList", "ScreenMuteListHandler", nullptr, {}},
    {"ScreenVideoSelectOptions", "ScreenVideoSelectHandler", &ScreenVideoSelectHandler::Create, {}},
    {"ScreenCrewsTest", "ScreenCrewsTestHandler", nullptr, {}},
    {"ScreenBattlegroundMain", "ScreenBattlegroundMainHandler", nullptr, {}},
    {"ScreenCrewList", "ScreenCrewRosterHandler", nullptr, {}},
    {"ScreenBattlegroundUserOptions", "ScreenBattlegroundUserOptionsHandler", nullptr, {}},
    {"ScreenBattlegroundGeneralStats", "ScreenUserStatsHandler", &ScreenUserStatsHandler::Create, {}},
    {"ScreenBattlegroundCrewStats", "ScreenCrewStatsHandler", nullptr, {}},
    {"ScreenFriendList", "ScreenFriendListHandler", nullptr, {}},
    {"ScreenBattlegroundCustomisation", "ScreenBattlegroundCustomisationHandler", nullptr, {}},
    {"ScreenBattlegroundSelectGameType", "ScreenBattlegroundSelectGameTypeHandler", nullptr, {}},
    {"ScreenCrewCreateOptions", "ScreenCrewSearchOrCreateOptionsHandler", nullptr, {}},
    {"ScreenGrubTeamNames", "ScreenGrubNamesHandler", &ScreenGrubNamesHandler::Create, {}},
    {"ScreenCrewLeaderboard", "ScreenCrewLeaderboardHandler", nullptr, {}},
    {"ScreenBattlegroundLeague", "ScreenBattlegroundLeagueHandler", nullptr, {}},
    {"ScreenLocalPlayGrubOps", "ScreenCampaignSelectionHandler", &ScreenCampaignSelectionHandler::Create, {1}},
    {"ScreenLocalPlayCampaign", "ScreenCampaignSelectionHandler", &ScreenCampaignSelectionHandler::Create, {0}},
    {"ScreenLocalPlayGrubOpsBriefing", "ScreenCampaignHandler", &ScreenCampaignHandler::Create, {1}},
    {"ScreenLocalPlayCampaignBriefing", "ScreenCampaignHandler", &ScreenCampaignHandler::Create, {0}},
    {"ScreenCrewPlayerTitle", "ScreenCrewTitleHandler", nullptr, {}},
    {"ScreenSteamWorkshopLandscape", "ScreenWorkshopHandler", nullptr, {}},
    {"ScreenParleynetMain", "ScreenParleyNetLobbyHandler", nullptr, {}},
    {"ScreenParleynetChannel", "ScreenChannelLobbyHandler", nullptr, {}},
    {"ScreenCrewLeaderboardInfo", "ScreenCrewLeaderboardInfoHandler", nullptr, {}},
    {"ScreenCrewSearch", "ScreenCrewSearchHandler", nullptr, {}},
    {"ScreenBattlegroundCrewEmblem", "ScreenBattlegroundCrewEmblemHandler", nullptr, {}},
    {"ScreenGameSettings", "ScreenGameSettingsHandler", &ScreenGameSettingsHandler::Create, {}},
};
// A row added or removed without changing the header's count stops the build here.
static_assert(std::size(kScreenRows) == FeScreenFactory::kScreenRowCount);

// Pairs the type name used in the GUI data with the function that builds the item. A row with a
// null factory keeps its name in the list but is skipped by both registration and removal.
constexpr FeItemTypeRow kItemTypeRows[] = {
    {"FeBaseScreen", &FeBaseScreen::Factory},
    {"FeWeaponPanelScreen", &FeWeaponPanelScreen::Factory},
    {"FeButtonItemImpl", &FeButtonItemImpl::Factory},
    {"FeMultiStateButton", &FeMultiStateButton::Factory},
    {"FeItemButton", &FeItemButton::Factory},
    {"FeScrollParent", &FeScrollParent::Factory},
    {"GadgetButton", &GadgetButton::Factory},
    {"FeReplayButton", &FeReplayButton::Factory},
    {"FeTextButton", &FeTextButton::Factory},
    {"FeAnimMeshImpl", &FeAnimMeshImpl::Factory},
    {"FeTeamButton", &FeTeamButton::Factory},
    {"FeScrollUniformItem", &FeScrollUniformItem::Factory},
    {"FeMenuUniformItem", &FeMenuUniformItem::Factory},
    {"FeScrollSpeechbankItem", &FeScrollSpeechbankItem::Factory},
    {"FeAudioButton", &FeAudioButton::Factory},
    {"FeGrubItemImpl", &FeGrubItemImpl::Factory},
    {"FeCredits", &FeCredits::Factory},
    {"FECrewInsigniaItem", nullptr},
    {"FeGrubOpButtonImpl", &FeGrubOpButtonImpl::Factory},
};
static_assert(std::size(kItemTypeRows) == FeScreenFactory::kItemTypeRowCount);

// The run-time state of one screen row. It is separate from the constant row because the creator
// can be swapped and the report is made only once.
struct FeScreenSlot
{
    // The hash of the row's pszScreen, the key FindSlot compares.
    uint32_t uName = 0;
    // Null when the row has no handler class to create; SetCreator can fill it in or take it away.
    FeScreenCreator pfnCreator = nullptr;
    // Points into kScreenRows, which lives as long as the program, so it stays valid when the
    // table grows or is rebuilt.
    const FeScreenRow* pRow = nullptr;
    bool bReported = false;  // the missing class of the row was reported
};

std::vector<FeScreenSlot>& ScreenTable()
{
    // A local static is built on first use, so the table is ready even for a caller that runs
    // during static initialisation.
    static std::vector<FeScreenSlot> s_Table;
    return s_Table;
}

// Answers the first slot with the hash, or null. The pointer leads into the vector, so it must not
// be kept across RegisterScreens or UnregisterItemTypes, which clear the table.
FeScreenSlot* FindSlot(uint32_t uName)
{
    for (FeScreenSlot& slot : ScreenTable())
        if (slot.uName == uName) return &slot;
    return nullptr;
}

void ReportMissingHandler(FeScreenSlot& slot)
{
    // Create may be asked for the same screen many times; the flag limits the report to the first.
    // Registering the screens again rebuilds the slots and so allows one more report.
    if (slot.bReported) return;
    slot.bReported = true;
    const std::string text = std::string("FeScreenFactory: the screen handler ") + slot.pRow->pszHandlerClass + " of " +
                             slot.pRow->pszScreen + " is not part of this build";
    QelAssertFailed(__FILE__, __LINE__, text.c_str());
}

// A handler whose screen item could not be built owns nothing and would never be deleted.
FeBaseScreenHandler* KeepIfBuilt(FeBaseScreenHandler* pHandler)
{
    // A null handler passes through unchanged, so the caller sees null both when the creator made
    // nothing and when the screen item was missing.
    if (pHandler && !pHandler->GetScreen()) {
        delete pHandler;
        return nullptr;
    }
    return pHandler;
}

}  // namespace

namespace FeScreenFactory {

// The view covers the constant rows, not the run-time table: it is filled before registration too
// and does not show creators replaced by SetCreator.
std::span<const FeScreenRow> GetScreenRows()
{
    return kScreenRows;
}

std::span<const FeItemTypeRow> GetItemTypeRows()
{
    return kItemTypeRows;
}

// Answers a new handler, or null when the screen cannot be built. A name goes through three
// stages: its own creator, the report of a missing class, then the plain handler.
FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
{
    if (FeScreenSlot* pSlot = FindSlot(uName)) {
        // The row's arguments tell apart screens that share a creator: "ScreenTeamUniformVictory"
        // passes 0 and "ScreenTeamUniformGravestone" passes 3 to the same chooser. The creator's
        // answer is final; a null from it does not lead to the plain handler.
        if (pSlot->pfnCreator) return KeepIfBuilt(pSlot->pfnCreator(Parent, uName, pSlot->pRow->Args));
        // The report does not end the call. "ScreenQuickGame", whose row has no creator, is
        // reported on the first request and then still gets a plain handler if the GUI data holds
        // its record.
        ReportMissingHandler(*pSlot);
    }
    // Checked before the plain handler is made, so a name unknown to the GUI data is reported as
    // such and no handler is constructed for it.
    if (!Gui::DataLibImpl::Find(uName).Record) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"attempt to create a screen that does't exist in the gui data file\"");
        return nullptr;
    }
    return KeepIfBuilt(new FeBaseScreenHandler(Parent, uName));
}

void RegisterItemTypes()
{
    // The type library is keyed by hash, so removal has to hash the same pszType strings.
    for (const FeItemTypeRow& row : kItemTypeRows)
        if (row.pfnFactory) Gui::TypeLibImpl::Add(Gui::Hash::Of(row.pszType), row.pfnFactory);
    // The screen table is filled here as well, so one call prepares both items and screens.
    RegisterScreens();
}

// Rebuilds the table from the constant rows. Creators set through SetCreator are lost, so
// replacements have to be made after this call.
void RegisterScreens()
{
    std::vector<FeScreenSlot>& table = ScreenTable();
    // Clearing first keeps a repeated registration from adding every screen twice.
    table.clear();
    // The row is taken by reference because its address is stored; a copy in the loop variable
    // would be gone after each pass.
    for (const FeScreenRow& row : kScreenRows) table.push_back({Gui::Hash::Of(row.pszScreen), row.pfnCreator, &row, false});
}

void UnregisterItemTypes()
{
    // From here on FindSlot finds nothing, so no creator is reached until the screens are
    // registered again.
    ScreenTable().clear();
    for (const FeItemTypeRow& row : kItemTypeRows)
        if (row.pfnFactory) Gui::TypeLibImpl::Remove(Gui::Hash::Of(row.pszType));
}

// The count of registered slots, including those without a creator: 0 before registration and
// after UnregisterItemTypes, otherwise the number of constant rows.
uint32_t GetScreenCount()
{
    return static_cast<uint32_t>(ScreenTable().size());
}

void SetCreator(uint32_t uName, FeScreenCreator pfnCreator)
{
    // Only the creator changes; the slot keeps its row, so the new creator receives that row's
    // arguments. A name outside the table is ignored, and a null creator sends later requests down
    // the missing-handler path.
    if (FeScreenSlot* pSlot = FindSlot(uName)) pSlot->pfnCreator = pfnCreator;
}

bool HasHandler(uint32_t uName)
{
    const FeScreenSlot* pSlot = FindSlot(uName);
    // False covers both an unknown name and a row without a creator. It does not mean that Create
    // will fail, since a screen with a data record still gets the plain handler.
    return pSlot && pSlot->pfnCreator;
}

}  // namespace FeScreenFactory
