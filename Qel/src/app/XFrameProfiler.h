#pragma once
// The frame profiler: named, nested time brackets and instant markers for one frame at a time,
// in performance-counter ticks. The frame-capture link (XFrameCapture) sends each frame's record to
// a developer tool; recording happens only while nothing holds it disabled, and the application
// makes its profiler with recording disabled once, so that only a running capture records.
//
// One profiler per process (GetInstance). Names are never copied: they must outlive the frame,
// which string literals do. Main thread only.
//
// Profile scopes (XProfileScope) are static named records that take a number from one
// process-wide counter the first time they are asked for it.

#include <array>
#include <cstdint>
#include <vector>

class XFrameProfiler
{
public:
    // Brackets nest at most this deep; deeper ones are not recorded.
    static constexpr uint32_t kMaxDepth = 256;
    // One marker a frame: the marker array does not grow.
    static constexpr uint32_t kMarkerCapacity = 1;

    struct Bracket
    {
        uint64_t m_uStart;
        uint64_t m_uEnd;  // 0 while the bracket is open
        uint32_t m_uDepth;  // brackets open when this one was opened
        const char* m_pszName;
    };

    struct Marker
    {
        uint64_t m_uTime;
        const char* m_pszName;
    };

    // Reads the tick counter; tests hand in a clock of their own.
    using CounterFn = uint64_t (*)();

    explicit XFrameProfiler(CounterFn pfnCounter = &ReadPerformanceCounter);
    ~XFrameProfiler();
    XFrameProfiler(const XFrameProfiler&) = delete;
    XFrameProfiler& operator=(const XFrameProfiler&) = delete;

    static XFrameProfiler* GetInstance() { return c_pTheInstance; }

    // Starts a new frame's record: no brackets, no markers, nothing open.
    void BeginFrame();
    void EndFrame();

    void OpenBracket(const char* pszName);
    // Closes the innermost open bracket, which should carry the same name.
    void CloseBracket(const char* pszName);
    void AddMarker(const char* pszName);

    // false disables recording once more; true takes one disable back. Answers whether recording
    // is now enabled.
    bool EnableProfiling(bool bEnable);
    bool IsProfilingEnabled() const { return m_uProfilingDisabledCount == 0; }

    uint64_t GetFrameStart() const { return m_uFrameStart; }
    uint64_t GetFrameEnd() const { return m_uFrameEnd; }
    uint32_t GetDepth() const { return m_uDepth; }
    uint32_t GetBracketCount() const { return static_cast<uint32_t>(m_Brackets.size()); }
    const Bracket& GetBracket(uint32_t uIndex) const { return m_Brackets[uIndex]; }
    uint32_t GetMarkerCount() const { return m_uMarkerCount; }
    const Marker& GetMarker(uint32_t uIndex) const { return m_Markers[uIndex]; }

    static uint64_t ReadPerformanceCounter();

private:
    static XFrameProfiler* c_pTheInstance;

    CounterFn m_pfnCounter;
    uint64_t m_uFrameStart = 0;
    uint64_t m_uFrameEnd = 0;
    std::vector<Bracket> m_Brackets;  // capacity starts at 1 and doubles when full
    std::array<Marker, kMarkerCapacity> m_Markers{};
    uint32_t m_uMarkerCount = 0;
    std::array<uint32_t, kMaxDepth> m_OpenBrackets{};
    uint32_t m_uDepth = 0;
    uint32_t m_uProfilingDisabledCount = 0;
};

class XProfileScope
{
public:
    explicit constexpr XProfileScope(const char* pszName) : m_pszName(pszName) {}

    const char* GetName() const { return m_pszName; }
    // The scope's number, taken from the process-wide counter on the first call.
    uint32_t GetNumber();

private:
    static constexpr uint32_t kUnnumbered = 0xFFFFFFFF;

    const char* m_pszName;
    uint32_t m_uNumber = kUnnumbered;
};
