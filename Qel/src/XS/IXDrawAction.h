#pragma once
// The draw action's platform-neutral interface: the matrices a display list plays in (world and
// view, with lazily cached world x view and inverse view; projections go straight to the render
// context), the render context, overriding render attributes, the frame's lights, the current
// font, the shadow matrices, the pass tag and the time. The graphics-library action
// (xsogl/XOglDrawAction.h) extends it with the drawing.

#include "XS/XLightRecord.h"

#include "XCtr/XAction.h"

#include "XMath/XMatrix4.h"

#include <cstdint>

class IXRenderContext;
class XAttribute;
class XContainer;
class XContainerClass;
class XStateManager;

inline constexpr GUID IID_IXDrawAction = QelMakeGuid("{45C3C918-91B4-4588-8BFE-3C4993774A21}");

class IXDrawAction : public IXAction
{
public:
    // Holds the context counted; E_INVALIDARG when the context held afterwards is null.
    virtual HRESULT SetRenderContext(IXRenderContext* pContext) = 0;
    virtual IXRenderContext* GetRenderContext() = 0;
    // World x view, computed again only after a world or view change.
    virtual const XMatrix4f& GetWorldViewMatrix() = 0;
    virtual HRESULT SetWorldMatrix(const XMatrix4f& matrix) = 0;
    // Also marks every light record's view position as not derived, so light values follow the
    // new view.
    virtual HRESULT SetViewMatrix(const XMatrix4f& matrix) = 0;
    virtual const XMatrix4f& GetWorldMatrix() = 0;
    virtual const XMatrix4f& GetViewMatrix() = 0;
    // The font being drawn (an XTexFont or a programmable-shader font), held counted.
    virtual HRESULT SetCurrentFont(XContainer* pFont) = 0;
    virtual XContainer* GetCurrentFont() = 0;
    // Overriding attributes: one per render-attribute index, handed to the render-state manager
    // as its defaults after every change. A null attribute, a null class or a class that is no
    // render attribute is reported and answers E_INVALIDARG; removing an absent class, E_FAIL.
    virtual HRESULT AddAttribute(XAttribute* pAttribute) = 0;
    virtual HRESULT RemoveAttribute(XContainerClass* pClass) = 0;
    virtual XAttribute* const* GetAttributes(uint32_t* pnCount) = 0;
    // The render-state manager's defaults; null with a count of 0 when it has none.
    virtual XAttribute* const* GetDefaultStates(uint32_t* pnCount) = 0;
    virtual HRESULT SetTime(float fSeconds) = 0;
    virtual float GetTime() = 0;
    virtual XStateManager* GetRenderStateManager() = 0;
    // A four-character tag; 0 draws every pass.
    virtual HRESULT SetPassTag(const uint32_t* pTag) = 0;
    virtual const uint32_t* GetPassTag() = 0;
    // The caller's list (not owned); without one, the light queries answer null.
    virtual HRESULT SetLightList(XLightRecordList* pLights) = 0;
    // The index-th record (from 0) among those whose light is in scope; null when fewer.
    virtual XLightRecord* GetLight(uint32_t nIndex) = 0;
    // The first in-scope record whose light's node name matches, ignoring case; null when none.
    virtual XLightRecord* FindLight(const char* pszName) = 0;
    // Shadow texture matrix := projection x bias (clip space to [0, 1]).
    virtual HRESULT SetShadowMatrices(const XMatrix4f& shadowView, const XMatrix4f& shadowProjection) = 0;
    virtual const XMatrix4f& GetShadowViewMatrix() = 0;
    virtual const XMatrix4f& GetShadowTextureMatrix() = 0;
    virtual HRESULT SetShadowPass(bool bShadowPass) = 0;
    virtual bool GetShadowPass() = 0;
    // Inverted again only after a view change; a singular view gives its adjugate, unscaled.
    virtual const XMatrix4f& GetInverseViewMatrix() = 0;
    // Pushes the matrices to the graphics library (ApplyMatrices) when one changed since the last
    // flush; 0.
    virtual HRESULT FlushMatrices() = 0;
    virtual HRESULT ApplyMatrices() = 0;
};
