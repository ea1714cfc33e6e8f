/*
 * Switches the singleton pointer between null and one file-local static object, so nothing is
 * allocated or freed.
 */
#include "Grubs/Game/Spurious.h"

#include "XBase/QelAssert.h"

namespace {

Spurious g_TheSpurious;

}  // namespace

Spurious* Spurious::c_pTheInstance = nullptr;

void Spurious::Create()
{
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = &g_TheSpurious;
}

void Spurious::Destroy()
{
    QELASSERT(c_pTheInstance != 0);
    c_pTheInstance = nullptr;
}
