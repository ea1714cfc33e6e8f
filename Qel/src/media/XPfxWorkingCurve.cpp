/*
 * Converts between stored animation channels and the shared curves used at run time. Preparing
 * fills a curve that has no keys yet, and writing back sends the keys to the channel, creating one
 * if the field is null.
 */
#include "media/XPfxWorkingCurve.h"

#include "media/XAnimChannel.h"

#include "XS/XSClassSetup.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <atomic>

namespace {

// An atomic exchange lets one caller alone make the report, even when several threads write.
std::atomic<bool> g_bReportedMissingChannelClass{false};

}  // namespace

XPfxWorkingCurve XPfxNewWorkingCurve()
{
    auto pCurve = std::make_shared<XAnimCurve>();
    pCurve->uFlags = XAnimCurve::kMustContribute | XAnimCurve::kIsWeighted | XAnimCurve::kIsLinear;
    return pCurve;
}

void XPfxPrepareWorkingCurve(XPfxWorkingCurve& pCurve, const XAnimChannel* pChannel)
{
    if (!pCurve) pCurve = XPfxNewWorkingCurve();
    // Existing keys win over the channel, so a curve set by hand or already filled survives
    // repeated preparation.
    if (!pChannel || !pCurve->keys.empty()) return;
    // The attribute index belongs to the working curve, so it is restored whatever ToCurve writes
    // there.
    const uint16_t uAttribute = pCurve->uAttributeIndex;
    pChannel->ToCurve(*pCurve);
    pCurve->uAttributeIndex = uAttribute;
}

void XPfxWriteBackWorkingCurve(const XAnimCurve* pCurve, XContainer*& pField)
{
    if (!pCurve) return;
    if (!pField) {
        IXUnknown* pUnknown = Qelmo::Get()->CreateObject(CLSID_XAnimChannel);
        if (!pUnknown) {
            if (!g_bReportedMissingChannelClass.exchange(true))
                QelAssertFailed(__FILE__, __LINE__, "Qelmo::Get()->CreateObject(CLSID_XAnimChannel)");
            return;
        }
        XS::AssignReference(pField, static_cast<XContainer*>(static_cast<IXSerializable*>(pUnknown)));
    }
    // The field's reader and setter admit channels only.
    static_cast<XAnimChannel*>(pField)->FromCurve(*pCurve);
}
