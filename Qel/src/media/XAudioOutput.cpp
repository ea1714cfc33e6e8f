/*
 * Matches a text spec against the known output kinds, hands opening to the class behind it, and
 * works out from the environment which spec to use when the caller has none of its own.
 */
#include "media/XAudioOutput.h"

#include "media/XAudioSdlOutput.h"
#include "media/XAudioWavOutput.h"

#include "XBase/StandardWrappers.h"

#include <cstdlib>
#include <filesystem>

namespace {

class XAudioNullOutput final : public XAudioOutput
{
public:
    void Write(const float*, uint32_t) override {}
    const char* GetKind() const override { return "null"; }
    bool Discards() const override { return true; }
};

constexpr char kAudioWavSpecPrefix[] = "wav:";

}  // namespace

std::unique_ptr<XAudioOutput> XAudioOutput::OpenNull()
{
    return std::make_unique<XAudioNullOutput>();
}

std::unique_ptr<XAudioOutput> XAudioOutput::Open(const char* pszSpec, XString& failure)
{
    const char* pszText = pszSpec ? pszSpec : "";
    if (QelStrcmp(pszText, "null") == 0) return OpenNull();
    if (QelStrcmp(pszText, "sdl") == 0) return XAudioSdlOutput::Open(failure);
    // The prefix array's size counts its terminating zero, hence the - 1: four characters are
    // compared and skipped, so "wav:out.wav" passes on "out.wav".
    if (QelStrncmp(pszText, kAudioWavSpecPrefix, sizeof(kAudioWavSpecPrefix) - 1) == 0)
        return XAudioWavOutput::Open(pszText + sizeof(kAudioWavSpecPrefix) - 1, failure);
    failure.Format("'%s' names no audio output (sdl, null or wav:<file>)", pszText);
    return nullptr;
}

XString XAudioOutput::GetDefaultSpec()
{
    // An empty QEL_AUDIO counts as unset.
    if (const char* pszSpec = std::getenv("QEL_AUDIO"); pszSpec && *pszSpec) return XString(pszSpec);
    const bool bDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    const bool bDriver = std::getenv("SDL_AUDIODRIVER") != nullptr;
    std::error_code error;
    // With an error_code a failed check yields false instead of throwing.
    const bool bDevice = std::filesystem::exists("/dev/snd", error);
    return XString(bDisplay || bDriver || bDevice ? "sdl" : "null");
}
