#pragma once
// An interior node whose children take part only on some platforms. Platform values 0 to 63 are
// sets of six platform bits (bit 0 is this one, the PC); 64 is every platform. The standard
// traversal visits the children when the node takes part here (TakesPartHere); the other bits
// are carried and stored only.

#include "XS/XInteriorNode.h"

inline constexpr GUID CLSID_XPlatformSelector = QelMakeGuid("{CB936D86-7C8B-4C6B-9183-BE29146C0A37}");

// The single platform bits and "all"; every value from 0 to 63 is a set of them, named in text
// archives by its platforms (kPlatformPC_PS2 is 3).
enum PlatformEnum : uint32_t
{
    kPlatformNone = 0,
    kPlatformPC = 1,
    kPlatformPS2 = 2,
    kPlatformPC_PS2 = 3,
    kPlatformXbox = 4,
    kPlatformPSP = 8,
    kPlatformXb360 = 16,
    kPlatformPS3 = 32,
    kPlatformAll = 64,
};

class XPlatformSelector : public XInteriorNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPlatformSelector(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetPlatform() const { return m_Platform; }
    void SetPlatform(uint32_t uPlatform) { m_Platform = uPlatform; }

    // The PC bit is set, or the value is kPlatformAll: a selector left at "all platforms" must
    // not hide its children.
    bool TakesPartHere() const { return m_Platform == kPlatformAll || (m_Platform & kPlatformPC) != 0; }

protected:
    ~XPlatformSelector() override = default;

    uint32_t m_Platform;

private:
    static const XFieldRecord c_fields[];
};
