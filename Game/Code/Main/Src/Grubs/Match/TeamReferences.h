#pragma once
// Switching a local person to another of the teams saved by their gamer, and the pick list
// through which a person chooses one. At most one choice is open at a time.

#include "Grubs/Users/Sibling.h"

#include <cstdint>

// Told the outcome of a choice: the newly selected sibling, or an invalid one when the person
// cancelled or kept the team in use.
using SiblingChosenFn = void (*)(const Sibling& Result, void* pContext);

// Makes the person who owns the sibling's gamer play it: records it as the gamer's default
// sibling, replaces that person's working team in the user data cache with the saved team, and
// has the front-end scene show the new team's look and dance.
void SelectSibling(const Sibling& NewSibling);

// Opens the pick list ("ScreenPickListNew") of the saved teams of the gamer mapped to the GUI
// user, under the gamer's name, with the team in use selected. A second call while a list is open
// is reported and changes nothing. The callback is called once the person chose or cancelled.
void ChooseSibling(uint32_t uGuiUser, SiblingChosenFn pfnCallback, void* pContext);
