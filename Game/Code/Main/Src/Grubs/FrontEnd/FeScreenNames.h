#pragma once
// The screens the front end's code opens by name: the GUI file must hold each as an FeBaseScreen
// record, which the content lint checks. A screen issue adds the names its code opens.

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
    "ScreenGameSettings",      // the game settings
    "ScreenVideoSelect",       // a film of the extras over the menu
};
