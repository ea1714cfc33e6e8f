#pragma once
// The list of every live object of an audio class, oldest first: the audio manager walks it to
// reach every sound instance (stop, pause, resume all) and every instance of the sound and music
// classes when it shuts down. An object joins when it is made and leaves when it goes. Main thread.
//
//     class XSoundInstance : public QelObject<...>, public XAudioLiveList<XSoundInstance> { ... };

#include <cstdint>

template <class T>
class XAudioLiveList
{
public:
    static T* GetOldest() { return Live(c_pFirst); }
    T* GetNewer() const { return Live(m_pNextLive); }
    static uint32_t GetListedCount() { return c_uCount; }

protected:
    XAudioLiveList()
    {
        m_pPreviousLive = c_pLast;
        (c_pLast ? c_pLast->m_pNextLive : c_pFirst) = this;
        c_pLast = this;
        ++c_uCount;
    }
    ~XAudioLiveList()
    {
        (m_pPreviousLive ? m_pPreviousLive->m_pNextLive : c_pFirst) = m_pNextLive;
        (m_pNextLive ? m_pNextLive->m_pPreviousLive : c_pLast) = m_pPreviousLive;
        --c_uCount;
    }
    XAudioLiveList(const XAudioLiveList&) = delete;
    XAudioLiveList& operator=(const XAudioLiveList&) = delete;

private:
    // The objects are whole whenever the list is walked.
    static T* Live(XAudioLiveList* pNode) { return static_cast<T*>(pNode); }

    XAudioLiveList* m_pNextLive = nullptr;
    XAudioLiveList* m_pPreviousLive = nullptr;

    static inline XAudioLiveList* c_pFirst = nullptr;
    static inline XAudioLiveList* c_pLast = nullptr;
    static inline uint32_t c_uCount = 0;
};
