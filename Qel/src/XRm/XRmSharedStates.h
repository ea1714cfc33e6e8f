#pragma once
// The render attributes and actions that every descriptor of one resource kind shares: the kind
// keeps one XRmSharedStates as a class static, each live descriptor holds it (Acquire in its
// constructor, Release in its destructor), the first makes the objects through the object
// manager and the last drops them. Objects still held when the program ends go with the static.
// An object whose class is not registered stays null (reported once).

#include "XBase/QelPtr.h"

#include <cstdint>

class XAttribute;
class IXUnknown;

class XRmSharedStates
{
public:
    enum State : uint32_t
    {
        kDepthLessEqual,      // XDepthTest, less-or-equal, enabled
        kDepthAlways,         // XDepthTest, always passes, enabled
        kLightingOff,         // XLightingEnable off
        kAlphaGreaterZero,    // XAlphaTest greater than 0
        kAlphaGreaterEqualOne,// XAlphaTest greater-or-equal 1
        kBlendAlpha,          // XBlendModeGL source alpha, one minus source alpha
        kBlendAdditive,       // XBlendModeGL source alpha, one
        kCullOff,             // XCullFace off
        kDepthWriteOff,       // XZBufferWriteEnable off
        kDepthWriteOn,        // XZBufferWriteEnable on
        kUpdateTransparency,  // XUpdateTransparencyAction
        kInitTransparency,    // XInitTransparencyAction
        kVerify,              // XVerifyAction
        kStateCount
    };

    // uMask: bit i set keeps state i.
    explicit XRmSharedStates(uint32_t uMask) : m_uMask(uMask) {}
    XRmSharedStates(const XRmSharedStates&) = delete;
    XRmSharedStates& operator=(const XRmSharedStates&) = delete;
    ~XRmSharedStates() = default;

    void Acquire();
    void Release();
    uint32_t GetHolderCount() const { return m_uHolders; }

    // The attribute of a render state; null while no descriptor holds the set.
    XAttribute* GetAttribute(State eState) const;
    IXUnknown* GetObject(State eState) const { return m_apObjects[eState]; }

    static constexpr uint32_t kTextStates = 0x3EF;        // the ten attributes less the second alpha test
    static constexpr uint32_t kBitmapStates = 0x1FEF;     // the same and the three actions
    static constexpr uint32_t kSpriteSetStates = 0x1FFF;  // every state

private:
    void CreateAll();

    uint32_t m_uMask;
    uint32_t m_uHolders = 0;
    QelPtr<IXUnknown> m_apObjects[kStateCount];
};
