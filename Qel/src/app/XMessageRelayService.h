#pragma once
// Delayed broadcasts: Relay keeps a private copy of a pool message and, once the task time has
// passed its due time, broadcasts the copy through the message registration service. A queued
// message can be cancelled by the handle that Relay answered.
//
// At most kMaxRelayMessages messages wait at once. A handle is (generation << 8) + slot, with the
// slot's generation counted up for every message it carries, so a handle is never below 256 and
// a stale handle never matches the slot's later message. The queue is made of class statics
// behind the one live service; nothing is saved.

#include "app/Service.h"

#include <cstdint>

inline constexpr GUID CLSID_XMessageRelayService = QelMakeGuid("{FD662D6A-59E4-4AA7-B68B-CC3CC3654249}");

class XMessageRelayService : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    static constexpr uint32_t kMaxRelayMessages = 256;
    static constexpr uint32_t kUpdateIntervalMs = 10;

    XMessageRelayService();
    ~XMessageRelayService() override;

    static XMessageRelayService* GetInstance() { return c_pTheInstance; }

    // Queues a copy of a pool message, due at uDue; the caller keeps its message. The handle, or
    // 0 (reported) for a message not from the pool or when every slot is taken.
    static uint32_t Relay(Message* pMsg, uint32_t uDue);
    // S_OK when the message was still queued and is now discarded, else E_FAIL.
    static HRESULT Cancel(uint32_t uHandle);
    static uint32_t GetQueuedCount();

    // Broadcasts every copy due strictly before uTime, earliest first; runs again 10 ms later.
    uint32_t Update(uint32_t uTime) override;
    HRESULT HandleMessage(Message* pMsg) override;

private:
    struct XRelayMessageObject;

    static void FreeRelayMessage(uint32_t uSlot);
    static uint32_t HandleOf(uint32_t uSlot) { return (c_auGenerations[uSlot] << 8) + uSlot; }

    static inline XMessageRelayService* c_pTheInstance = nullptr;
    static inline XRelayMessageObject* c_RelayMessageList[kMaxRelayMessages] = {};
    static inline uint32_t c_auGenerations[kMaxRelayMessages] = {};
};
