#pragma once
// Adapts the textures of a graph to a target: colour keys, sizes (powers of two, square,
// clamped), pixel formats through a mapping table, the filters and anisotropy of texture stages,
// mip chains, and the data conventions of two further targets (3: alpha halved and palettes
// rearranged; 9: palette bytes swapped and level 0 cut into 16-byte x 8-row tiles). The resource
// loading code runs it on freshly loaded graphs.
//
// Images, in this order (the DXT formats are left alone): the colour key; the size, through
// XImage::Resize (a size the rescaler refuses is reported and leaves the image as it is); the
// format, through ConvertImageFormat to the map's entry (kImageFormat_Count: none); then, once
// per image, the target conventions, marked in the image's Flags (bit 3 target 3, bit 6 the
// target-9 palette swap, bit 4 the target-9 tiling), so applying the action twice changes
// nothing the second time.
//
// Sizes: with size rule bit 1 each side becomes a power of two by the rounding mode (1 down,
// 2 nearest: the lower power, doubled when the side exceeds it by more than half of it, 3 up,
// 4 the largest allowed; other modes 0, which the minimum then raises); with bit 0 both sides take
// the larger; then each is clamped to its maximum and raised to its minimum.
//
// Texture stages: with the filter remap on, each filter through its map (a stored value beyond
// the maps is kept); with the anisotropy override on, MaxAnisotropy becomes the action's maximum.
// Texture maps are stages that also visit their image and then, with mip generation on, get the
// mip action applied to them, unless their MipFilter is kFilterModeNever.
//
// Mended: the target-3 palette rearrangement moves entries only in palettes of 256 entries
// (elsewhere it would move entries 8-15 of a 16-entry palette past its end; their bytes are still
// converted); the target-9 tiling works on a band buffer of Width x 8 bytes and skips an image
// whose level 0 is shorter than Width x Height bytes; an image with a 0-pixel side keeps its
// size; the map setters refuse a source beyond their map (E_INVALIDARG) and the getters answer
// the neutral value for one.

#include "XS/XImage.h"
#include "XS/XTextureStage.h"

#include "XCtr/IXGraphFilterAction.h"

#include "XMath/XColor.h"

#include "XBase/QelPtr.h"

#include <cstdint>

inline constexpr GUID CLSID_XCustomizeTexturesAction = QelMakeGuid("{ECDF65F4-9143-4EFD-A554-2849F2C66D49}");
inline constexpr GUID IID_IXCustomizeTexturesAction = QelMakeGuid("{B6E9D387-0B1A-42DC-862B-E64463B95741}");

class XTextureMap;

