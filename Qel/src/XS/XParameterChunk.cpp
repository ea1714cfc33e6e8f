/*
 * Registers the parameter block base class, which has no fields itself.
 */
#include "XS/XParameterChunk.h"

#include "XS/XSClassSetup.h"

XCTR_IMPLEMENT_CLASS(XParameterChunk, XContainer, &CLSID_XParameterChunk, &XS::SetupWithoutFields<XParameterChunk>);
