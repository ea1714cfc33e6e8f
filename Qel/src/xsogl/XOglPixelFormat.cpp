/*
 * Keeps its own copy of a pixel format's descriptor and copies it out on request, ignoring a null
 * destination.
 */
#include "xsogl/XOglPixelFormat.h"

XOglPixelFormat::XOglPixelFormat(uint16_t uIndex, const port::PIXELFORMATDESCRIPTOR& descriptor)
    : m_uIndex(uIndex), m_descriptor(descriptor)
{
}

void XOglPixelFormat::GetDescriptor(port::PIXELFORMATDESCRIPTOR* pDescriptor)
{
    if (pDescriptor) *pDescriptor = m_descriptor;
}
