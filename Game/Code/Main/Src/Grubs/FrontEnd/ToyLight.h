#pragma once
// A moody toy class for a light of the scene. No toy type of the toy data makes one; the class is
// in the program for data that names it. Its kind carries the mesh bit, so mesh searches find
// lights. It never becomes active through Activate; "UpdateLook" puts it at its definition
// position.
//
// Live run: one flag byte that no operation sets, then the moody toy's block.

#include "Grubs/FrontEnd/ToyMoody.h"

inline constexpr GUID CLSID_ToyLight = QelMakeGuid("{58CCC431-66D7-48C6-A4E1-B5CC21CD7631}");

struct ToyLightLive
{
    uint8_t m_bFlag;
};

static_assert(sizeof(ToyLightLive) == 1, "the light toy's run is one byte");

class ToyLight : public QelLiveLevel<ToyMoody, ToyLightLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    ToyLight() { AddKind(kFeToyType_Mesh); }

    void Activate(bool) override {}
    // Only an active light has anything to stop.
    void Deactivate(bool bReleaseSound) override
    {
        if (IsToyActive()) ToyMoody::Deactivate(bReleaseSound);
    }
    HRESULT SetVisible(bool) override { return S_OK; }
    HRESULT CustomCommand(const char* pszCommand, const char* pszParam) override;
};
