#pragma once
// QelPlatform::Osk: the public handle of an on-screen keyboard (Impl/OskImpl.h). A screen opens
// one for a gamer (or on the bridge), polls its result (kResult_Running while the keyboard is up),
// takes the typed text once with TakeInput (or the answer, empty or not, with TakeAnswer), sends a refused text back with Deny, and kills the
// keyboard or drops its handle when it has its text. A null keyboard takes and sends nothing.
// Game thread only.

#include "QelPlatform/Bridge.h"
#include "QelPlatform/Gamer.h"
#include "QelPlatform/Impl/OskImpl.h"
#include "QelPlatform/Method.h"

#include "XBase/XString.h"

namespace QelPlatform {

class Osk : public MethodHandle<OskImpl>
{
public:
    using MethodHandle::MethodHandle;
    using Texts = OskImpl::Texts;

    static Osk Open(const Gamer& gamer, const Texts& texts) { return Osk(OskImpl::Open(gamer.GetImpl(), texts)); }
    static Osk Open(const Bridge& bridge, const Texts& texts) { return Osk(OskImpl::Open(bridge.GetImpl(), texts)); }

    XString TakeInput() const { return m_Impl ? m_Impl->TakeInput() : XString(); }
    // False while no answer has come (and for a null keyboard).
    bool TakeAnswer(XString& text) const { return m_Impl && m_Impl->TakeAnswer(text); }
    void Deny(const XString& text) const
    {
        if (m_Impl) m_Impl->Deny(text);
    }
};

}  // namespace QelPlatform
