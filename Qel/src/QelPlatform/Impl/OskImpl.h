#pragma once
// The on-screen keyboard: the method object that stands for one keyboard from opening to closing.
// It sends "OskOpenReq" with the texts to show, takes the typed text from "OskDataSyn" and closes
// the keyboard with "OskKillReq" when it is killed (only when the keyboard came up). It is a child
// of the gamer's portal, or of the bridge when no gamer is given. The Steam target hands the
// request back to the game's own text-entry dialog, so the text comes from the front end.
//
// A text taken with TakeInput is taken once: until Deny sends it back ("OskDataDen"), TakeInput
// answers the empty text. Game thread only.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/MethodImpl.h"
#include "QelPlatform/Impl/PortalImpl.h"

#include "XBase/XString.h"

#include <cstdint>

namespace QelPlatform {

class OskImpl : public MethodImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Osk;

    struct Texts
    {
        XString Title;
        XString Default;
        XString Instructions;
        XString Description;
        uint32_t MaxLen = 0;
        bool Obfuscate = false;
        bool ForceFocus = false;
    };

    // A keyboard for the gamer (a child of the gamer's portal) or on the bridge, started. A gamer
    // without a portal, or a bridge without a matron, is reported ("Portal != 0", "Bridge != 0")
    // and gives none.
    static Handle<OskImpl> Open(const Handle<GamerImpl>& gamer, const Texts& texts);
    static Handle<OskImpl> Open(const Handle<BridgeImpl>& bridge, const Texts& texts);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;
    bool HandlePage(const Handle<DataPageImpl>& page) override;
    void Update() override;

    // The text received last, once: empty after it was taken, until Deny.
    XString TakeInput();
    // Refuses the taken text: sends it back, and the next text can be taken.
    void Deny(const XString& text);
    // The answer received since the last take, once, empty texts too (a cancelled keyboard
    // answers the empty text): false while none has come.
    bool TakeAnswer(XString& text);

private:
    using Step = void (OskImpl::*)();

    OskImpl(const Handle<MatronImpl>& matron, const Texts& texts) : m_Matron(matron), m_Texts(texts) {}

    void StepStart();
    void StepWaitOpen();
    void StepRunning();
    void StepStop();
    void StepFinal();
    void StepFinished() {}
    void BeginStop();

    Step m_Update = &OskImpl::StepStart;
    Handle<MatronImpl> m_Matron;
    Handle<BridgeImpl> m_Bridge;
    Handle<PortalImpl> m_Portal;
    Handle<GamerImpl> m_Gamer;
    Texts m_Texts;
    uint32_t m_OpenReqCode = 0;
    uint32_t m_KillReqCode = 0;
    uint32_t m_OpenAckCode = 0;
    uint32_t m_KillAckCode = 0;
    uint32_t m_DataSynCode = 0;
    XString m_Input;
    bool m_InputTaken = false;
    bool m_bAnswered = false;
};

}  // namespace QelPlatform
