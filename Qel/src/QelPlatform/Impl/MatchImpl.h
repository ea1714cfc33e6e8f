#pragma once
// A joinable match: the code of its confab (on the online service, its lobby), the match data the
// target keeps and the game's own, and who sent the invitation to it (0 when nobody did).

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include <cstdint>

namespace QelPlatform {

class MatchImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Match;

    // Both pages null, no inviter.
    static Handle<MatchImpl> Create(uint64_t uConfabCode);
    // The match an invitation page names: "ConfabCode" (Uint64), "TargetMatchData" and
    // "AppletMatchData" (DataPage) and "InvitedGamerCode" (Uint64), each read with the checked
    // accessors; a missing or mistyped field is reported and keeps its default. A null page
    // answers a null handle.
    static Handle<MatchImpl> FromPage(const Handle<DataPageImpl>& page);
    ~MatchImpl() override;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    uint64_t GetConfabCode() const { return m_ConfabCode; }
    uint64_t GetInvitedGamerCode() const { return m_InvitedGamerCode; }
    void SetInvitedGamerCode(uint64_t uCode) { m_InvitedGamerCode = uCode; }
    const Handle<DataPageImpl>& GetTargetMatchData() const { return m_TargetMatchData; }
    void SetTargetMatchData(const Handle<DataPageImpl>& page) { m_TargetMatchData = page; }
    const Handle<DataPageImpl>& GetAppletMatchData() const { return m_AppletMatchData; }
    void SetAppletMatchData(const Handle<DataPageImpl>& page) { m_AppletMatchData = page; }

private:
    explicit MatchImpl(uint64_t uConfabCode) : m_ConfabCode(uConfabCode) {}

    uint64_t m_ConfabCode;
    Handle<DataPageImpl> m_TargetMatchData;
    Handle<DataPageImpl> m_AppletMatchData;
    uint64_t m_InvitedGamerCode = 0;
};

}  // namespace QelPlatform
