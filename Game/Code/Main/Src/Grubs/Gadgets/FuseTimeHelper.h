#pragma once
// The fuse time a gadget gives the payloads it launches: one of up to eight options in
// milliseconds from the gadget's tweaks. The player steps through them with "FuseNext" and
// "FusePrev" or jumps with "FuseTime1" to "FuseTime5"; the number keys address the options by a
// fixed table that fits a list ordered 3, 4, 5, 1, 2 seconds, and a key whose option the list does
// not have does nothing. Every input acts on its release.
//
// The gadget manager makes one for the match and shares it with every gadget; the gadget that
// loads its tweaks starts it at the creature's remembered option index. The whole run is live
// state: the 80 bytes below, then the task object's flag.

#include "Grubs/Creatures/GrubControlRecord.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Game/PropertyInput.h"

#include "QelScript/Datum.h"
#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct FuseTimeHelperLive
{
    static constexpr uint32_t kMaxOptions = 8;

    // Inputs 0 "FuseNext", 1 "FusePrev", 2 to 6 "FuseTime1" to "FuseTime5".
    PropertyInput<7> m_Input;
    uint32_t m_Index;
    // 1 to 8.
    uint32_t m_Count;
    PropertyArray<uint32_t, kMaxOptions> m_Options;
};

static_assert(sizeof(FuseTimeHelperLive) == 80, "the fuse time helper's run is 80 bytes");
static_assert(offsetof(FuseTimeHelperLive, m_Index) == 40 && offsetof(FuseTimeHelperLive, m_Count) == 44 &&
                  offsetof(FuseTimeHelperLive, m_Options) == 48,
              "the fuse time helper's run keeps its field order");

class FuseTimeHelper : public QelLiveLevel<BaseEntity, FuseTimeHelperLive, 80>
{
    using LiveLevel = QelLiveLevel<BaseEntity, FuseTimeHelperLive, 80>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxOptions = FuseTimeHelperLive::kMaxOptions;
    static constexpr uint32_t kNode = 7;
    static constexpr const char* kInputName = "FuseTimeHelper";

    // One option of 1 ms, chosen.
    FuseTimeHelper();
    ~FuseTimeHelper() override;

    // Registers the input handler "FuseTimeHelper" (user 0) with the linker.
    void Start() override;
    // A restored run whose count or index does not fit is reported and reset.
    void OnPostRestore() override;

    // Reads the options (the "FuseTimeHelper" list of the gadget's tweaks) and chooses the start
    // index, or the last option when the list is shorter; links the handler into its node afresh.
    void LoadTweaks(const QelScript::Datum* pGadgetData, uint32_t uStart);
    // One frame of input; a change shows the new value on the HUD and remembers it.
    void Update(GadgetUpdateRecord& record);
    // The option nearest to the wanted time; ties keep the earlier option.
    void SelectNearest(uint32_t uWanted);
    uint32_t GetFuseTime() const { return m_live.m_Options[m_live.m_Index]; }

    void HandleInput(int32_t nKind, int32_t nChannel, float fValue);
    void ResetInput() { m_live.m_Input.Reset(); }

    const FuseTimeHelperLive& GetLive() const { return m_live; }
    uint32_t GetIndex() const { return m_live.m_Index; }
    uint32_t GetCount() const { return m_live.m_Count; }

private:
    void ResetOptions();
    bool IsReleased(uint32_t uInput) const;

    bool m_bInputRegistered = false;
};