class IXCustomizeTexturesAction : public IXGraphFilterAction
{
public:
    // Setters answer 0 unless said otherwise.
    virtual HRESULT SetTarget(uint32_t uTarget) = 0;
    virtual uint32_t GetTarget() = 0;
    virtual HRESULT SetConvertFormats(bool bConvert) = 0;
    virtual bool GetConvertFormats() = 0;
    // E_INVALIDARG, reported as "eFrom < kImageFormat_Count", for a source beyond the map; the
    // getter answers kImageFormat_Count for one.
    virtual HRESULT SetImageFormatMap(uint32_t eFrom, uint32_t eTo) = 0;
    virtual uint32_t GetImageFormatMap(uint32_t eFrom) = 0;
    // Maps each of R8G8B8, A8R8G8B8, X8R8G8B8, X1R5G5B5, A1R5G5B5, R5G6B5, A8, P8, P4, DXT1, DXT3
    // and DXT5 to itself when listed, else to the first listed format of its preferences, else to
    // kImageFormat_Count. A null list with a count is E_INVALIDARG.
    virtual HRESULT SetSupportedFormats(const uint32_t* pFormats, uint32_t nCount) = 0;
    // Stored only; E_INVALIDARG ("eFrom < kPaletteFormat_Count") beyond the map, whose getter then
    // answers kPaletteFormat_Count.
    virtual HRESULT SetPaletteFormatMap(uint32_t eFrom, uint32_t eTo) = 0;
    virtual uint32_t GetPaletteFormatMap(uint32_t eFrom) = 0;
    virtual HRESULT SetMinWidth(uint32_t nWidth) = 0;
    virtual uint32_t GetMinWidth() = 0;
    virtual HRESULT SetMaxWidth(uint32_t nWidth) = 0;
    virtual uint32_t GetMaxWidth() = 0;
    virtual HRESULT SetMinHeight(uint32_t nHeight) = 0;
    virtual uint32_t GetMinHeight() = 0;
    virtual HRESULT SetMaxHeight(uint32_t nHeight) = 0;
    virtual uint32_t GetMaxHeight() = 0;
    // Bit 1: sides become powers of two; bit 0: square.
    virtual HRESULT SetSizeRules(uint32_t uFlags) = 0;
    virtual uint32_t GetSizeRules() = 0;
    virtual HRESULT SetResize(bool bResize) = 0;
    virtual bool GetResize() = 0;
    virtual HRESULT SetRoundingMode(uint32_t uMode) = 0;
    virtual uint32_t GetRoundingMode() = 0;
    // Mip generation.
    virtual HRESULT SetCalculateMipMaps(bool bCalculate) = 0;
    virtual bool GetCalculateMipMaps() = 0;
    // Non-zero: BeginApply makes an XCalculateMipMapsAction when no mip action is set.
    virtual HRESULT SetMipMapMode(uint32_t uMode) = 0;
    virtual uint32_t GetMipMapMode() = 0;
    // Holds the action (null allowed); the getter adds no reference.
    virtual HRESULT SetMipAction(IXAction* pAction) = 0;
    virtual IXAction* GetMipAction() = 0;
    virtual HRESULT SetColorKeyEnabled(bool bEnabled) = 0;
    virtual bool GetColorKeyEnabled() = 0;
    // The key is copied.
    virtual HRESULT SetColorKey(const XColor4f& key) = 0;
    virtual const XColor4f* GetColorKey() = 0;
    virtual HRESULT SetFilterRemap(bool bRemap) = 0;
    virtual bool GetFilterRemap() = 0;
    // Filter maps, by FilterMode; E_INVALIDARG ("eFrom < kFilterMode_Count") beyond them, whose
    // getters then answer kFilterMode_Count.
    virtual HRESULT SetMinFilterMap(uint32_t eFrom, uint32_t eTo) = 0;
    virtual uint32_t GetMinFilterMap(uint32_t eFrom) = 0;
    virtual HRESULT SetMagFilterMap(uint32_t eFrom, uint32_t eTo) = 0;
    virtual uint32_t GetMagFilterMap(uint32_t eFrom) = 0;
    virtual HRESULT SetMipFilterMap(uint32_t eFrom, uint32_t eTo) = 0;
    virtual uint32_t GetMipFilterMap(uint32_t eFrom) = 0;
    virtual HRESULT SetAnisotropyOverride(bool bOverride) = 0;
    virtual bool GetAnisotropyOverride() = 0;
    // A value below 1 is reported ("fMaxAnisotropy >= 1.0f") and stored all the same.
    virtual HRESULT SetMaxAnisotropy(float fMaxAnisotropy) = 0;
    virtual HRESULT SetTarget9Conversion(bool bConvert) = 0;
    virtual bool GetTarget9Conversion() = 0;
};

