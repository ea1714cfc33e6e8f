/*
 * Registers the full-screen quad as a geometry class without fields of its own.
 */
#include "XS/XFullScreenQuad.h"

#include "XS/XSClassSetup.h"

XCTR_IMPLEMENT_CLASS(XFullScreenQuad, XGeometry, &CLSID_XFullScreenQuad, &XS::SetupWithoutFields<XFullScreenQuad>);
