// Web services' JSON answers from outside: ParseJson into a configuration tree. A text that fails
// must leave the datum as it was.

#include "DatumFuzzing.h"

#include "QelScript/DatumJson.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzz::StartDatumFuzzer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const QelPtr<QelScript::Datum> answer = QelScript::Datum::AllocNode();
    answer->SetName("Answer");
    const HRESULT hr =
        QelScript::ParseJson(answer, reinterpret_cast<const char*>(pData), static_cast<uint32_t>(nSize));
    if (XSUCCEEDED(hr))
        QelFuzz::CheckTextRoundTrip(answer);
    else
        QelFuzzRequire(answer->GetCount() == 0 && answer->GetValue().IsEmpty(), "a failed JSON text changed the datum");
    QelFuzz::EndDatumInput();
    return 0;
}
