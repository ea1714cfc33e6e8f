#pragma once
// The explosion tool: sets off, at any point the player picks with the target helper, the
// explosion of one of four items, again and again until the player cancels the selection. After
// each explosion the use completes and a new selection starts at once. "FuseNext" cycles the item
// whose explosion is used; the HUD's equipment panel and a caption show the choice, and a square
// reticle marks the target. Each explosion is a payload of the gadget's equipment data carrying
// the chosen item.
//
// Live state: the 44-byte run below, then the base gadget's block (257 bytes). The reticle and
// the target callback stay outside it. Its handler "ExplosionToolGadget" is registered under key
// 0, as the secondary drop's is, under its own name. A restored state outside 0..4 or a choice
// outside 0..3 is reported and the gadget returns to idle.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstddef>
#include <cstdint>

struct ExplosionToolGadgetLive
{
    uint32_t m_State;
    // Inputs 0 "Fire", 1 "FuseNext", 2 "NavigateUp", 3 "NavigateDown", 4 "NavigateLeft",
    // 5 "NavigateRight".
    PropertyInput<6> m_Input;
    // Index into the explosion table.
    uint32_t m_Choice;
};

static_assert(sizeof(ExplosionToolGadgetLive) == 44, "the explosion tool's run is 44 bytes");
static_assert(offsetof(ExplosionToolGadgetLive, m_Input) == 4 && offsetof(ExplosionToolGadgetLive, m_Choice) == 40,
              "the explosion tool's run keeps its field order");

class ExplosionToolGadget : public QelLiveLevel<BaseGadget, ExplosionToolGadgetLive, 44>
{
    using LiveLevel = QelLiveLevel<BaseGadget, ExplosionToolGadgetLive, 44>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kStart,
        kShowChoice,
        kTargeting,
        kExploded,
        kIdle,
        kState_Max
    };

    // The items whose explosions the tool makes, in cycling order.
    static constexpr uint32_t kChoices = 4;
    static constexpr int32_t kExplosions[kChoices] = {kEquip_Grenade, kEquip_Dynamite, kEquip_Mine, kEquip_Bazooka};

    static constexpr uint32_t kInput_Cycle = 1;
    static constexpr uint32_t kInputKey = 0;
    static constexpr const char* kInputName = "ExplosionToolGadget";
    static constexpr const char* kReticleMesh = "ReticleSquare";
    static constexpr const char* kReticleLayers = "Main:Grubs,ForegroundShadow:Shadow";
    static constexpr float kReticleScale = 3.0f;

    // Every position is a target.
    class TargetCallback final : public TargetHelperCallback
    {
    public:
        bool IsValidTarget(const XVector2f& /*position*/) override { return true; }
    };

    ~ExplosionToolGadget() override;

    // The first choice, a fresh reticle, idle, and the handler registered.
    void Start() override;
    // The selection stopped, the remembered target cleared, the icon and the reticle hidden,
    // idle, and the handler unlinked.
    void Reset() override;
    // The reticle shown, the start state, and the handler linked.
    void ReleaseControls() override;
    // The tool's reset, then the base's.
    void ResetHelpers() override;
    // The state's handler, the reticle at the target, then the base's tail.
    void Update(GadgetUpdateRecord& record) override;
    void OnPostRestore() override;
    void RegisterLiveData() override;

    void HandleOwnInput(const HelperEvent& event);

    uint32_t GetState() const { return m_live.m_State; }
    uint32_t GetChoice() const { return m_live.m_Choice; }
    int32_t GetChosenEquip() const { return kExplosions[m_live.m_Choice % kChoices]; }
    BaseMesh* GetReticle() const { return m_pReticle; }

private:
    void AdvanceState();
    // A new selection with the strike direction of the holder's facing.
    void BeginSelection(const GadgetUpdateRecord& record);
    void UpdateTargeting(GadgetUpdateRecord& record);
    // The next item on a release of "FuseNext", shown in the panel and as a caption.
    void CycleChoice();
    void Explode();
    void ShowChoice() const;
    static void ClearRememberedTarget();

    QelPtr<BaseMesh> m_pReticle;
    TargetCallback m_Callback;
    GadgetInputLink m_InputLink{kInputName};
};
