/*
 * Supplies the animation library's start-up records and hands them to the engine's registries. One
 * function lists the unit and its module, the other the class records; neither checks for an
 * earlier call, so each call registers everything again.
 */
#include "media/XSAnimLibrary.h"

#include "media/XAnimChannel.h"
#include "media/XAnimClip.h"
#include "media/XAnimClipLibrary.h"
#include "media/XAnimClipLibraryData.h"
#include "media/XAnimInstance.h"
#include "media/XAnimScheduler.h"
#include "media/XAttributeMap.h"
#include "media/XPaperClip.h"
#include "media/XPaperClipInstance.h"
#include "media/XPaperClipLibrary.h"
#include "media/XPaperNode.h"

#include "XBase/QelClassManager.h"

namespace {

HRESULT StartXSAnimModule()
{
    return S_OK;
}

HRESULT StopXSAnimModule()
{
    return S_OK;
}

XModule g_xsAnimModule("XSAnimVoodoo", &StartXSAnimModule, &StopXSAnimModule, 0, &g_XSAnimUnit);

// A name's position is its value, so the pads must stay: removing the first would move the colour
// name from 1 to 0. The null closes the list.
constexpr const char* kAnimInfoFlagNames[] = {"kAI_PAD0", "kAIHasAnimatedColor", "kAIHasAnimatedAlpha", "kAI_PAD3",
                                               "kAIHasAnimatedPlacement", nullptr};

// Registration walks this table from front to back, so moving an entry changes the registration
// order.
QelClass* const kAnimationClasses[] = {
    &XAnimClipLibraryData::c_class, &XAnimClip::c_class,  &XAnimChannel::c_class, &XAttributeMap::c_class,
    &XPaperClipLibrary::c_class,    &XPaperClip::c_class, &XPaperNode::c_class,
    // The run-time classes, made by id; they are not containers.
    &XAnimInstance::c_class,        &XAnimScheduler::c_class, &XAnimClipLibrary::c_class,
    &XPaperClipInstance::c_class,
};

}  // namespace

XUnit g_XSAnimUnit = {kXSAnimUnitName, nullptr, nullptr, &UNITID_XSAnim, 0, nullptr, 0, 1};

const XFieldTypeParams kAnimInfoFlagsParams = {"AnimInfoFlags", 0, kAnimInfoFlagNames};

void RegisterXSAnimUnit()
{
    // The unit goes first because the module's record refers to it.
    XAutoInit::RegisterUnit(&g_XSAnimUnit);
    XAutoInit::RegisterModule(&g_xsAnimModule);
}

void RegisterAnimationClasses()
{
    for (QelClass* pClass : kAnimationClasses) QelClassManager::RegisterClass(pClass);
}
