#pragma once
// The screens the front end's, the HUD's and the in-game menu's code opens by name: the GUI file
// must hold each as an FeBaseScreen record (placed in front of the GUI camera) inside the 4:3
// shown width, which the content lint checks. A screen issue adds the names its code opens.

inline constexpr const char* kFeScreensOpenedByName[] = {
    "ScreenTitle",             // the front end's first screen
    "ScreenLegal",             // the game flow's boot
    "ScreenMain",              // the title's way on, the menus' hub
    "ScreenPickListNew",       // every pick list's pop-up
    "ScreenTextInput",         // the text-input dialog's pop-up
    "ScreenLoadSave",          // the landscape load and save dialog's pop-up
    "ScreenRandomLandscapeGenerator",  // the round logic's landscape choice
    "ScreenNetworkGameLobby",  // the local versus screen's layout
    "ScreenReplays",           // the replays screen
    "ReplayPopup1",            // the replays screen's pop-up of one replay
    "ScreenBattlegroundGeneralStats",  // the player statistics, general page
    "ScreenBattlegroundWeaponStats",   // the player statistics, weapon page
    "ScreenCustomise",         // the main menu's customise hub
    "ScreenScheme",            // the scheme editor
    "ScreenSchemeGameOptions",    // the scheme editor's game and object option pages
    "ScreenSchemeWeaponOptions",  // the scheme editor's weapon page
    "ScreenVideoSettings",     // the video settings screen
    "ScreenControls",          // the keyboard's controls
    "ScreenControlsGamePad",   // the pad's controls
    "ScreenHowToPlay",         // the help topics
    "ScreenHowToPlayTemplate", // a help topic's page
    "ScreenHTPWeaponPanel",    // the weapons topic
    "ScreenPCControls",        // the controls menu
    "ScreenMouse",             // the mouse sensitivity
    "ScreenAudioSettings",     // the audio settings
    "ScreenEditTeams",         // the team profiles
    "ScreenEditTeamsOptions",  // the team profiles' options of one team
    "ScreenGrubTeamNames",     // the creature names
    "ScreenTeamUniform",       // the team uniform hub
    "ScreenTeamUniformVictory",     // the uniform choosers
    "ScreenTeamUniformTrinket",
    "ScreenTeamUniformHelmet",
    "ScreenTeamUniformGravestone",
    "ScreenTeamUniformFort",
    "ScreenGameSettings",      // the game settings
    "ScreenVideoSelect",       // a film of the extras over the menu
    "ScreenHotseat",           // the HUD's card between turns
    "ScreenSuddenDeath",       // the HUD's sudden-death card
    "ScreenWeaponsPanelBattlegrounds",  // the HUD's equipment panel, first layout
    "ScreenWeaponsPanelALT",   // the HUD's equipment panel, second layout
    "ScreenPause",             // the in-game menu, rounds with checkpoints
    "ScreenPauseOnline",       // the in-game menu online
    "ScreenPauseOfflineMultiplayer",  // the in-game menu, other offline rounds
    "ScreenMissionResults",    // the round's results
    "ScreenCrewResults",       // the round's results of a crew match
    "ScreenRoundEnd",          // the round's end without results
    "ScreenGrubOpsResults",    // the round's results of a mission for one creature
    "ScreenLocalPlayCampaign", // the local play menu's campaign map
    "ScreenLocalPlayGrubOps",  // the local play menu's creature-ops map
    "ScreenCampaign",          // the local play menu's other campaigns
    "ScreenLocalPlayCampaignBriefing",  // the campaign map's mission briefing
    "ScreenLocalPlayGrubOpsBriefing",   // the creature-ops map's briefing
};
