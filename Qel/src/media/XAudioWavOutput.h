#pragma once
// The WAV output: every mixed frame, in order, appended to a 16-bit PCM stereo 48 kHz WAV file on
// the host (a developer's or a test's file, named by QEL_AUDIO=wav:<file> or in code). The header's
// sizes are written when the output closes; until then they say 0. A sample is the mixed value
// times 32768, rounded to the nearest whole number and held within 16 bits.

#include "media/XAudioOutput.h"

#include <cstdio>

class XAudioWavOutput final : public XAudioOutput
{
public:
    static std::unique_ptr<XAudioOutput> Open(const char* pszHostPath, XString& failure);
    ~XAudioWavOutput() override;

    void Write(const float* pFrames, uint32_t uFrames) override;
    const char* GetKind() const override { return "wav"; }

    static int16_t ToSample(float fValue);

private:
    explicit XAudioWavOutput(std::FILE* pFile) : m_pFile(pFile) {}
    void WriteHeader(uint32_t uDataBytes);

    std::FILE* m_pFile;
    uint32_t m_uDataBytes = 0;
};