class XCustomizeTexturesAction : public QelGraphFilterActionImpl<IXCustomizeTexturesAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XCustomizeTexturesAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXCustomizeTexturesAction)
    QEL_END_INTERFACE_MAP()

    XCustomizeTexturesAction();

    HRESULT BeginApply(XContainer* pRoot) override;

    HRESULT SetTarget(uint32_t uTarget) override;
    uint32_t GetTarget() override { return m_uTarget; }
    HRESULT SetConvertFormats(bool bConvert) override;
    bool GetConvertFormats() override { return m_bConvertFormats; }
    HRESULT SetImageFormatMap(uint32_t eFrom, uint32_t eTo) override;
    uint32_t GetImageFormatMap(uint32_t eFrom) override;
    HRESULT SetSupportedFormats(const uint32_t* pFormats, uint32_t nCount) override;
    HRESULT SetPaletteFormatMap(uint32_t eFrom, uint32_t eTo) override;
    uint32_t GetPaletteFormatMap(uint32_t eFrom) override;
    HRESULT SetMinWidth(uint32_t nWidth) override;
    uint32_t GetMinWidth() override { return m_nMinWidth; }
    HRESULT SetMaxWidth(uint32_t nWidth) override;
    uint32_t GetMaxWidth() override { return m_nMaxWidth; }
    HRESULT SetMinHeight(uint32_t nHeight) override;
    uint32_t GetMinHeight() override { return m_nMinHeight; }
    HRESULT SetMaxHeight(uint32_t nHeight) override;
    uint32_t GetMaxHeight() override { return m_nMaxHeight; }
    HRESULT SetSizeRules(uint32_t uFlags) override;
    uint32_t GetSizeRules() override { return m_uSizeRules; }
    HRESULT SetResize(bool bResize) override;
    bool GetResize() override { return m_bResize; }
    HRESULT SetRoundingMode(uint32_t uMode) override;
    uint32_t GetRoundingMode() override { return m_uRoundingMode; }
    HRESULT SetCalculateMipMaps(bool bCalculate) override;
    bool GetCalculateMipMaps() override { return m_bCalculateMipMaps; }
    HRESULT SetMipMapMode(uint32_t uMode) override;
    uint32_t GetMipMapMode() override { return m_uMipMapMode; }
    HRESULT SetMipAction(IXAction* pAction) override;
    IXAction* GetMipAction() override { return m_pMipAction; }
    HRESULT SetColorKeyEnabled(bool bEnabled) override;
    bool GetColorKeyEnabled() override { return m_bColorKey; }
    HRESULT SetColorKey(const XColor4f& key) override;
    const XColor4f* GetColorKey() override { return &m_colorKey; }
    HRESULT SetFilterRemap(bool bRemap) override;
    bool GetFilterRemap() override { return m_bFilterRemap; }
    HRESULT SetMinFilterMap(uint32_t eFrom, uint32_t eTo) override;
    uint32_t GetMinFilterMap(uint32_t eFrom) override;
    HRESULT SetMagFilterMap(uint32_t eFrom, uint32_t eTo) override;
    uint32_t GetMagFilterMap(uint32_t eFrom) override;
    HRESULT SetMipFilterMap(uint32_t eFrom, uint32_t eTo) override;
    uint32_t GetMipFilterMap(uint32_t eFrom) override;
    HRESULT SetAnisotropyOverride(bool bOverride) override;
    bool GetAnisotropyOverride() override { return m_bAnisotropyOverride; }
    HRESULT SetMaxAnisotropy(float fMaxAnisotropy) override;
    HRESULT SetTarget9Conversion(bool bConvert) override;
    bool GetTarget9Conversion() override { return m_bTarget9Conversion; }

    // The size the settings give an image of nWidth x nHeight.
    void AllowedSize(uint32_t nWidth, uint32_t nHeight, uint32_t* pnWidth, uint32_t* pnHeight) const;

    // The image's Flags bits that mark the target conventions as done.
    static constexpr uint16_t kFlagTarget3Done = 0x08;
    static constexpr uint16_t kFlagTarget9TilingDone = 0x10;
    static constexpr uint16_t kFlagTarget9PaletteDone = 0x40;

protected:
    ~XCustomizeTexturesAction() override = default;

private:
    static HRESULT TextureStageMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT TextureMapMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ImageMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterCustomizeTexturesMethods();

    void AdjustStage(XTextureStage* pStage) const;
    void AdjustImage(XImage* pImage);
    uint32_t PowerOfTwo(uint32_t n, uint32_t nMaximum) const;

    QelPtr<IXAction> m_pMipAction;
    uint32_t m_uTarget = 2;
    uint32_t m_nMinWidth = 1;
    uint32_t m_nMaxWidth = 4096;
    uint32_t m_nMinHeight = 1;
    uint32_t m_nMaxHeight = 4096;
    uint32_t m_uSizeRules = 2;
    bool m_bResize = true;
    uint32_t m_uRoundingMode = 2;
    bool m_bCalculateMipMaps = false;
    uint32_t m_uMipMapMode = 2;
    bool m_bFilterRemap = false;
    bool m_bTarget9Conversion = false;
    bool m_bColorKey = false;
    XColor4f m_colorKey = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bAnisotropyOverride = false;
    float m_fMaxAnisotropy = 1.0f;
    bool m_bConvertFormats = false;
    uint32_t m_ImageFormatMap[kImageFormat_Count];
    uint32_t m_PaletteFormatMap[kPaletteFormat_Count];
    uint32_t m_MinFilterMap[kFilterMode_Count];
    uint32_t m_MagFilterMap[kFilterMode_Count];
    uint32_t m_MipFilterMap[kFilterMode_Count];
};

// Hands "XCustomizeTexturesAction_Methods" to the component registry; once, before the engine
// starts.
void RegisterCustomizeTexturesMethods();
