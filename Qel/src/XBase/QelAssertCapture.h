/*
 * Installs its own sink and break hook when constructed, stores what they receive, and puts the
 * previous pair back when destroyed. The callbacks are plain function pointers with no context
 * argument, so they find the live capture through a shared static pointer. One mutex guards that
 * pointer, the entries and the break count.
 */
#pragma once
// Collects check reports and break-hook calls while it lives, in place of the default sink.
// Meant for tests: one capture at a time, reports from any thread.

#include "XBase/QelAssert.h"

#include <mutex>
#include <string>
#include <vector>

class QelAssertCapture
{
public:
    struct Entry
    {
        // Owned copies, since the report's text and file name die when the reporter returns.
        std::string text;
        std::string condition;
        std::string file;
    };

    QelAssertCapture()
    {
        std::lock_guard lock(Mutex());
        // Set before the sink is installed, so the first report already finds its capture.
        Current() = this;
        m_oldSink = QelSetAssertSink(&Record);
        m_oldHook = QelSetBreakHook(&CountBreak);
    }

    ~QelAssertCapture()
    {
        std::lock_guard lock(Mutex());
        QelSetAssertSink(m_oldSink);
        QelSetBreakHook(m_oldHook);
        // A callback still waiting for the mutex then finds null and drops its report instead of
        // touching a destroyed capture.
        Current() = nullptr;
    }

    QelAssertCapture(const QelAssertCapture&) = delete;
    QelAssertCapture& operator=(const QelAssertCapture&) = delete;

    // Returns a copy, so the caller can walk it while other threads add reports.
    std::vector<Entry> Entries() const
    {
        std::lock_guard lock(Mutex());
        return m_entries;
    }

    size_t Count() const
    {
        std::lock_guard lock(Mutex());
        return m_entries.size();
    }

    int Breaks() const
    {
        std::lock_guard lock(Mutex());
        return m_breaks;
    }

    // True when some report names exactly this condition.
    bool Saw(const std::string& condition) const
    {
        std::lock_guard lock(Mutex());
        for (const Entry& e : m_entries)
            if (e.condition == condition) return true;
        return false;
    }

    void Clear()
    {
        std::lock_guard lock(Mutex());
        m_entries.clear();
        m_breaks = 0;
    }

private:
    static std::recursive_mutex& Mutex()
    {
        static std::recursive_mutex mutex;
        return mutex;
    }

    static QelAssertCapture*& Current()
    {
        static QelAssertCapture* current = nullptr;
        return current;
    }

    static void Record(const QelAssertReport& report)
    {
        std::lock_guard lock(Mutex());
        if (QelAssertCapture* c = Current())
            c->m_entries.push_back({report.text, report.condition ? report.condition : "", report.file});
    }

    static void CountBreak()
    {
        std::lock_guard lock(Mutex());
        if (QelAssertCapture* c = Current()) ++c->m_breaks;
    }

    QelAssertSink m_oldSink;
    QelBreakHook m_oldHook;
    std::vector<Entry> m_entries;
    int m_breaks = 0;
};
