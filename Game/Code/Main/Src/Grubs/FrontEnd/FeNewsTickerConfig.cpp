/*
 * Reads the ticker's settings from a script block, reporting and counting each key that fails
 * while going on with the rest.
 */
#include "Grubs/FrontEnd/FeNewsTickerConfig.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"

#include <cmath>

namespace {

// Must equal the number of checked reads in Read, so that a missing block counts as every key
// failing.
constexpr uint32_t kKeyCount = 9;

}  // namespace

uint32_t FeNewsTickerConfig::Read(const QelScript::Datum* pBlock)
{
    uint32_t uFailed = 0;
    const auto check = [&uFailed](HRESULT Result) {
        if (XSUCCEEDED(Result)) return;
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        ++uFailed;
    };
    if (!pBlock) {
        for (uint32_t i = 0; i < kKeyCount; ++i) check(E_FAIL);
        return uFailed;
    }
    // Starts from the current value, so a read that writes nothing leaves the setting as it was.
    uint32_t uSlideFrames = SlideFrames;
    check(QelScript::ToNumber("SlideFrames", pBlock, uSlideFrames));
    // Stored as a byte: the slide's position and target count its frames in one.
    SlideFrames = static_cast<uint8_t>(uSlideFrames > 255 ? 255 : uSlideFrames);
    check(QelScript::ToVector("ShowPosition", pBlock, ShowPosition));
    check(QelScript::ToVector("HidePosition", pBlock, HidePosition));
    check(QelScript::ToVector("Direction", pBlock, Direction));
    const float Length = std::sqrt(Direction.x * Direction.x + Direction.y * Direction.y + Direction.z * Direction.z);
    // (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0). A zero or non-finite length is not divided
    // by, and the vector stays as read.
    if (Length > 0.0f && std::isfinite(Length)) Direction = {Direction.x / Length, Direction.y / Length, Direction.z / Length};
    check(QelScript::ToNumber("MeshScale", pBlock, MeshScale));
    check(QelScript::ToNumber("Spacing", pBlock, Spacing));
    check(QelScript::ToNumber("ScrollSpeed", pBlock, ScrollSpeed));
    check(QelScript::ToNumber("TextSize", pBlock, TextSize));
    check(QelScript::ToNumber("RedisplayTime", pBlock, RedisplaySeconds));
    return uFailed;
}

uint32_t FeNewsTickerConfig::Load(const char* pszFileName)
{
    QelScript::Datum::AddPoolRef();
    uint32_t uFailed = 0;
    {
        // The inner block lets go of the file's data before the pool reference is released below.
        const QelPtr<QelScript::Datum> pFile = QelScript::Datum::Load(pszFileName);
        uFailed = Read(pFile);
    }
    QelScript::Datum::ReleasePoolRef();
    return uFailed;
}
