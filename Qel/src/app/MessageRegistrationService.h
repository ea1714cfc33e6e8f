#pragma once
// Named broadcast messages. A program registers message names; each gets a user kind
// (kMsgBaseUser | slot of the name table). A task subscribes to a kind by taking a
// MessageInterest, which it keeps for as long as it wants the message; a user message handed
// to the service (Broadcast) is delivered synchronously to every enabled subscriber: logic
// entities first, then services, then entities, each group in subscription order.
//
// The registry, the interest pool and the subscriber lists are class statics behind the one live
// service. Interests come from a fixed pool; held interests keep the pool (and the lists) alive
// after the service has gone, until the last of them is released. Names are stored as the
// caller's pointers and must stay valid while the service lives. Main thread only.

#include "app/Service.h"

#include "XBase/IXUnknown.h"
#include "XBase/QelPtr.h"

#include <cstdint>

inline constexpr GUID CLSID_MessageRegistrationService = QelMakeGuid("{D095A726-8438-4EA3-ABCE-547D4ECE246F}");

// One subscription of one task to one user kind.
class MessageInterest : public IXUnknown
{
public:
    // Interests answer no interface query.
    HRESULT QueryInterface(const GUID& riid, void** ppv) override;
    uint32_t AddRef() override;
    // The last release hands the interest back to the pool (Recycle).
    uint32_t Release() override;

    void Enable(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsEnabled() const { return m_bEnabled; }
    uint32_t& GetTaskIdRef() { return m_uTaskId; }
    uint16_t GetMessageKind() const { return m_uMessageKind; }

private:
    friend class MessageRegistrationService;
    friend struct MessageInterestPool;

    MessageInterest() = default;
    ~MessageInterest() override = default;
    // Unsubscribes and returns to the pool; frees the pool when the service is gone and this
    // was the last interest held.
    void Recycle();
    void Reset();

    uint32_t m_uTaskId = kTaskIdInvalid;
    uint16_t m_uMessageKind = 0;
    uint32_t m_uRefs = 0;
    bool m_bEnabled = true;
};

struct MessageInterestPool;

class MessageRegistrationService : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    static constexpr uint16_t kNoMessage = 0xFFFF;
    static constexpr uint32_t kMaxNameLength = 32;

    MessageRegistrationService();
    ~MessageRegistrationService() override;

    static MessageRegistrationService* GetInstance() { return c_pTheInstance; }

    // Registers every name of a null-terminated array; S_OK, or the result of the last failure.
    static HRESULT RegisterMessages(const char* const* ppMessages);
    // E_FAIL for a duplicate (the first registration stays) or a full table.
    static HRESULT RegisterMessage(const char* pMessage);
    // *puMsgId = kMsgBaseUser | slot, or kNoMessage and E_FAIL for a name not registered.
    static HRESULT GetMessageId(const char* pMessage, uint16_t* puMsgId);
    static HRESULT GetMessageName(uint16_t uMsgId, const char** ppName);
    // Subscribes the task; rpInterest ends up holding the only reference, or null on failure.
    static HRESULT RegisterInterest(BaseTask* pTask, uint16_t uMsgId, QelPtr<MessageInterest>& rpInterest);
    // Takes the interest out of its kind's list.
    static HRESULT UnregisterInterest(MessageInterest* pInterest);
    // Delivers a user message to its subscribers through the service's own task.
    static HRESULT Broadcast(Message* pMsg);
    static uint32_t GetInterestsInUse();
    static uint32_t GetMaxMessages() { return c_uMaxMessages; }
    static uint32_t GetMaxInterests() { return c_uMaxInterests; }

    // The ELF hash of the name, characters taken as signed, modulo the table size.
    static uint32_t HashName(const char* pString);

    // Never scheduled.
    uint32_t Update(uint32_t uTime) override;
    HRESULT HandleMessage(Message* pMsg) override;

private:
    friend class MessageInterest;

    // The slot that holds the name, or that an absent name would take; false when the probe
    // comes back to its start. *pbFound tells which.
    static bool Probe(const char* pMessage, uint32_t* puSlot, bool* pbFound);
    static void DeliverToList(Message* pMsg, uint32_t uList, uint32_t uIndex);

    static inline MessageRegistrationService* c_pTheInstance = nullptr;
    static inline uint32_t c_uMaxMessages = 0;
    static inline uint32_t c_uMaxInterests = 0;
    static inline const char** c_ppNames = nullptr;
    static inline MessageInterestPool* c_pPool = nullptr;
};
