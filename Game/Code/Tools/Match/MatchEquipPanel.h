#pragma once
// The equipment panel as the harness plays it, until the panel is in the game: a tool-only object
// behind the panel's seam (IGameHud), filed with the object manager under CLSID_GameEquipPanel
// unless a class of that identifier is registered. It is no task object and is in no snapshot: it
// only keeps whether the panel is open, the filter the creature opened it with, the creature shown
// and its can-hold table, and it hands a choice over as the panel does for an offline match
// (without the speech and the sound): the choice must be usable, and its filter takes it as
// pending.

#include "Grubs/Hud/IGameHud.h"
#include "Grubs/Match/EquipTable.h"
#include "Match/MatchGame.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"

#include <array>

class MatchEquipPanel : public QelObject<IGameHud, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(MatchEquipPanel)
        QEL_INTERFACE_ENTRY(IGameHud)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    // Files the panel under CLSID_GameEquipPanel unless a panel class is registered; Revoke takes it
    // out.
    bool Install();
    void Revoke();
    bool IsInstalled() const { return m_bInstalled; }

    bool IsOpen() const { return m_bOpen; }
    int32_t GetShownGrub() const { return m_nShownGrub; }
    // The can-hold value of the equipment in the last table the creature handed over: 2 no
    // restriction, 0 may be held, 1 may not be held now.
    int32_t GetCanHold(int32_t nEquip) const;
    // Hands the choice over and closes the panel.
    MatchEquipAnswer Choose(int32_t nEquip);

    // ---- IGameHud.
    void ShowGrubEquipment(int32_t nGrubIndex) override { m_nShownGrub = nGrubIndex; }
    void SetCanHoldTable(const int32_t* pValues, uint32_t uCount) override;
    void CloseEquipPanel() override;
    void RemoveFilter(int32_t) override { CloseEquipPanel(); }
    void OpenEquipPanel(EquipFilter& filter) override;

private:
    bool m_bInstalled = false;
    bool m_bOpen = false;
    // The creature's filter while the panel is open; checked against the active creature's
    // before use, never kept past a close.
    EquipFilter* m_pFilter = nullptr;
    int32_t m_nShownGrub = -1;
    std::array<int32_t, kEquip_Max> m_CanHold{};
};
