#pragma once
// Small doubles shared by the container and pointer tests.

#include "XBase/QEL.h"
#include "XBase/QelObject.h"

#include <vector>

namespace QelTest {

// An element that logs its id when destroyed, while a TrackedLog is in scope.
// Default-constructed elements have id -1.
struct Tracked
{
    int id = -1;

    Tracked() = default;
    explicit Tracked(int i) : id(i) {}
    Tracked(const Tracked&) = default;
    Tracked& operator=(const Tracked&) = default;
    ~Tracked()
    {
        if (Log()) Log()->push_back(id);
    }

    static std::vector<int>*& Log()
    {
        static std::vector<int>* log = nullptr;
        return log;
    }
};

struct TrackedLog
{
    TrackedLog() { Tracked::Log() = &destroyed; }
    ~TrackedLog() { Tracked::Log() = nullptr; }
    TrackedLog(const TrackedLog&) = delete;
    TrackedLog& operator=(const TrackedLog&) = delete;

    std::vector<int> destroyed;
};

// An engine object that stays alive at count 0 and logs its id at every Release.
class CountedObject : public QelObject<IXUnknown, QEL::OnHeapNoDestroy>
{
public:
    explicit CountedObject(int id = 0, std::vector<int>* releases = nullptr) : m_id(id), m_releases(releases) {}

    QEL_BEGIN_INTERFACE_MAP(CountedObject)
        QEL_INTERFACE_ENTRY(IXUnknown)
    QEL_END_INTERFACE_MAP()

    uint32_t Release() override
    {
        if (m_releases) m_releases->push_back(m_id);
        return QelObject::Release();
    }
    QelClass* GetClass() override { return nullptr; }
    uint16_t Count() const { return m_nRefCnt.load(); }

private:
    int m_id;
    std::vector<int>* m_releases;
};

}  // namespace QelTest
