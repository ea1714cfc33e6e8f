#pragma once
// The per-frame message pool: a ring of bytes owned by the task manager from which every engine
// message takes its memory. Nothing is freed; a message stays valid until the ring comes round
// to it again. The fence marks where the current frame began: everything allocated since then
// (this frame's messages and those posted for the start of the next) must fit in the ring
// together, and an allocation that would overwrite any of them is refused with null.
//
// A block is a 32-bit size word (the whole block, header included), four bytes of padding, then
// the message. Blocks and sizes are multiples of 8, so a message with a virtual table sits on an
// 8-byte boundary. The relay service copies a message's whole block from its size word.

#include <cstdint>

class MessagePool
{
public:
    static constexpr uint32_t kHeaderBytes = 8;
    static constexpr uint32_t kAlignment = 8;

    MessagePool() = default;
    ~MessagePool() { Free(); }
    MessagePool(const MessagePool&) = delete;
    MessagePool& operator=(const MessagePool&) = delete;

    // The pool of the task manager; null while there is none.
    static MessagePool* GetInstance() { return c_pInstance; }
    static void SetInstance(MessagePool* pPool) { c_pInstance = pPool; }

    // Allocates the ring: position 0, capacity and fence uBytes.
    void Init(uint32_t uBytes);
    // Frees the ring (shut-down).
    void Free();

    // The message memory of a block for uBytes, or null when the pool has no ring, when the
    // request can never fit, or when the ring is full for this frame (each reported).
    void* Alloc(uint32_t uBytes);
    // The size word in front of a message from this pool.
    static uint32_t GetBlockSize(const void* pMessage);
    // True when base <= p and p - base <= capacity (the end address included).
    bool Contains(const void* p) const;
    // True when pMessage lies in the ring behind a size word whose block ends inside the ring:
    // the test before a block is copied by its size word.
    bool HoldsBlock(const void* pMessage) const;
    // Messages allocated from now on belong to this frame.
    void SetFence()
    {
        m_uFence = m_uBufferPosition;
        m_bWrapped = false;
    }

    uint8_t* GetBufferBase() const { return m_pBufferBase; }
    uint32_t GetPosition() const { return m_uBufferPosition; }
    uint32_t GetCapacity() const { return m_uBufferCapacity; }
    uint32_t GetFence() const { return m_uFence; }

private:
    // The offset for a block of uNeed bytes, or false when this frame's messages leave no room.
    bool FindRoom(uint32_t uNeed, uint32_t* puOffset);

    static inline MessagePool* c_pInstance = nullptr;

    uint8_t* m_pBufferBase = nullptr;
    uint32_t m_uBufferPosition = 0;
    uint32_t m_uBufferCapacity = 0;
    uint32_t m_uFence = 0;
    bool m_bWrapped = false;  // the ring has come round since the fence
};
