/*
 * Copies the scene node's position into the toy; activation keeps a position already set, and
 * marks the toy active even if the lookup fails.
 */
#include "Grubs/FrontEnd/ToyLocator.h"

GRUBS_IMPLEMENT_TASK_CLASS(ToyLocator, ToyPositioned, XEntityClass, &CLSID_ToyLocator);

void ToyLocator::Activate(bool)
{
    XVector3f position;
    if (!IsPositionSet() && XSUCCEEDED(GetLocatorPosition(position))) SetPosition(position.x, position.y, position.z);
    MarkActive();
}

void ToyLocator::UpdatePosition()
{
    XVector3f position;
    if (XSUCCEEDED(GetLocatorPosition(position))) SetPosition(position.x, position.y, position.z);
}
