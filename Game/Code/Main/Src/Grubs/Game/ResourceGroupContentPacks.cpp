/*
 * Reports the content packs that a successful request has listed, and mounts none of them.
 * PackName turns each answer into a readable name, and a static flag limits the report to one per
 * process.
 */
#include "Grubs/Game/ResourceGroupMan.h"

#include "XBase/QelAssert.h"

#include <string>

namespace {

// A pack is named by its display name, else by its folder.
std::string PackName(const QelPlatform::DataPage& pack)
{
    XString name;
    if (pack.Get("DisplayName", name) == kResult_Success && !name.IsEmpty()) return name.CStr();
    if (pack.Get("Path", name) == kResult_Success && !name.IsEmpty()) return name.CStr();
    return "?";
}

}  // namespace

void ResourceGroupMan::MountContentPacks(const QelPlatform::Gopher& request)
{
    static bool s_bReported = false;
    if (request.GetResult() != kResult_Success || request.GetAnswerCount() == 0 || s_bReported) return;
    // Set only after the request has proved successful and non-empty, so a failed or empty one
    // does not use up the single report.
    s_bReported = true;
    std::string text = "ResourceGroupMan: mounting content packs is not part of this build (";
    for (uint32_t i = 0; i < request.GetAnswerCount(); ++i) text += (i ? ", " : "") + PackName(request.GetAnswer(i));
    text += ")";
    QelAssertFailed(__FILE__, __LINE__, text.c_str());
}
