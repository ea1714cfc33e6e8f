/*
 * Turns releases of seven fuse inputs into an index into a short list of fuse times. Start
 * registers the handler once, LoadTweaks fills the list and links the handler into its node,
 * HandleInput records events in m_Input, and Update reads them to move the index. The count stays
 * from 1 to 8 and the index below it; the modulo in Update and the lookup in GetFuseTime depend on
 * that.
 */
#include "Grubs/Gadgets/FuseTimeHelper.h"

#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/XtsVector.h"

GRUBS_IMPLEMENT_TASK_CLASS(FuseTimeHelper, BaseEntity, XEntityClass, &CLSID_FuseTimeHelper);

namespace {

// A name's position is its input number, so this order must match the enum below and the inputs of
// m_Input.
const char* const s_apszFuseChannels[] = {"FuseNext",  "FusePrev",  "FuseTime1", "FuseTime2",
                                          "FuseTime3", "FuseTime4", "FuseTime5"};
HelperChannels s_FuseChannels(s_apszFuseChannels);

enum : uint32_t
{
    kFuseInput_Next,
    kFuseInput_Prev,
    kFuseInput_Time1,
};

// The option each number key selects: the list is ordered 3, 4, 5, 1, 2 seconds.
constexpr uint32_t kFuseKeyOption[5] = {3, 4, 0, 1, 2};

}  // namespace

FuseTimeHelper::FuseTimeHelper()
{
    ResetOptions();
}

FuseTimeHelper::~FuseTimeHelper()
{
    if (!m_bInputRegistered) return;
    // The handler data is this object's address, so the registration must not outlive the object.
    Linker::UnlinkByName(kInputName, kNode, 0);
    Linker::Unregister(kInputName, 0);
}

void FuseTimeHelper::Start()
{
    LiveLevel::Start();
    if (!m_bInputRegistered) {
        Linker::Register(kInputName, 0, &HelperInputHandler<FuseTimeHelper>, reinterpret_cast<uintptr_t>(this));
        m_bInputRegistered = true;
    }
}

void FuseTimeHelper::ResetOptions()
{
    m_live.m_Index = 0;
    // A count of 1 keeps the modulo in Update from dividing by zero before any tweaks are loaded.
    m_live.m_Count = 1;
    m_live.m_Options.Fill(0);
    m_live.m_Options[0] = 1;
}

void FuseTimeHelper::LoadTweaks(const QelScript::Datum* pGadgetData, uint32_t uStart)
{
    XtsVector<uint32_t> options;
    const HRESULT Result = QelScript::ToArray("FuseTimeHelper", pGadgetData, options, kMaxOptions);
    const uint32_t uRead = XSUCCEEDED(Result) ? options.GetTailSize() : 0;
    // Without an option the index arithmetic has nothing to count: the constructed option stays.
    if (uRead == 0) {
        // Only a list that was read and is empty resets the options; a failed read leaves the
        // current ones in place.
        if (XSUCCEEDED(Result)) ResetOptions();
    } else {
        m_live.m_Count = uRead;
        m_live.m_Options.Fill(0);
        for (uint32_t i = 0; i < uRead; ++i) m_live.m_Options[i] = options.Begin()[i];
    }
    // The count is at least 1 here, so the subtraction cannot wrap. A start of 7 with five options
    // becomes 4.
    m_live.m_Index = uStart < m_live.m_Count ? uStart : m_live.m_Count - 1;

    // The helper is loaded again and again, so the old link goes first and the handler is not
    // linked twice.
    Linker::UnlinkByName(kInputName, kNode, 0);
    Linker::Link(kInputName, kNode, 0);
}

bool FuseTimeHelper::IsReleased(uint32_t uInput) const
{
    return (m_live.m_Input.GetState(uInput) & kLatch_ReleasedEither) != 0;
}

void FuseTimeHelper::Update(GadgetUpdateRecord& record)
{
    const uint32_t uBefore = m_live.m_Index;
    const uint32_t uCount = m_live.m_Count;
    bool bUsed = false;
    if (IsReleased(kFuseInput_Next)) {
        m_live.m_Index = (m_live.m_Index + 1) % uCount;
        bUsed = true;
    }
    if (IsReleased(kFuseInput_Prev)) {
        // The count is added before the 1 is taken off because the index is unsigned: with five
        // options, 0 gives (0 + 5 - 1) % 5 = 4.
        m_live.m_Index = (m_live.m_Index + uCount - 1) % uCount;
        bUsed = true;
    }
    // The number keys come after the steps and so override them. FuseTime1 is input 2 and picks
    // option 3; of several keys released in one frame, the last with a valid option wins.
    for (uint32_t uKey = 0; uKey < 5; ++uKey) {
        if (!IsReleased(kFuseInput_Time1 + uKey)) continue;
        // A key whose option the list does not have does nothing.
        if (kFuseKeyOption[uKey] < uCount) m_live.m_Index = kFuseKeyOption[uKey];
        bUsed = true;
    }
    if (bUsed) MarkHelperInputUsed();

    UISettings* pSettings = UISettings::GetInstance();
    if (pSettings) pSettings->SetValue2(static_cast<uint32_t>(record.m_Facing));
    // Next and Prev released together cancel out: the input counts as used, but the HUD stays as
    // it was.
    if (m_live.m_Index == uBefore) return;
    if (pSettings) pSettings->SetValue1(GetFuseTime());
    if (HudMan* pHud = FindHelperHud()) pHud->ShowFuseTime();
}

void FuseTimeHelper::SelectNearest(uint32_t uWanted)
{
    const auto Distance = [uWanted](uint32_t uOption) { return uOption > uWanted ? uOption - uWanted : uWanted - uOption; };
    uint32_t uBest = 0;
    uint32_t uBestDistance = Distance(m_live.m_Options[0]);
    for (uint32_t i = 1; i < m_live.m_Count; ++i) {
        const uint32_t uDistance = Distance(m_live.m_Options[i]);
        // The strict comparison keeps the earlier option: for 3500 in the list 3000, 4000, the
        // distances are both 500 and index 0 stays.
        if (uDistance < uBestDistance) {
            uBest = i;
            uBestDistance = uDistance;
        }
    }
    m_live.m_Index = uBest;
}

void FuseTimeHelper::HandleInput(int32_t nKind, int32_t nChannel, float fValue)
{
    ApplyHelperEvent(m_live.m_Input, s_FuseChannels, HelperEvent{nKind, nChannel, fValue});
}

void FuseTimeHelper::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    const FuseTimeHelperLive& ld = m_live;
    if (ld.m_Count >= 1 && ld.m_Count <= kMaxOptions && ld.m_Index < ld.m_Count) return;
    QelAssertFailed(__FILE__, __LINE__, "(1 <= m_Ld.m_Count) && (m_Ld.m_Count <= kMaxOptions) && (m_Ld.m_Index < m_Ld.m_Count)");
    m_live.m_Input.Reset();
    ResetOptions();
}
