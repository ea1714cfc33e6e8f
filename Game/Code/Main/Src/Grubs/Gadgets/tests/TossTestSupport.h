#pragma once
// The toss family's tests: the launching gadgets' world and an item of the toss family whose
// payload is the tests' probe.

#include "LaunchProbeTestSupport.h"

#include "Grubs/Gadgets/TossGadget.h"

#include <string>

namespace GadgetTest {

// A toss gadget the tests may run as another gadget's chained gadget.
class ChainedToss : public TossGadget
{
public:
    using BaseGadget::SetFlag;
};

class TossTestBase : public LaunchProbeTestBase
{
protected:
    // Every key the toss family reads, behind a test's own.
    static constexpr const char* kTossTweaks =
        "InitialForwardsSpeed = 0; ResetDelay = 0; UpMoleDrawAnim = \"\"; UpMoleHoldAnim = \"\"; "
        "DownMoleDrawAnim = \"\"; DownMoleHoldAnim = \"\"; ShaderName = \"\"; ParameterName = \"\"; "
        "AttractMagnetColour = \"FFFF0000\"; RepellMagnetColour = \"FF0000FF\";";

    // A started toss-family gadget holding the item (its tweaks, its payload tuning behind the
    // probe's kind), equipped for creature 0 of team 0.
    template <class T>
    T& MakeToss(const std::string& tweaks, int32_t nEquip = kEquip_Dynamite, const std::string& payload = "",
                const std::string& children = "")
    {
        return MakeAngled<T>(Item(nEquip, tweaks + " " + kTossTweaks, std::string(kProbePayload) + " " + payload, children),
                             nEquip);
    }
};

}  // namespace GadgetTest
