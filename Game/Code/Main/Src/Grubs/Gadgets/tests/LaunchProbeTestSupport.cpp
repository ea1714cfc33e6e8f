/*
 * Registers the probe under the dynamite's class id, so launched dynamite becomes a probe.
 */
#include "LaunchProbeTestSupport.h"

GRUBS_IMPLEMENT_TASK_CLASS(GadgetTest::LaunchProbePayload, BasePayload, XEntityClass, &CLSID_DynamitePayload);
