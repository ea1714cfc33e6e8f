// The replay's ends of the users' input: values set on the target reach the recorder, and the
// source holds one value per action of its device.

#include "FlowTestSupport.h"

#include "Grubs/Flow/ReplayEndpoints.h"

#include "QelScript/Datum.h"

#include <cstring>
#include <utility>
#include <vector>

namespace FlowTest {
namespace {

// Keeps each channel and value it is handed in call order, so the test can compare them with what
// was set on the target. The test then drives a source built on a two-action device. There an
// index past the last action stores nothing and reads as zero.
class RecordingReplay : public IReplayRecorder
{
public:
    void RecordChannel(uint32_t uChannel, float fValue) override { recorded.emplace_back(uChannel, fValue); }

    std::vector<std::pair<uint32_t, float>> recorded;
};

using ReplayEndpointsTest = FlowTest;

TEST_F(ReplayEndpointsTest, TheTargetHandsEveryValueToTheRecorderAndTheSourceHoldsTheDevicesActions)
{
    RecordingReplay replay;
    // The target calls the recorder through this plain pointer, so the recorder is declared first
    // and outlives it.
    QelPtr<ReplayLocalTarget> target = new ReplayLocalTarget(&replay);
    target->SetValue(5, 0.5f);
    target->SetValue(85, -1.0f);
    EXPECT_EQ(replay.recorded, (std::vector<std::pair<uint32_t, float>>{{5, 0.5f}, {85, -1.0f}}));

    const char* const kDevice = "Replay { Fire = 1; Jump = 2; }";
    const QelPtr<QelScript::Datum> pTree =
        QelScript::Datum::Parse(kDevice, static_cast<uint32_t>(std::strlen(kDevice)), "replay.txt");
    QelPtr<ReplayLocalSource> source = new ReplayLocalSource("Replay", new InputDevice(pTree));
    source->SetValue(1, 0.25f);
    EXPECT_EQ(source->GetValue(1), 0.25f);
    // Two actions give indices 0 and 1; the 2 in "Jump = 2" does not make index 2 valid.
    source->SetValue(2, 1.0f);
    EXPECT_EQ(source->GetValue(2), 0.0f);
    // One condition comes from the set and one from the get at index 2; the calls at index 1 add
    // none.
    EXPECT_EQ(TakeConditions(), (std::vector<std::string>{"Index < m_Device->GetActionCount()",
                                                          "Index < m_Device->GetActionCount()"}));
}

}  // namespace
}  // namespace FlowTest
