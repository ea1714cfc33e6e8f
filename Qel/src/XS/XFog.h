#pragma once
// Fog as a render attribute: on or off, its formula, colour, the distances of the linear formula
// and the density of the exponential ones. Like every attribute, each setter (the field records'
// too) marks it changed, and two disabled shared fogs are equal whatever else they hold.

#include "XS/XAttribute.h"

#include "XMath/XColor.h"

inline constexpr GUID CLSID_XFog = QelMakeGuid("{279DB758-4C1A-4601-9FC7-C0F9A44B7B0F}");

// Each value is the position of its name, which text archives store.
enum FogMode : uint32_t
{
    kFogModeNone,
    kFogModeExp,
    kFogModeExp2,
    kFogModeLinear,
};

class XFog : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XFog(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool IsEqual(XAttribute* pOther) override;

    bool GetEnable() const { return m_Enable; }
    void SetEnable(bool bEnable) { StoreField(m_Enable, bEnable); }
    FogMode GetMode() const { return static_cast<FogMode>(m_Mode); }
    void SetMode(FogMode eMode) { StoreField(m_Mode, eMode); }
    const XColor4f& GetColor() const { return m_Color; }
    void SetColor(const XColor4f& color) { StoreField(m_Color, color); }
    float GetStart() const { return m_Start; }
    void SetStart(float fStart) { StoreField(m_Start, fStart); }
    float GetEnd() const { return m_End; }
    void SetEnd(float fEnd) { StoreField(m_End, fEnd); }
    float GetDensity() const { return m_Density; }
    void SetDensity(float fDensity) { StoreField(m_Density, fDensity); }

protected:
    ~XFog() override = default;

    bool m_Enable;
    uint32_t m_Mode;
    XColor4f m_Color;
    float m_Start;
    float m_End;
    float m_Density;

private:
    static const XFieldRecord c_fields[];
};
