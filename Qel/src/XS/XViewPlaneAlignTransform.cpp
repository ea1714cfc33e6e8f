/*
 * Registers a transform class that adds no fields to XTransform's own.
 */
#include "XS/XViewPlaneAlignTransform.h"

#include "XS/XSClassSetup.h"

XCTR_IMPLEMENT_CLASS(XViewPlaneAlignTransform, XTransform, &CLSID_XViewPlaneAlignTransform,
                     &XS::SetupWithoutFields<XViewPlaneAlignTransform>);
