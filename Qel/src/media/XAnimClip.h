#pragma once
// One clip of a clip library as stored: its name, its length in seconds and its channels.

#include "media/XAnimChannel.h"

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XAnimClip = QelMakeGuid("{8DD2E4F6-99E2-4C1E-9070-4498B8F57723}");

class XAnimClip : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XAnimClip(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    float GetDuration() const { return m_Duration; }
    void SetDuration(float f) { m_Duration = f; }

    uint32_t GetChannelCount() const;
    // Null beyond the list, with a report; entries read from files may be null.
    XAnimChannel* GetChannel(uint32_t n) const;
    void AppendChannel(XAnimChannel* pChannel);

protected:
    ~XAnimClip() override;

    XString m_Name;
    float m_Duration;
    QelArray* m_AnimChannels;

private:
    static const XFieldRecord c_fields[];
};
