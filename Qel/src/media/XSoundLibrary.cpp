/*
 * Supplies the audio unit's record and registers it and the audio classes through two separate
 * start-up calls.
 */
#include "media/XSoundLibrary.h"

#include "media/XAudioManager.h"
#include "media/XListener.h"
#include "media/XMusicInstance.h"
#include "media/XSoundInstance.h"

#include "XBase/QelClassManager.h"

namespace {

// The order here is the order of registration, as RegisterSoundClasses walks the table from the
// front.
QelClass* const kSoundClasses[] = {
    &XAudioManager::c_class,
    &XListener::c_class,
    &XMusicInstance::c_class,
    &XSoundInstance::c_class,
};

}  // namespace

XUnit g_XSoundUnit = {kXSoundUnitName, nullptr, nullptr, &UNITID_XSound, 0, nullptr, 0, 1};

void RegisterXSoundUnit()
{
    XAutoInit::RegisterUnit(&g_XSoundUnit);
}

void RegisterSoundClasses()
{
    for (QelClass* pClass : kSoundClasses) QelClassManager::RegisterClass(pClass);
}
