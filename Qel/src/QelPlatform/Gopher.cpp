#include "QelPlatform/Gopher.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Matron.h"

namespace QelPlatform {

Gopher Gopher::Request(const Matron& matron, DataPage& page)
{
    Handle<DataPageImpl> impl = page.GetImpl();
    page.Release();
    if (!matron || !impl) return Gopher();
    if (impl->GetFormCode() == CodeOf("DialogAck")) {
        uint32_t uDialogCode = 0;
        impl->CheckedGet("DialogCode", uDialogCode);
    }
    return Gopher(matron.GetImpl()->Gopher(impl));
}

}  // namespace QelPlatform
