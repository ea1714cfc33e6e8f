/*
 * Maps message names to slots of a hash table and fans user messages out to the tasks that hold
 * interests in the slot. RegisterInterest takes an interest from the pool's free stack and files
 * it in one of three lists by the task's class; its last Release brings it back through Recycle.
 * Broadcast sends the message to the service's own task, whose HandleMessage walks the lists. The
 * service must exist before names are registered or interests taken, since its constructor makes
 * the table and the pool.
 */
#include "app/MessageRegistrationService.h"

#include "app/Entity.h"
#include "app/LogicEntity.h"
#include "app/Message.h"
#include "app/TaskManager.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/StaticSettings.h"

#include <algorithm>
#include <memory>
#include <vector>

QEL_IMPLEMENT_TASK_CLASS(MessageRegistrationService, Service, XServiceClass, &CLSID_MessageRegistrationService);

namespace {

// The subscriber lists, in delivery order of a broadcast.
enum SubscriberList : uint32_t
{
    kListLogicEntity = 0,
    kListService = 1,
    kListEntity = 2,
    kListCount = 3,
};

// A slot has to fit in the 15 bits below kMsgBaseUser.
constexpr uint32_t kMaxMessageSlots = 0x8000;

}  // namespace

// The interests and the lists that refer to them; outlives the service while interests are held.
struct MessageInterestPool
{
    // Every interest starts on the free stack, and each subscriber group gets one list per message
    // slot.
    MessageInterestPool(uint32_t uMaxInterests, uint32_t uMaxMessages) : interests(new MessageInterest[uMaxInterests])
    {
        freeStack.reserve(uMaxInterests);
        for (uint32_t i = 0; i < uMaxInterests; ++i) freeStack.push_back(&interests[i]);
        for (std::vector<std::vector<MessageInterest*>>& lists : subscribers) lists.resize(uMaxMessages);
    }

    ~MessageInterestPool() { delete[] interests; }
    MessageInterestPool(const MessageInterestPool&) = delete;
    MessageInterestPool& operator=(const MessageInterestPool&) = delete;

    MessageInterest* interests;
    std::vector<MessageInterest*> freeStack;
    std::vector<std::vector<MessageInterest*>> subscribers[kListCount];
};

HRESULT MessageInterest::QueryInterface(const GUID&, void** ppv)
{
    if (ppv) *ppv = nullptr;
    return E_FAIL;
}

// Returns the count before the increment, so the first reference gives 0. A saturated count stays
// where it is, because wrapping to 0 would let a held interest be recycled.
uint32_t MessageInterest::AddRef()
{
    if (m_uRefs == 0xffffffff) {
        QelAssertFailed(__FILE__, __LINE__, "m_uRefs != 0xffffffff");
        return m_uRefs;
    }
    return m_uRefs++;
}

uint32_t MessageInterest::Release()
{
    QELASSERT(m_uRefs != 0);
    if (m_uRefs == 0) return 0;
    // A saturated count no longer knows its holders: the interest stays out of the pool for good.
    if (m_uRefs == 0xffffffff) return m_uRefs;
    if (--m_uRefs != 0) return m_uRefs;
    Recycle();
    return 0;
}

void MessageInterest::Recycle()
{
    // This comes before Reset, because UnregisterInterest finds the list through the kind that
    // Reset clears.
    const HRESULT hRes = MessageRegistrationService::UnregisterInterest(this);
    QELASSERT(((HRESULT)(hRes) >= 0));
    MessageInterestPool* pPool = MessageRegistrationService::c_pPool;
    pPool->freeStack.push_back(this);
    // A free stack of full size means that no interest is held. With the service gone as well, no
    // later call would free the pool.
    if (!MessageRegistrationService::c_pTheInstance && pPool->freeStack.size() == MessageRegistrationService::c_uMaxInterests) {
        // This interest is part of the pool: nothing may touch it afterwards.
        MessageRegistrationService::c_pPool = nullptr;
        delete pPool;
        return;
    }
    Reset();
}

void MessageInterest::Reset()
{
    m_uTaskId = kTaskIdInvalid;
    m_uMessageKind = 0;
    m_uRefs = 0;
    m_bEnabled = true;
}

MessageRegistrationService::MessageRegistrationService()
{
    QELASSERT(c_pTheInstance == 0);
    // A second service leaves the statics to the first, and its destructor leaves them alone too.
    if (c_pTheInstance) return;
    int32_t iMaxMessages = 500;
    int32_t iMaxInterests = 4096;
    GetStaticSetting("MRS.MaxMessages", &iMaxMessages);
    GetStaticSetting("MRS.MaxInterests", &iMaxInterests);
    QELASSERT(iMaxMessages > 0 && iMaxMessages <= static_cast<int32_t>(kMaxMessageSlots));
    // The count is at least 1 because Probe and HashName take remainders by it. A setting of 0
    // becomes 1 and 40000 becomes 32768.
    c_uMaxMessages = static_cast<uint32_t>(std::clamp<int32_t>(iMaxMessages, 1, kMaxMessageSlots));
    // A pool that outlived the last service is still in use: it keeps its own size.
    if (!c_pPool) {
        c_uMaxInterests = static_cast<uint32_t>(std::max<int32_t>(iMaxInterests, 0));
        c_pPool = new MessageInterestPool(c_uMaxInterests, c_uMaxMessages);
    } else {
        // The lists only grow. If the old service had 500 slots and this one has 300, held
        // interests may still sit in slots 300 to 499, where UnregisterInterest has to find them.
        for (std::vector<std::vector<MessageInterest*>>& lists : c_pPool->subscribers)
            if (lists.size() < c_uMaxMessages) lists.resize(c_uMaxMessages);
    }
    // The parentheses zero the table; Probe takes a null entry for a free slot.
    c_ppNames = new const char*[c_uMaxMessages]();
    c_pTheInstance = this;
}

