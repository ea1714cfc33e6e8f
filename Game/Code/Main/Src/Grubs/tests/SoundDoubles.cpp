/*
 * Defines FakeGameSound's class object under CLSID_BaseSound, the real sound entity's identifier.
 */
#include "Grubs/tests/SoundDoubles.h"

namespace GrubsTest {

QEL_IMPLEMENT_CLASS(FakeGameSound, FakeGameSound, &CLSID_BaseSound);

}  // namespace GrubsTest
