#pragma once
// The render attributes of lines: their width in pixels and their stipple pattern (each bit of
// Pattern covers RepeatFactor pixels), as the graphics interface's line width and line stipple
// take them. The setters, the field records' included, set the "changed" bit.

#include "XS/XAttribute.h"

inline constexpr GUID CLSID_XLineWidth = QelMakeGuid("{C0EEACB9-6D3A-40C4-8969-7714203C2FF8}");
inline constexpr GUID CLSID_XLineStipple = QelMakeGuid("{66284828-7ABD-4628-968A-2AF9FB521532}");

class XLineWidth : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XLineWidth(XContainerClass& cls = c_class) : XAttribute(cls), m_LineWidth(1.0f) {}
    static HRESULT Setup(QelClass* pClass);

    float GetLineWidth() const { return m_LineWidth; }
    void SetLineWidth(float fWidth) { StoreField(m_LineWidth, fWidth); }

protected:
    ~XLineWidth() override = default;

    float m_LineWidth;

private:
    static const XFieldRecord c_fields[];
};

class XLineStipple : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    // Solid lines.
    explicit XLineStipple(XContainerClass& cls = c_class) : XAttribute(cls), m_RepeatFactor(1), m_Pattern(0xFFFF) {}
    static HRESULT Setup(QelClass* pClass);

    uint16_t GetRepeatFactor() const { return m_RepeatFactor; }
    void SetRepeatFactor(uint16_t uFactor) { StoreField(m_RepeatFactor, uFactor); }
    uint16_t GetPattern() const { return m_Pattern; }
    void SetPattern(uint16_t uPattern) { StoreField(m_Pattern, uPattern); }

protected:
    ~XLineStipple() override = default;

    uint16_t m_RepeatFactor;
    uint16_t m_Pattern;

private:
    static const XFieldRecord c_fields[];
};
