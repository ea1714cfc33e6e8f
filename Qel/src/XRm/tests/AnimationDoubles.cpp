/*
 * Defines the class objects of the animation doubles and enters them in the class registry, which
 * lets them be created by class id.
 */
#include "AnimationDoubles.h"

#include "XBase/QelClassManager.h"

namespace XRmTest {

QEL_IMPLEMENT_CLASS(ClipLibraryDouble, ClipLibraryDouble, &CLSID_ClipLibraryDouble);
QEL_IMPLEMENT_CLASS(PaperLibraryDouble, PaperLibraryDouble, &CLSID_PaperLibraryDouble);
// These last three take the run time's ids, so a request for a run time class yields a double.
QEL_IMPLEMENT_CLASS(AnimInstanceDouble, AnimInstanceDouble, &CLSID_XAnimInstance);
QEL_IMPLEMENT_CLASS(AnimSchedulerDouble, AnimSchedulerDouble, &CLSID_XAnimScheduler);
QEL_IMPLEMENT_CLASS(PaperClipInstanceDouble, PaperClipInstanceDouble, &CLSID_XPaperClipInstance);

void RegisterAnimationDoubles()
{
    for (QelClass* pClass : {&ClipLibraryDouble::c_class, &PaperLibraryDouble::c_class, &AnimInstanceDouble::c_class,
                             &AnimSchedulerDouble::c_class, &PaperClipInstanceDouble::c_class})
        QelClassManager::RegisterClass(pClass);
}

}  // namespace XRmTest
