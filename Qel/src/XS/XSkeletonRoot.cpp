/*
 * Registers XSkeletonRoot as an XGroup class that adds no fields.
 */
#include "XS/XSkeletonRoot.h"

#include "XS/XSClassSetup.h"

XCTR_IMPLEMENT_CLASS(XSkeletonRoot, XGroup, &CLSID_XSkeletonRoot, &XS::SetupWithoutFields<XSkeletonRoot>);
