/*
 * Registers the proxy node class, which adds no fields.
 */
#include "XS/XProxy.h"

#include "XS/XSClassSetup.h"

XCTR_IMPLEMENT_CLASS(XProxy, XNode, &CLSID_XProxy, &XS::SetupWithoutFields<XProxy>);
