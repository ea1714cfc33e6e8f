#pragma once
// The scene node a particle emitter derives from: a node with children of its own that can be
// switched off. PassTag names the render pass the emitter belongs to as a four-character code,
// its first character in the lowest byte ("NORM" is 0x4D524F4E, MakePassTag). The cull-and-sort
// action files every emitter and then visits its children.

#include "XS/XNode.h"

inline constexpr GUID CLSID_XPfxEmitterBase = QelMakeGuid("{225F9819-4C8D-4F0F-9016-DDE102BAB067}");

class XPfxEmitterBase : public XNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxEmitterBase(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The four-character code of a pass name, first character in the lowest byte.
    static constexpr uint32_t MakePassTag(const char (&szTag)[5])
    {
        return static_cast<uint32_t>(static_cast<uint8_t>(szTag[0])) |
               static_cast<uint32_t>(static_cast<uint8_t>(szTag[1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(szTag[2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(szTag[3])) << 24;
    }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool bEnabled) { m_Enabled = bEnabled; }
    uint32_t GetPassTag() const { return m_PassTag; }
    void SetPassTag(uint32_t uTag) { m_PassTag = uTag; }

    uint32_t GetChildCount() const;
    // Null beyond the list, with a report.
    XNode* GetChild(uint32_t n) const;
    // Each child is held by one reference per place in the list.
    void AppendChild(XNode* pChild);

protected:
    ~XPfxEmitterBase() override;

    bool m_Enabled;
    QelArray* m_Children;
    uint32_t m_PassTag;

private:
    static const XFieldRecord c_fields[];
    static XFieldRecord c_passTagField;
};
