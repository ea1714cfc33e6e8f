#pragma once
// Facts about a mesh's animation that its instances need before any clip plays: whether its clips
// animate alpha or colour (XAnimInfo, the older form) and, in the form that supersedes it, a set of
// flags that also tells whether they animate texture placement (XExpandedAnimInfo). Both are stored
// in the mesh's graph set beside its scene graph.

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XAnimInfo = QelMakeGuid("{14624473-D780-41E2-A511-FFB1086D7520}");
inline constexpr GUID CLSID_XExpandedAnimInfo = QelMakeGuid("{2D480BE2-E5E7-4B69-B028-607F5A52C870}");

class XAnimInfo : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XAnimInfo(XContainerClass& cls = c_class)
        : XContainer(cls), m_HasAnimatedAlpha(false), m_HasAnimatedColor(false)
    {
    }
    static HRESULT Setup(QelClass* pClass);

    bool HasAnimatedAlpha() const { return m_HasAnimatedAlpha; }
    void SetHasAnimatedAlpha(bool b) { m_HasAnimatedAlpha = b; }
    bool HasAnimatedColor() const { return m_HasAnimatedColor; }
    void SetHasAnimatedColor(bool b) { m_HasAnimatedColor = b; }

protected:
    ~XAnimInfo() override = default;

    bool m_HasAnimatedAlpha;
    bool m_HasAnimatedColor;

private:
    static const XFieldRecord c_fields[];
};

// The AnimInfoFlags bits of XExpandedAnimInfo's Flags.
enum AnimInfoFlags : uint32_t
{
    kAIHasAnimatedColor = 1,
    kAIHasAnimatedAlpha = 2,
    kAIHasAnimatedPlacement = 4,
};

class XExpandedAnimInfo : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XExpandedAnimInfo(XContainerClass& cls = c_class) : XContainer(cls), m_Flags(0) {}
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t uFlags) { m_Flags = uFlags; }
    bool HasAnimatedColor() const { return (m_Flags & kAIHasAnimatedColor) != 0; }
    bool HasAnimatedAlpha() const { return (m_Flags & kAIHasAnimatedAlpha) != 0; }
    bool HasAnimatedPlacement() const { return (m_Flags & kAIHasAnimatedPlacement) != 0; }
    // Each setter adds or clears its own flag only.
    void SetHasAnimatedColor(bool b) { SetFlag(kAIHasAnimatedColor, b); }
    void SetHasAnimatedAlpha(bool b) { SetFlag(kAIHasAnimatedAlpha, b); }
    void SetHasAnimatedPlacement(bool b) { SetFlag(kAIHasAnimatedPlacement, b); }

protected:
    ~XExpandedAnimInfo() override = default;

    void SetFlag(uint32_t uFlag, bool b) { m_Flags = b ? (m_Flags | uFlag) : (m_Flags & ~uFlag); }

    uint32_t m_Flags;

private:
    static const XFieldRecord c_fields[];
};

// Hands both records to the class registry (XAnimInfo first); called once from the program's
// registration order, right behind the scene graph's classes.
void RegisterAnimInfoClasses();
