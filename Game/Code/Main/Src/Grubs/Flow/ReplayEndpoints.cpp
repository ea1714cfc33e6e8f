/*
 * Forwards channel values to the recorder; with none they are dropped.
 */
#include "Grubs/Flow/ReplayEndpoints.h"

void ReplayLocalTarget::SetValue(uint32_t uChannel, float fValue)
{
    if (m_pRecorder) m_pRecorder->RecordChannel(uChannel, fValue);
}
