#pragma once
// The aim angle of the gadgets that aim by an angle. The angle is kept as a position in a list of
// up to eight wedges, each a range of degrees with its own direction of motion and the holder's
// aiming animation: the whole part of the position is the wedge, the fractional part half the
// fraction inside it (Compose(w, f) = w + f / 2), so the top of wedge w is w + 0.5 and never the
// start of the next. Each aiming frame the player moves it with "AimUpDown", by clicks or by
// holding, and the loop style keeps it inside the wedges. The gadget reads the angle back in
// degrees, mirrored for the holder's facing.
//
// The gadget manager makes one for the match and shares it with every gadget; the gadget that
// loads its tweaks loads it with the creature's remembered position. The whole run (tweaks
// included) is live state: the 292 bytes below, then the task object's flag.

#include "Grubs/Creatures/GrubControlRecord.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Game/PropertyInput.h"

#include "QelScript/Datum.h"
#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct AimWedge
{
    // +1 moves from the minimum to the maximum, -1 the other way.
    float m_Dir;
    // Degrees; the minimum in [-180, 180), the maximum at most 360 above it.
    float m_Min;
    float m_Max;
    // The holder's aiming animation in this wedge, zero-terminated.
    char m_Anim[20];
};

struct AimAngleHelperLive
{
    static constexpr uint32_t kWedge_Max = 8;

    // Input 0 "AimUpDown".
    PropertyInput<1> m_Input;
    uint32_t m_Style;
    uint32_t m_LoopStyle;
    // Degrees per update.
    float m_Speed;
    uint8_t m_UseFacing;
    uint8_t m_ShowReticle;
    uint8_t m_Pad[2];
    float m_Position;
    // 1 to 8.
    uint32_t m_Limit;
    PropertyArray<AimWedge, kWedge_Max> m_Wedges;
};

static_assert(sizeof(AimWedge) == 32);
static_assert(sizeof(AimAngleHelperLive) == 292, "the aim angle helper's run is 292 bytes");
static_assert(offsetof(AimAngleHelperLive, m_Style) == 12 && offsetof(AimAngleHelperLive, m_UseFacing) == 24 &&
                  offsetof(AimAngleHelperLive, m_Position) == 28 && offsetof(AimAngleHelperLive, m_Limit) == 32 &&
                  offsetof(AimAngleHelperLive, m_Wedges) == 36,
              "the aim angle helper's run keeps its field order");

class AimAngleHelper : public QelLiveLevel<BaseEntity, AimAngleHelperLive, 292>
{
    using LiveLevel = QelLiveLevel<BaseEntity, AimAngleHelperLive, 292>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eStyle : uint32_t
    {
        kStyle_Click,
        kStyle_Press,
        kStyle_Max
    };
    enum eLoopStyle : uint32_t
    {
        kLoopStyle_None,
        kLoopStyle_Cycle,
        kLoopStyle_Loop,
        kLoopStyle_Max
    };
    static constexpr uint32_t kWedge_Max = AimAngleHelperLive::kWedge_Max;
    static constexpr uint32_t kAnimName_Limit = 20;
    static constexpr uint32_t kNode = 6;
    static constexpr const char* kInputName = "AimAngleHelper";

    // Click style, speed 0, position 0 and one all-zero wedge.
    AimAngleHelper();
    // Leaves the input linker.
    ~AimAngleHelper() override;

    // Registers the input handler "AimAngleHelper" (user 0) with the linker.
    void Start() override;
    // A restored run whose wedge count or position does not fit is reported and reset.
    void OnPostRestore() override;

    // Reads the "AimAngleHelper" child of the gadget's tweaks and starts at the position (the
    // creature's remembered one, 0 for a fresh helper), snapped down to the speed's grid; then
    // links the handler into its node afresh.
    void LoadTweaks(const QelScript::Datum* pGadgetData, float fStart);
    // One aiming frame; a move keeps the record's activity (type 4) and marks the input used.
    void Update(GadgetUpdateRecord& record);

    // The wedge's animation (inside the helper) and the angle / 180.
    void GetAimPose(const char*& pszAnim, float& fNormalised) const;
    // Degrees; with use facing, facing 0 negates, 1 keeps, any other gives 0.
    float GetAngle(int32_t nFacing) const;
    // The position of the angle: the wedge whose centre is nearest; with use facing, facing 0
    // negates the angle first.
    void SetAngle(int32_t nFacing, float fDegrees);

    void HandleInput(int32_t nKind, int32_t nChannel, float fValue);
    void ResetInput() { m_live.m_Input.Reset(); }

    const AimAngleHelperLive& GetLive() const { return m_live; }
    float GetPosition() const { return m_live.m_Position; }
    uint32_t GetWedgeCount() const { return m_live.m_Limit; }

    // Position encoding. Compose reports a wedge beyond the count or a fraction outside [0, 1]
    // and keeps the position inside the wedges.
    float Compose(uint32_t Whole, float Fract) const;
    static void Split(float fPosition, uint32_t& uWhole, float& fFract);

private:
    void ResetWedges();
    void ReadWedges(const QelScript::Datum* pHelper);
    bool ReadWedge(const QelScript::Datum* pEntry, AimWedge& out) const;
    float AngleOf(uint32_t uWhole, float fFract) const;
    void MarkMove(GadgetUpdateRecord& record) const;

    bool m_bInputRegistered = false;
};
