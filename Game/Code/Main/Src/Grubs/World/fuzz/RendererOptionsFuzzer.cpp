// The known-cards tree read from any bytes, applied for a fixed driver and desktop as start-up
// applies the shipped file: whatever the tree says, the start-up size stays within 1 ... 16384 and
// only plain definitions reach the shader compiler.

#include "Grubs/World/RendererOptions.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    QelFuzzSilenceChecks();
    QelScript::Datum::AddPoolRef();
    {
        const QelPtr<QelScript::Datum> pTree =
            QelScript::Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(size), "fuzz");
        GFXRendererOptions::RendererOptions options;
        options.TakeSystem({"Mesa", "Fuzz Card", 1920, 1080});
        options.ApplyCardSettings(pTree);
        using Options = GFXRendererOptions::RendererOptions;
        QelFuzzRequire(options.GetWidth() >= 1 && options.GetWidth() <= Options::kMaxSize, "width within 1 ... 16384");
        QelFuzzRequire(options.GetHeight() >= 1 && options.GetHeight() <= Options::kMaxSize, "height within 1 ... 16384");
        for (const XString& option : options.GetCompilerOptions())
            QelFuzzRequire(Options::IsSafeCompilerOption(option.CStr()), "only safe compiler options");
    }
    QelScript::ClearFailures();
    QelScript::Datum::ReleasePoolRef();
    return 0;
}
