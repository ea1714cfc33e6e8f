#pragma once
// The crate kinds the payload manager pools: weapon, utility, health and coin crates, which
// choose their contents through CrateContents, and the vital crate, which carries a text of its
// own. Each is a crate (CratePayload) with no state of its own: the crate's run (209 bytes).
//
// A drop whose caller gave no contents (an equipment for weapon and utility crates, a quantity
// for health and coin crates) completes them by the kind's rule; every crate then starts 3 units
// above its drop point.

#include "Grubs/Payloads/CratePayload.h"
#include "Grubs/World/CrateContents.h"

class CrateWeapon : public CratePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The crate's start, then the weapon table is built for the round.
    void Start() override;
    // The next crate of the kind builds the table again.
    void OnKill() override;
    // The dud's mesh is the mission crate's.
    bool Launch(const PayloadParams& record) override;
    HRESULT CompleteDropParams(PayloadParams& record) override;
    HRESULT CompleteCrateDropParams(PayloadParams& record) override;
    XString GetMeshName() const override;

private:
    bool m_bDud = false;
};

class CrateUtility : public CratePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void Start() override;
    void OnKill() override;
    HRESULT CompleteDropParams(PayloadParams& record) override;
    HRESULT CompleteCrateDropParams(PayloadParams& record) override;
};

class CrateHealth : public CratePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    HRESULT CompleteDropParams(PayloadParams& record) override;
    HRESULT CompleteCrateDropParams(PayloadParams& record) override;
};

class CrateCoin : public CratePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    HRESULT CompleteDropParams(PayloadParams& record) override;
    HRESULT CompleteCrateDropParams(PayloadParams& record) override;
};

// The single vital crate: what it holds is its contents text ("contents" of the script drop).
class CrateVital : public CratePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};
