#pragma once
// Gives every image reachable through the shaders of a graph a complete mip chain: level j is
// level j - 1 halved (never below 1 x 1) with the image rescaler, down to 1 x 1. An image whose
// chain already has the right number of levels is left alone unless force is set. Shapes visit
// their shader only, never their geometry.
//
// Skipped, and reported: images with a 0-pixel side, images whose format or level sizes the
// rescaler does not take (XS/ImageRescaler.h: the 16-bit formats and P8 only halve exactly, so a
// chain that ends in a 2 x 1 level cannot be built for them), and images whose Data does not hold
// level 0. The compressed DXT images are left alone without a report. A skipped image is not
// changed at all.

#include "XCtr/IXGraphFilterAction.h"

class XImage;

inline constexpr GUID CLSID_XCalculateMipMapsAction = QelMakeGuid("{449A72EA-7187-4993-B9BD-B7607D1350ED}");
inline constexpr GUID IID_IXCalculateMipMapsAction = QelMakeGuid("{CE890F10-9691-41CA-8A0E-EA28A3C4B3C5}");

class IXCalculateMipMapsAction : public IXGraphFilterAction
{
public:
    // Rebuild chains that already have the right number of levels; 0.
    virtual HRESULT SetForce(bool bForce) = 0;
    virtual bool GetForce() = 0;
};

class XCalculateMipMapsAction : public QelGraphFilterActionImpl<IXCalculateMipMapsAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XCalculateMipMapsAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXCalculateMipMapsAction)
    QEL_END_INTERFACE_MAP()

    XCalculateMipMapsAction();

    HRESULT SetForce(bool bForce) override;
    bool GetForce() override { return m_bForce; }

    // The number of levels of a full chain for a level 0 of that size: 1 + floor(log2(max)).
    static uint32_t FullChainLevels(uint32_t nWidth, uint32_t nHeight);
    // Builds the image's chain as the action does (force given), skipping what it skips.
    static void BuildChain(XImage* pImage, bool bForce);

protected:
    ~XCalculateMipMapsAction() override = default;

private:
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ImageMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterCalculateMipMapsMethods();

    bool m_bForce = false;
};

// Hands "XCalculateMipMapsAction_Methods" to the component registry; once, before the engine
// starts.
void RegisterCalculateMipMapsMethods();
