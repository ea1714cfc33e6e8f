/*
 * Gives the two test classes their class records under the round pair's identifiers, and lets the
 * ender log its kill together with whether the tallies were suspended by then.
 */
#include "FlowTestSupport.h"

#include "Grubs/Flow/TallyMan.h"

namespace FlowTest {

GRUBS_IMPLEMENT_TASK_CLASS(TestRoundLogic, BaseFlowLogic, XEntityClass, &CLSID_BaseRoundLogic);
GRUBS_IMPLEMENT_TASK_CLASS(TestRoundEnder, BaseFlowEnder, XEntityClass, &CLSID_BaseRoundEnder);

void TestRoundEnder::OnKill()
{
    const TallyMan* pTallies = TallyMan::GetInstance();
    GrubsTest::CallLog().push_back(pTallies && pTallies->IsSuspended() ? "RoundEnderKilled tallies closed"
                                                                      : "RoundEnderKilled");
}

}  // namespace FlowTest
