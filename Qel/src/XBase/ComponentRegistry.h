#pragma once
// The engine's component registry: static entries that libraries add to a pending list before the
// engine starts (scene actions' method tables, the OpenGL draw action's bindings), filed into 13
// tables by kind when the engine starts, and read back by kind or by class. Main thread only.

#include "XBase/QelTypes.h"

#include <cstdint>

struct QelComponentEntry;

// Called once for its entry when the registry is finished.
using QelComponentHook = void (*)(QelComponentEntry* pEntry);

struct QelComponentEntry
{
    QelComponentEntry* m_pNext;  // pending-list link; null until the entry is added
    uint32_t m_uKind;            // the table, 0 to 12
    uint32_t m_uReserved;
    const GUID* m_pClassId;  // null when the entry names no class
    const char* m_pszName;   // "XTreeCullAction_Methods"
    QelComponentHook m_pfnHook;
};

class ComponentRegistry
{
public:
    static constexpr uint32_t kKindCount = 13;
    // The scene actions' method tables.
    static constexpr uint32_t kKind_Methods = 5;

    // Walks over the entries of one table, in table order.
    class KindCursor
    {
    public:
        bool IsDone() const { return m_uPosition >= m_uEnd; }
        QelComponentEntry* Get() const;
        void Next() { ++m_uPosition; }

    private:
        friend class ComponentRegistry;
        KindCursor(uint32_t uEnd, uint32_t uKind) : m_uPosition(0), m_uEnd(uEnd), m_uKind(uKind) {}

        uint32_t m_uPosition;
        uint32_t m_uEnd;
        uint32_t m_uKind;
    };

    // Walks over the method-table entries of one class, in table order.
    class ClassMatchCursor
    {
    public:
        bool IsDone() const { return m_uPosition >= m_uEnd; }
        QelComponentEntry* Get() const;
        void Next();

    private:
        friend class ComponentRegistry;
        ClassMatchCursor(uint32_t uEnd, const GUID* pClassId);
        void SkipToMatch();

        uint32_t m_uPosition;
        uint32_t m_uEnd;
        const GUID* m_pClassId;
        uint32_t m_uKind;
    };

    // Puts a chain of entries (pEntry and whatever its link already holds) at the front of the
    // pending list, so the latest registration comes first. An entry already pending is left alone.
    static void AddPending(QelComponentEntry* pEntry);
    static QelComponentEntry* GetFirstPending();

    // Files every pending entry, in list order, at the end of its kind's table and calls its hook;
    // then empties the pending list. An entry of an unknown kind is reported and left out.
    static void Finish();
    // Empties the tables and frees them.
    static void Clear();

    static uint32_t GetCount(uint32_t uKind);
    static KindCursor BeginKind(uint32_t uKind);
    static ClassMatchCursor BeginClassMatch(const GUID* pClassId);
};
