#pragma once
// The gadget mailbox: a bot that only owns an avatar, on which the creature and rope handlers
// record the contacts the held gadget (the rope) wants to hear about; the gadget reads them
// itself. The avatar takes part in no check. One instance per match; the instance pointer is
// cleared when that instance goes.
//
// Live state: the mailbox handle (8 bytes), then the task object's flag (9).

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Physics/AvatarHandle.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct Penetration;

inline constexpr GUID CLSID_GadgetInteractionBot = QelMakeGuid("{1AA30192-BAC8-4C90-85CB-C9BAAF770300}");

class GadgetInteractionBot : public QelLiveLevel<BaseEntity, AvatarHandle, 8>
{
    using LiveLevel = QelLiveLevel<BaseEntity, AvatarHandle, 8>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    GadgetInteractionBot();
    // Destroys the mailbox it owns.
    ~GadgetInteractionBot() override;

    GadgetInteractionBot(const GadgetInteractionBot&) = delete;
    GadgetInteractionBot& operator=(const GadgetInteractionBot&) = delete;

    static GadgetInteractionBot* GetInstance() { return c_pTheInstance; }

    // The mailbox: a box with no owner, tagged "<GadgetInteractionBot>".
    void Start() override;
    // Nothing: the gadget reads the mailbox.
    uint32_t LogicalUpdate(uint32_t /*uGameClock*/) override { return 33; }
    void RegisterLiveData() override;

    const AvatarHandle& GetMailbox() const { return m_live; }
    // The contact into the mailbox of the running bot; nothing without one.
    static void RecordContact(const Penetration& record);

private:
    static GadgetInteractionBot* c_pTheInstance;
};
