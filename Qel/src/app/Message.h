#pragma once
// Engine messages: small records that the task manager hands to a task's message handler, at
// once or at the start of the next frame. Every message takes its memory from the message pool
// (MessagePool.h) through its class's allocation operator and is never deleted; when the pool
// has no room the allocation gives null and the new-expression gives null without constructing,
// so a sender tests the message before it sends it.

#include <cstddef>
#include <cstdint>

// Kinds of the task manager's messages.
inline constexpr uint16_t kMsgTaskBirth = 64;
inline constexpr uint16_t kMsgTaskCheck = 65;
inline constexpr uint16_t kMsgTaskDeath = 66;
// Kinds with this bit set are registered by name (MessageRegistrationService); the low 15 bits
// are the name's slot.
inline constexpr uint16_t kMsgBaseUser = 0x8000;

class Message
{
public:
    explicit Message(uint16_t uKind) : m_uKind(uKind) {}
    virtual ~Message() = default;
    // No message of the engine keeps its kind from the registration service.
    virtual bool IsPrivate() const { return false; }

    uint16_t GetKind() const { return m_uKind; }

    // Pool memory, or null when the pool cannot give it.
    static void* operator new(size_t uBytes) noexcept;
    // Pooled messages are never freed one by one; the ring reuses their bytes.
    static void operator delete(void*) noexcept {}

private:
    uint16_t m_uKind;
};

// Tells a task its id as it enters the task manager.
class TaskBirthMessage : public Message
{
public:
    explicit TaskBirthMessage(uint32_t uTaskId) : Message(kMsgTaskBirth), m_uTaskId(uTaskId) {}
    uint32_t GetTaskID() const { return m_uTaskId; }

private:
    uint32_t m_uTaskId;
};

// Asks a task to confirm that it holds the id the sender expects.
class TaskCheckMessage : public Message
{
public:
    explicit TaskCheckMessage(uint32_t uTaskId) : Message(kMsgTaskCheck), m_uTaskId(uTaskId) {}
    uint32_t GetTaskID() const { return m_uTaskId; }
    bool IsChecked() const { return m_bChecked; }
    void SetChecked() { m_bChecked = true; }

private:
    uint32_t m_uTaskId;
    bool m_bChecked = false;
};

// Tells a task that it has left the task manager.
class TaskDeathMessage : public Message
{
public:
    TaskDeathMessage() : Message(kMsgTaskDeath) {}
};
