#pragma once
// One entry of the display's mode list, as the screen read it: its index in the display's
// enumeration, size, colour depth and refresh rate. Filled once when made; it has no class record
// (the screen makes it directly).

#include "xsogl/IXOglScreen.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"

class XOglDisplayMode final : public QelObject<IXOglDisplayMode, QEL::OnHeap>
{
public:
    // The kind of every mode read from the display's enumeration.
    static constexpr uint8_t kKindEnumerated = 2;

    XOglDisplayMode(int32_t nModeIndex, uint16_t uWidth, uint16_t uHeight, uint16_t uRefreshRate,
                    uint8_t uBitsPerPixel, uint8_t uKind = kKindEnumerated);

    QEL_BEGIN_INTERFACE_MAP(XOglDisplayMode)
        QEL_INTERFACE_ENTRY(IXOglDisplayMode)
        QEL_INTERFACE_ENTRY(IXDisplayMode)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    HRESULT GetSize(uint32_t* puWidth, uint32_t* puHeight) override;
    uint32_t GetBitsPerPixel() override { return m_uBitsPerPixel; }
    uint32_t GetRefreshRate() override { return m_uRefreshRate; }
    uint32_t GetKind() override { return m_uKind; }
    port::DEVMODEW* GetDevMode(port::DEVMODEW* pDevMode) override;

    int32_t GetModeIndex() const { return m_nModeIndex; }

private:
    int32_t m_nModeIndex;
    uint16_t m_uWidth;
    uint16_t m_uHeight;
    uint16_t m_uRefreshRate;
    uint8_t m_uBitsPerPixel;
    uint8_t m_uKind;
};
