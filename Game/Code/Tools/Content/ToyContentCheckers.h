#pragma once
// The content lint's checks of the toys' shipped data: the toy files of the front end and of the
// themes, and the moods. Each reads its file as the game does and reports what the toys would trip
// over.

// A toy file: every definition of both toy tables reads through the game's readers, by the reader
// of its type, without a failure, every moody toy's default mood is a mood of "Moods.txt", and
// every front-end toy's "Locator" on its scene is a node of the scene of its group, a mesh of
// "bundles:/Gui.bdl" ("ALL": of the main menu's "Menu"). A match toy's locator is on the theme's
// background scene, which the lint does not make: the check says so and passes. A mesh toy's
// mesh (other than a scene or a team's look) and a particle toy's effect are resources of the
// bundles the boot loads, and for a match's toys of the theme's bundles too (the theme is the file's
// name before "Toys.txt").
void CheckToyFile(const char* pszName);

// The moods: every line's command word is one of the mood scripts' words, every mood a line names
// exists, and every target a line names is a toy's GID, tag or type in the front end's or a theme's
// toy file (or ACTIVATOR, LinkedGID, or a variable a line creates).
void CheckMoods(const char* pszName);
