/*
 * Defines the class record of RecordingViewSide under the identifier CLSID_BadCameraMan.
 */
#include "CameraTestSupport.h"

namespace CameraTest {

QEL_IMPLEMENT_CLASS(RecordingViewSide, RecordingViewSide, &CLSID_BadCameraMan);

}  // namespace CameraTest
