/*
 * Both requests empty the caller's handle, give up without a sender or a page, check a dialog's
 * answer and wrap what the sender's Gopher returns.
 */
#include "QelPlatform/Gopher.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Matron.h"
#include "QelPlatform/Portal.h"

namespace QelPlatform {

namespace {

// A dialog's answer must name its dialog.
void CheckGopherRequest(const Handle<DataPageImpl>& request)
{
    if (request->GetFormCode() == CodeOf("DialogAck")) {
        uint32_t uDialogCode = 0;
        // The value is dropped; the read is made for its report of a missing field.
        request->CheckedGet("DialogCode", uDialogCode);
    }
}

}  // namespace

Gopher Gopher::Request(const Matron& matron, DataPage& page)
{
    // This reference keeps the page alive once the caller's handle is released.
    Handle<DataPageImpl> impl = page.GetImpl();
    page.Release();
    if (!matron || !impl) return Gopher();
    CheckGopherRequest(impl);
    return Gopher(matron.GetImpl()->Gopher(impl));
}

Gopher Gopher::Request(const Portal& portal, DataPage& page)
{
    Handle<DataPageImpl> impl = page.GetImpl();
    page.Release();
    if (!portal || !impl) return Gopher();
    CheckGopherRequest(impl);
    return Gopher(portal.GetImpl()->Gopher(impl));
}

}  // namespace QelPlatform
