#include "FlowTestSupport.h"

namespace FlowTest {

GRUBS_IMPLEMENT_TASK_CLASS(TestRoundLogic, BaseFlowLogic, XEntityClass, &CLSID_BaseRoundLogic);
GRUBS_IMPLEMENT_TASK_CLASS(TestRoundEnder, BaseFlowEnder, XEntityClass, &CLSID_BaseRoundEnder);

}  // namespace FlowTest
