#pragma once
// One pixel format of a device context: its 1-based index and its descriptor. Filled once when
// made; it has no class record (the screen and the window make it directly).

#include "xsogl/IXOglScreen.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"

class XOglPixelFormat final : public QelObject<IXOglPixelFormat, QEL::OnHeap>
{
public:
    XOglPixelFormat(uint16_t uIndex, const port::PIXELFORMATDESCRIPTOR& descriptor);

    QEL_BEGIN_INTERFACE_MAP(XOglPixelFormat)
        QEL_INTERFACE_ENTRY(IXOglPixelFormat)
        QEL_INTERFACE_ENTRY(IXPixelFormat)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    bool IsRgba() override { return m_descriptor.iPixelType == port::PFD_TYPE_RGBA; }
    uint32_t GetBufferCount() override { return (m_descriptor.dwFlags & port::PFD_DOUBLEBUFFER) ? 2 : 1; }
    uint32_t GetRedBits() override { return m_descriptor.cRedBits; }
    uint32_t GetGreenBits() override { return m_descriptor.cGreenBits; }
    uint32_t GetBlueBits() override { return m_descriptor.cBlueBits; }
    uint32_t GetAlphaBits() override { return m_descriptor.cAlphaBits; }
    uint32_t GetColourBits() override { return m_descriptor.cColorBits; }
    uint32_t GetDepthBits() override { return m_descriptor.cDepthBits; }
    uint32_t GetStencilBits() override { return m_descriptor.cStencilBits; }
    uint32_t GetIndex() override { return m_uIndex; }
    void GetDescriptor(port::PIXELFORMATDESCRIPTOR* pDescriptor) override;

private:
    uint16_t m_uIndex;
    port::PIXELFORMATDESCRIPTOR m_descriptor;
};
