/*
 * Holds copies of pool messages in a fixed set of slots and broadcasts each copy once its time has
 * passed. Relay copies the block, takes a free slot and files it in a list sorted by due time;
 * Update walks that list and Cancel searches it by handle. Between calls a slot is either free
 * with a null record or in the due list with a live one. The constructor fills the free list, so
 * Relay works only while a service is alive.
 */
#include "app/XMessageRelayService.h"

#include "app/Message.h"
#include "app/MessagePool.h"
#include "app/MessageRegistrationService.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <memory>
#include <vector>

QEL_IMPLEMENT_TASK_CLASS(XMessageRelayService, Service, XServiceClass, &CLSID_XMessageRelayService);

// One waiting message. pMessage points into pBuffer, so it is valid only as long as the record is.
struct XMessageRelayService::XRelayMessageObject
{
    uint32_t uDue;
    Message* pMessage;                 // the copy, behind the copied size word and padding
    std::unique_ptr<uint8_t[]> pBuffer;  // the copied pool block
};

namespace {

// Slots are taken from the end and returned to the end, so the first message takes slot 255.
std::vector<uint32_t>& FreeSlots()
{
    static std::vector<uint32_t> s_freeSlots;
    return s_freeSlots;
}

// Slots in ascending due time; equal due times keep their queuing order.
std::vector<uint32_t>& DueList()
{
    static std::vector<uint32_t> s_dueList;
    return s_dueList;
}

}  // namespace

XMessageRelayService::XMessageRelayService()
{
    QELASSERT(c_pTheInstance == 0);
    // A second service leaves the first one's queue alone, and its destructor returns early for
    // the same reason.
    if (c_pTheInstance) return;
    // The generations are not reset with the rest, so a handle from an earlier service does not
    // match the first messages of this one.
    FreeSlots().clear();
    for (uint32_t s = 0; s < kMaxRelayMessages; ++s) FreeSlots().push_back(s);
    DueList().clear();
    DueList().reserve(kMaxRelayMessages);
    for (XRelayMessageObject*& pRecord : c_RelayMessageList) pRecord = nullptr;
    c_pTheInstance = this;
}

XMessageRelayService::~XMessageRelayService()
{
    if (c_pTheInstance != this) return;
    for (uint32_t uSlot : DueList()) FreeRelayMessage(uSlot);
    DueList().clear();
    FreeSlots().clear();
    c_pTheInstance = nullptr;
}

uint32_t XMessageRelayService::Relay(Message* pMsg, uint32_t uDue)
{
    MessagePool* pPool = MessagePool::GetInstance();
    // The size word in front of the message says how much to copy: only a pool block has one.
    if (!pPool || !pPool->HoldsBlock(pMsg)) {
        QelAssertFailed(__FILE__, __LINE__, "MessagePool::GetInstance()->Contains(pMsg)");
        return 0;
    }
    if (!c_pTheInstance || FreeSlots().empty()) {
        QelAssertFailed(__FILE__, __LINE__, "uMessageIndex<kMaxRelayMessages");
        return 0;
    }
    const uint32_t uBlockSize = MessagePool::GetBlockSize(pMsg);
    auto pRecord = std::make_unique<XRelayMessageObject>();
    pRecord->uDue = uDue;
    pRecord->pBuffer = std::make_unique<uint8_t[]>(uBlockSize);
    // The copy starts at the header in front of the message, so uBlockSize counts from there too.
    QelMemcpy(pRecord->pBuffer.get(), reinterpret_cast<uint8_t*>(pMsg) - MessagePool::kHeaderBytes, uBlockSize);
    pRecord->pMessage = reinterpret_cast<Message*>(pRecord->pBuffer.get() + MessagePool::kHeaderBytes);

    const uint32_t uMessageIndex = FreeSlots().back();
    FreeSlots().pop_back();
    std::vector<uint32_t>& dueList = DueList();
    // Stepping past equal times keeps the queuing order: with 100, 200, 200 waiting, a new 200
    // goes last and a new 150 goes right after the 100.
    auto it = dueList.begin();
    while (it != dueList.end() && c_RelayMessageList[*it]->uDue <= uDue) ++it;
    dueList.insert(it, uMessageIndex);
    QELASSERT(c_RelayMessageList[uMessageIndex]==0);
    // Must precede HandleOf. The first message in slot 255 gets generation 1 and so the handle 256
    // + 255 = 511.
    ++c_auGenerations[uMessageIndex];
    c_RelayMessageList[uMessageIndex] = pRecord.release();
    return HandleOf(uMessageIndex);
}

HRESULT XMessageRelayService::Cancel(uint32_t uHandle)
{
    std::vector<uint32_t>& dueList = DueList();
    for (auto it = dueList.begin(); it != dueList.end(); ++it) {
        if (HandleOf(*it) != uHandle) continue;
        const uint32_t uSlot = *it;
        FreeRelayMessage(uSlot);
        FreeSlots().push_back(uSlot);
        dueList.erase(it);
        return S_OK;
    }
    return E_FAIL;
}

uint32_t XMessageRelayService::GetQueuedCount()
{
    return static_cast<uint32_t>(DueList().size());
}

// Deletes the record but leaves the slot number in the due list; the callers update the lists
// themselves.
void XMessageRelayService::FreeRelayMessage(uint32_t uSlot)
{
    XRelayMessageObject* pXRelayMessageObject = c_RelayMessageList[uSlot];
    QELASSERT(pXRelayMessageObject!=0);
    delete pXRelayMessageObject;
    c_RelayMessageList[uSlot] = nullptr;
}

uint32_t XMessageRelayService::Update(uint32_t uTime)
{
    std::vector<uint32_t>& dueList = DueList();
    for (size_t i = 0; i < dueList.size();) {
        const uint32_t uSlot = dueList[i];
        if (!(c_RelayMessageList[uSlot]->uDue < uTime)) {
            ++i;
            continue;
        }
        // The slot is given up completely before the broadcast, so a receiver can already reuse
        // it, while this local pointer keeps the message alive until the broadcast returns.
        std::unique_ptr<XRelayMessageObject> pRecord(c_RelayMessageList[uSlot]);
        c_RelayMessageList[uSlot] = nullptr;
        FreeSlots().push_back(uSlot);
        dueList.erase(dueList.begin() + static_cast<std::ptrdiff_t>(i));
        // Receivers may queue or cancel messages: start the walk again afterwards.
        MessageRegistrationService::Broadcast(pRecord->pMessage);
        i = 0;
    }
    return kUpdateIntervalMs;
}

HRESULT XMessageRelayService::HandleMessage(Message* pMsg)
{
    // For this kind a non-negative base result becomes plain S_OK and a negative one E_FAIL; other
    // kinds pass the base result through unchanged.
    if (pMsg->GetKind() == kMsgTaskBirth) return BaseTask::HandleMessage(pMsg) >= 0 ? S_OK : E_FAIL;
    return BaseTask::HandleMessage(pMsg);
}
