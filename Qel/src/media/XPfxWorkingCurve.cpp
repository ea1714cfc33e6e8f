#include "media/XPfxWorkingCurve.h"

#include "media/XAnimChannel.h"

#include "XS/XSClassSetup.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <atomic>

namespace {

std::atomic<bool> g_bReportedMissingChannelClass{false};

}  // namespace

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
