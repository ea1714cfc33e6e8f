#pragma once
// A small sensor catalogue of the tests: the null sensor, a contact sensor for balls with a
// handler on one code, and an explorer (the location explorer in the placement tests). Its names
// are tokenized in the writing phase by the binary's environment (PostmasterEnvironment.cpp), so
// registering it in a test reports nothing.

#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Gui/StaticToken.h"

#include <vector>

enum TestBallSensorMask : int32_t
{
    kTestBall_Landscape = 0,
    kTestBall_Ball = 1,
    kTestBall_Swallow = 2,
};
GRUBS_SENSOR_MASK_NAME(TestBallSensorMask);

enum TestProbeExplorerMask : int32_t
{
    kTestProbe_Ball = 0,
};
GRUBS_SENSOR_MASK_NAME(TestProbeExplorerMask);

// The placement queries' explorer, under the name the landscape manager looks up.
enum TestLocationExplorerMask : int32_t
{
    kTestLocation_Ball = 0,
};
GRUBS_SENSOR_MASK_NAME(TestLocationExplorerMask);

namespace SensorTest {

inline uint32_t g_uBallSensor = 0;
inline uint32_t g_uProbeExplorer = 0;
inline uint32_t g_uTestLocationExplorer = 0;

// What the recording handler was offered, and what it answers.
inline std::vector<Penetration> g_Offered;
inline bool g_bConsume = false;

inline bool RecordingHandler(Penetration& record)
{
    g_Offered.push_back(record);
    return g_bConsume;
}

inline uint32_t Token(const char* pszName)
{
    return static_cast<uint32_t>(StaticToken::Get(pszName));
}

inline void DefineBallSensor(uint32_t uId)
{
    Postmaster::SetSensorMaskId(uId, GetSensorMaskId<TestBallSensorMask>());
    g_uBallSensor = uId;
    Postmaster::AddToken(uId, Token("Landscape"), kTestBall_Landscape);
    Postmaster::AddToken(uId, Token("TestBall"), kTestBall_Ball);
    Postmaster::AddToken(uId, Token("TestSwallow"), kTestBall_Swallow);
    Postmaster::AddToken(uId, Token("Nothing"), -1);
    Postmaster::SetTokenHandler(uId, Token("TestSwallow"), &RecordingHandler);
}

inline void DefineProbeExplorer(uint32_t uId)
{
    Postmaster::SetSensorMaskId(uId, GetSensorMaskId<TestProbeExplorerMask>());
    g_uProbeExplorer = uId;
    Postmaster::AddToken(uId, Token("TestBall"), kTestProbe_Ball);
    Postmaster::SetTokenHandler(uId, Token("TestBall"), &RecordingHandler);
}

inline void DefineLocationExplorer(uint32_t uId)
{
    Postmaster::SetSensorMaskId(uId, GetSensorMaskId<TestLocationExplorerMask>());
    g_uTestLocationExplorer = uId;
    Postmaster::AddToken(uId, Token("TestBall"), kTestLocation_Ball);
}

inline const SensorKind kTestKinds[] = {
    GetSensorCatalogue().pKinds[0],
    {"TestBallSensor", kSensorType_Contact, &DefineBallSensor},
    {"TestProbeExplorer", kSensorType_Explorer, &DefineProbeExplorer},
};
inline const SensorCatalogue kTestCatalogue = {kTestKinds, 3};

// The placement queries' tests: the location explorer in the probe explorer's place, so that
// the class-level tables of every id keep what the tests' catalogue gives them.
inline const SensorKind kPlacementKinds[] = {
    kTestKinds[0],
    kTestKinds[1],
    {"LocationExplorer", kSensorType_Explorer, &DefineLocationExplorer},
};
inline const SensorCatalogue kPlacementCatalogue = {kPlacementKinds, 3};

// Every text the catalogue and the tests name.
inline const char* const kTestNames[] = {"TestBallSensor", "TestProbeExplorer", "Landscape",  "TestBall",
                                         "TestSwallow",    "Nothing",           "NullSensor", "TestNeverBound",
                                         "LocationExplorer", "Grub",        "ActiveGrub",   "NotBlastable"};

}  // namespace SensorTest
