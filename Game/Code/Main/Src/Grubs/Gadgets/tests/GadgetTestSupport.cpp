/*
 * Defines the fake sound's class object under the base sound's identifier.
 */
#include "GadgetTestSupport.h"

namespace GadgetTest {

QEL_IMPLEMENT_CLASS(FakeGameSound, FakeGameSound, &CLSID_BaseSound);

}  // namespace GadgetTest
