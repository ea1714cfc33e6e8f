// The AI's two script hooks take their arguments from level scripts, which shared landscapes
// carry. The input becomes the named argument slots of each hook in turn (texts, floats, unsigned
// and signed values, bools, empty slots) and both thunks run on a started service. Whatever the
// bytes, every failure is a result code, nothing crashes, and nothing is kept: the preferred
// weapon stays 0 and the processor holds no plan.

#include "Grubs/AI/AIMan.h"
#include "Grubs/tests/ScriptArgumentReader.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Words the weapon hook knows, and some it does not, so that inputs reach both answers.
const char* const kAIHookWords[] = {"Bazooka", "bazooka", "GRENADE", "Nothing", "Catapult", "%s%n%x", ""};

struct AIHookFuzzWorld
{
    AIHookFuzzWorld()
    {
        QelFuzzSilenceChecks();
        ai = new AIMan();
        ai->Start();
    }

    QelPtr<AIMan> ai;
};

AIHookFuzzWorld& AIHookWorld()
{
    static AIHookFuzzWorld* s_pWorld = new AIHookFuzzWorld();
    return *s_pWorld;
}

const struct
{
    QelScript::NativeThunk pfnThunk;
    uint32_t uSlots;
} kAIHooks[] = {
    {&AIMan::ScriptSetGrubPreferredWeaponHookThunk, 3},
    {&AIMan::ScriptSetGrubPreferredTargetHookThunk, 4},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    AIHookWorld();
    if (!QelFuzzSeedsWanted()) return 0;
    // The weapon hook with two indices and "Bazooka", then the target hook with four indices.
    std::string seed;
    const auto number = [&seed](uint32_t u) {
        seed += '\x02';
        for (int i = 3; i >= 0; --i) seed += static_cast<char>(u >> (8 * i));
    };
    number(0);
    number(1);
    seed += std::string("\x00\x00", 2);
    for (uint32_t u : {1u, 0u, 0u, 1u}) number(u);
    QelFuzzWriteSeed("weapon-and-target", seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    AIHookFuzzWorld& world = AIHookWorld();
    QelScript::ClearFailures();
    GrubsTest::ScriptArgumentReader reader(pData, nSize, kAIHookWords);
    for (const auto& hook : kAIHooks) {
        QelScript::Stack stack;
        for (uint32_t i = 0; i < hook.uSlots; ++i) stack.Push(reader.Next());
        stack.BeginCall(hook.uSlots);
        const HRESULT hr = hook.pfnThunk(stack);
        stack.EndCall();
        QelFuzzRequire(hr == S_OK || XFAILED(hr), "a hook answers success or a failure code");
    }
    QelFuzzRequire(world.ai->GetPreferredWeapon() == 0, "the hooks keep no weapon");
    QelFuzzRequire(world.ai->GetProcessor().GetStack().IsEmpty(), "the hooks plan nothing");
    return 0;
}
