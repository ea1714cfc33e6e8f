#pragma once
// The two ends through which the replay manager meets the users' input. The target is one of the
// input targets a user hands its channel values to each frame: it passes every value on to the
// replay's recorder, which records the channels that change. The source is the input source that
// holds the replay's channel values, kept current while recording and written while playing
// back; the users' bindings read it like any device.
//
// The replay manager owns both and implements the recorder (ReplayMan::LocalTarget and
// LocalSource are these classes).

#include "Grubs/Users/InputSource.h"
#include "Grubs/Users/InputTarget.h"

#include <cstdint>

class IReplayRecorder
{
public:
    virtual void RecordChannel(uint32_t uChannel, float fValue) = 0;

protected:
    ~IReplayRecorder() = default;
};

class ReplayLocalTarget : public InputTarget
{
public:
    // The recorder is not owned and outlives the target.
    explicit ReplayLocalTarget(IReplayRecorder* pRecorder) : m_pRecorder(pRecorder) {}

    void SetValue(uint32_t uChannel, float fValue) override;

private:
    IReplayRecorder* m_pRecorder;
};

class ReplayLocalSource : public InputSource
{
public:
    using InputSource::InputSource;
};
