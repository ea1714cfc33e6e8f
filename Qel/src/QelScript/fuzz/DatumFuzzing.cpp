/*
 * Checks that a configuration tree's text, parsed again, gives a tree that writes the same text,
 * and does the fuzzers' set-up and their clearing of failures after an input.
 */
#include "DatumFuzzing.h"

#include "QelScript/QelScript.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <string>

namespace QelFuzz {

namespace {

std::string TextOf(const QelScript::Datum* pTree)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelFuzzRequire(XSUCCEEDED(pTree->WriteTo(stream)), "a tree does not write");
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    // Copied out because the mapped bytes belong to the stream, which is let go on return.
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

}  // namespace

void StartDatumFuzzer()
{
    QelFuzzSilenceChecks();
    QelScript::Datum::AddPoolRef();
}

void CheckTextRoundTrip(const QelScript::Datum* pTree)
{
    const std::string text = TextOf(pTree);
    const QelPtr<QelScript::Datum> again =
        QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "written");
    // The null test must come first, since TextOf uses the tree without checking it.
    QelFuzzRequire(again && TextOf(again) == text, "a tree does not survive its own text form");
}

void EndDatumInput()
{
    QelScript::ClearFailures();
}

}  // namespace QelFuzz
