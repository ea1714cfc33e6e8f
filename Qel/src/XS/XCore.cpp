/*
 * Enters XCore in the class system with no fields of its own.
 */
#include "XS/XCore.h"

#include "XS/XSClassSetup.h"

XCTR_IMPLEMENT_CLASS(XCore, XContainer, &CLSID_XCore, &XS::SetupWithoutFields<XCore>);
