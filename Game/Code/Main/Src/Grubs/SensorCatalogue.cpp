#include "Grubs/SensorCatalogue.h"

uint32_t g_uNullSensor = 0;

namespace {

void DefineNullSensor(uint32_t uSensorID)
{
    Postmaster::SetSensorMaskId(uSensorID, GetSensorMaskId<NullSensorMask>());
    g_uNullSensor = uSensorID;
}

// Id 1 is the null sensor, the default sensor of every new body; the landscape carries it.
constexpr SensorKind kSensorKinds[] = {
    {"NullSensor", kSensorType_Contact, &DefineNullSensor},
};

}  // namespace

const SensorCatalogue& GetSensorCatalogue()
{
    static const SensorCatalogue catalogue = {kSensorKinds, sizeof(kSensorKinds) / sizeof(kSensorKinds[0])};
    return catalogue;
}
