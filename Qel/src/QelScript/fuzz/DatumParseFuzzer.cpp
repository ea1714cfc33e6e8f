// The text form of configuration trees from outside (data files, saves): Datum::Parse.

#include "DatumFuzzing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzz::StartDatumFuzzer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const QelPtr<QelScript::Datum> tree =
        QelScript::Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(nSize), "fuzz");
    if (tree) QelFuzz::CheckTextRoundTrip(tree);
    QelFuzz::EndDatumInput();
    return 0;
}