MessageRegistrationService::~MessageRegistrationService()
{
    if (c_pTheInstance != this) return;
    // A shorter stack means that interests are still held and point into the pool, so freeing it
    // is left to Recycle.
    if (c_pPool && c_pPool->freeStack.size() == c_uMaxInterests) {
        delete c_pPool;
        c_pPool = nullptr;
    }
    delete[] c_ppNames;
    c_ppNames = nullptr;
    c_pTheInstance = nullptr;
}

uint32_t MessageRegistrationService::HashName(const char* pString)
{
    QELASSERT(pString != 0);
    if (!pString) return 0;
    QELASSERT(QelStrlen( pString ) < 32);
    uint32_t h = 0;
    for (const char* p = pString; *p; ++p) {
        // For "AB" h is 65, then 65 * 16 + 66 = 1106, which in a table of 500 gives slot 106. A
        // character above 127 counts as negative: 0xE9 subtracts 23.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        // The top four bits are folded into bits 4 to 7 and cleared, so the next shift by 4 loses
        // nothing.
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return c_uMaxMessages ? h % c_uMaxMessages : 0;
}

// Linear probing from the hash slot. A null entry can end the search because single names are
// never removed from the table. The callers check that the table exists.
bool MessageRegistrationService::Probe(const char* pMessage, uint32_t* puSlot, bool* pbFound)
{
    const uint32_t uStart = HashName(pMessage);
    uint32_t s = uStart;
    do {
        if (!c_ppNames[s] || QelStrcmp(c_ppNames[s], pMessage) == 0) {
            *puSlot = s;
            *pbFound = c_ppNames[s] != nullptr;
            return true;
        }
        // In a table of 500 the slot after 499 is 0.
        s = (s + 1) % c_uMaxMessages;
    } while (s != uStart);
    return false;
}

HRESULT MessageRegistrationService::RegisterMessages(const char* const* ppMessages)
{
    QELASSERT(ppMessages != 0);
    if (!ppMessages) return E_FAIL;
    HRESULT hrResult = S_OK;
    for (; *ppMessages; ++ppMessages) {
        const HRESULT hr = RegisterMessage(*ppMessages);
        // A failing name does not stop the names after it from being registered.
        if (hr < 0) hrResult = hr;
    }
    return hrResult;
}

HRESULT MessageRegistrationService::RegisterMessage(const char* pMessage)
{
    QELASSERT(pMessage != 0);
    if (!pMessage || !c_ppNames) return E_FAIL;
    uint32_t uSlot = 0;
    bool bFound = false;
    if (!Probe(pMessage, &uSlot, &bFound) || bFound) {
        QELASSERT(false);
        return E_FAIL;
    }
    c_ppNames[uSlot] = pMessage;
    return S_OK;
}

HRESULT MessageRegistrationService::GetMessageId(const char* pMessage, uint16_t* puMsgId)
{
    uint32_t uSlot = 0;
    bool bFound = false;
    // The table is tested before Probe, which reads it unchecked. A name in slot 106 gets the kind
    // 0x806A.
    const bool bKnown = pMessage && c_ppNames && Probe(pMessage, &uSlot, &bFound) && bFound;
    if (puMsgId) *puMsgId = bKnown ? static_cast<uint16_t>(kMsgBaseUser | uSlot) : kNoMessage;
    return bKnown ? S_OK : E_FAIL;
}

HRESULT MessageRegistrationService::GetMessageName(uint16_t uMsgId, const char** ppName)
{
    const uint32_t uMessageIndex = uMsgId & 0x7FFFu;
    QELASSERT(uMessageIndex < c_uMaxMessages);
    const char* pName = c_ppNames && uMessageIndex < c_uMaxMessages ? c_ppNames[uMessageIndex] : nullptr;
    if (ppName) *ppName = pName;
    return pName ? S_OK : E_FAIL;
}

HRESULT MessageRegistrationService::RegisterInterest(BaseTask* pTask, uint16_t uMsgId,
                                                     QelPtr<MessageInterest>& rpInterest)
{
    QELASSERT((uMsgId & kMsgBaseUser) == kMsgBaseUser);
    QELASSERT(pTask != 0);
    // Dropping the caller's old interest first can put it back on the free stack, so a task can
    // subscribe anew even when the pool was used up.
    rpInterest = nullptr;
    const uint32_t uIndex = uMsgId & 0x7FFFu;
    if (!pTask || !c_pPool || uIndex >= c_uMaxMessages) {
        QELASSERT(uIndex < c_uMaxMessages);
        return E_FAIL;
    }
    if (c_pPool->freeStack.empty()) {
        QELASSERT(false);
        return E_FAIL;
    }
    MessageInterest* pInterest = c_pPool->freeStack.back();
    // The subscriber lists keep plain pointers, so this reference is what holds the subscription.
    rpInterest = pInterest;
    c_pPool->freeStack.pop_back();
    // The id is read once, here, so the task should have its id before it subscribes; a later
    // change has to go through GetTaskIdRef.
    pInterest->m_uTaskId = pTask->GetTaskId();
    pInterest->m_uMessageKind = uMsgId;
    pInterest->m_bEnabled = true;

    // The first class that matches decides, and derived classes count as their base, so the
    // interest lands in one list only.
    QelClass* pClass = pTask->GetClass();
    uint32_t uList = kListCount;
    if (pClass->IsKindOf(&LogicEntity::c_class))
        uList = kListLogicEntity;
    else if (pClass->IsKindOf(&Entity::c_class))
        uList = kListEntity;
    else if (pClass->IsKindOf(&Service::c_class))
        uList = kListService;
    if (uList == kListCount) {
        QELASSERT(false);
        return E_FAIL;
    }
    c_pPool->subscribers[uList][uIndex].push_back(pInterest);
    return S_OK;
}

HRESULT MessageRegistrationService::UnregisterInterest(MessageInterest* pInterest)
{
    QELASSERT(pInterest != 0);
    const uint32_t uIndex = pInterest ? pInterest->m_uMessageKind & 0x7FFFu : 0;
    // The bound is the size of the lists and not c_uMaxMessages, since a pool kept from an earlier
    // service may have more slots.
    if (!pInterest || !c_pPool || uIndex >= c_pPool->subscribers[0].size()) return E_FAIL;
    for (uint32_t uList : {kListLogicEntity, kListEntity, kListService}) {
        std::vector<MessageInterest*>& list = c_pPool->subscribers[uList][uIndex];
        // The interest itself, not its task: a task may hold two interests in one kind.
        auto it = std::find(list.begin(), list.end(), pInterest);
        if (it != list.end()) {
            // Erasing in place keeps the others in subscription order, which is their delivery
            // order.
            list.erase(it);
            return S_OK;
        }
    }
    QELASSERT(false);
    return E_FAIL;
}

HRESULT MessageRegistrationService::Broadcast(Message* pMsg)
{
    TaskManager* pManager = TaskManager::GetInstance();
    if (!c_pTheInstance || !pManager) {
        QELASSERT(false);
        return E_FAIL;
    }
    return pManager->SendMessage(pMsg, c_pTheInstance->GetTaskId(), false);
}

uint32_t MessageRegistrationService::GetInterestsInUse()
{
    return c_pPool ? c_uMaxInterests - static_cast<uint32_t>(c_pPool->freeStack.size()) : 0;
}

uint32_t MessageRegistrationService::Update(uint32_t)
{
    return kUpdateNever;
}

HRESULT MessageRegistrationService::HandleMessage(Message* pMsg)
{
    const uint16_t uKind = pMsg->GetKind();
    if (uKind == kMsgTaskBirth) return BaseTask::HandleMessage(pMsg) >= 0 ? S_OK : E_FAIL;
    if ((uKind & kMsgBaseUser) && !pMsg->IsPrivate()) {
        const uint32_t uIndex = uKind & 0x7FFFu;
        QELASSERT(uIndex < c_uMaxMessages);
        if (c_pPool && uIndex < c_uMaxMessages) {
            DeliverToList(pMsg, kListLogicEntity, uIndex);
            DeliverToList(pMsg, kListService, uIndex);
            DeliverToList(pMsg, kListEntity, uIndex);
        }
    }
    // The sender gets the base handler's result; what the subscribers return is dropped.
    return BaseTask::HandleMessage(pMsg);
}

void MessageRegistrationService::DeliverToList(Message* pMsg, uint32_t uList, uint32_t uIndex)
{
    // The pool is tested again for each list, because receivers of the list before have run their
    // own code in between.
    if (!c_pPool || c_pPool->subscribers[uList][uIndex].empty()) return;
    // Receivers may subscribe or unsubscribe while the message is delivered: walk a copy. A
    // released interest is back in the pool with no task, so it receives nothing.
    const std::vector<MessageInterest*> copy = c_pPool->subscribers[uList][uIndex];
    TaskManager* pManager = TaskManager::GetInstance();
    // IsEnabled is read as each turn comes, so a receiver can silence a later one during the same
    // delivery.
    for (MessageInterest* pInterest : copy)
        if (pInterest->IsEnabled() && pManager) pManager->SendMessage(pMsg, pInterest->m_uTaskId, false);
}
