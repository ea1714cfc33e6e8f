#pragma once
// The match's pool of 16 girders, made at the start and never destroyed during the match: the
// girder gadget takes the lowest free one, and a placed girder that bursts becomes free again.
//
// A singleton manager without a run of its own; the girders save theirs as its children.

#include "Grubs/Game/BaseManager.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class Girder;

inline constexpr GUID CLSID_GirderMan = QelMakeGuid("{C543E8F5-5D00-4A1B-92AA-96C3BABE7031}");

class GirderMan : public BaseManager
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxGirders = 16;

    // A second manager reports "c_pTheInstance == 0".
    GirderMan();
    ~GirderMan() override;

    static GirderMan* GetInstance() { return c_pTheInstance; }

    // The 16 girders, started and added under the manager.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t) override { return 33; }
    void OnKill() override;

    // Null, after "Invalid girder index", for 16 or more.
    Girder* GetGirder(uint32_t uIndex) const;
    // The lowest free girder's index, or -1.
    int32_t FindFreeGirder() const;

private:
    static inline GirderMan* c_pTheInstance = nullptr;

    QelPtr<Girder> m_pGirders[kMaxGirders];
};
