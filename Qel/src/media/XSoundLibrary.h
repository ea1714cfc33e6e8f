#pragma once
// The audio's part in engine start-up: its unit "XSound" (an engine unit, between "XPfx" and
// "QelHelp" in the unit order) and the registration of the audio manager, the listener and the
// music and sound instances.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"

inline constexpr GUID UNITID_XSound = QelMakeGuid("{102F0E06-AC35-4F8A-BDF5-E4664FFE0CC0}");
inline constexpr const char* kXSoundUnitName = "XSound";

// The unit record, named by the class records of the audio classes.
extern XUnit g_XSoundUnit;

// Lists the unit; called once from the program's unit order.
void RegisterXSoundUnit();

// Hands the records of XAudioManager, XListener, XMusicInstance and XSoundInstance to the class
// registry in that order; called once from the program's registration order, behind the
// particle classes.
void RegisterSoundClasses();
