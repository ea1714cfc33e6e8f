#pragma once
// What the configuration-tree fuzzers share: every tree that reads must survive its own text
// form, as data files are written and read again.

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <string>

namespace QelFuzz {

// For LLVMFuzzerInitialize: silences checks and holds a pool reference for the fuzzer's life.
inline void StartDatumFuzzer()
{
    QelFuzzSilenceChecks();
    QelScript::Datum::AddPoolRef();
}

inline std::string DatumText(const QelScript::Datum* pTree)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelFuzzRequire(XSUCCEEDED(pTree->WriteTo(stream)), "a tree does not write");
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// Writes the tree, reads the text again and requires the same text from the tree it gives.
inline void CheckTextRoundTrip(const QelScript::Datum* pTree)
{
    const std::string text = DatumText(pTree);
    const QelPtr<QelScript::Datum> again =
        QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "written");
    QelFuzzRequire(again && DatumText(again) == text, "a tree does not survive its own text form");
}

// For the end of every input: forgets the failure reports, which the script library keeps and
// which would otherwise look like a leak to the fuzzer on every failed input.
inline void EndDatumInput()
{
    QelScript::ClearFailures();
}

}  // namespace QelFuzz
