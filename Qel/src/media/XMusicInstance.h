#pragma once
// One prepared cue of the music: the audio manager's CreateMusicInstance makes it for a cue of the
// description. Play begins the cue (an instance of the cue's looping event); IsPlaying holds while
// it plays. Stop ends an active cue, lets the cue go and resets the music (every cue's music stops
// at once); a stopped instance, like one whose cue was unknown or one that outlived the manager,
// answers E_FAIL from then on.

#include "media/XAudioLiveList.h"

#include "app/IXMediaManagers.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

inline constexpr GUID CLSID_XMusicInstance = QelMakeGuid("{68E53556-92FB-4545-8FB9-6DFEA0377E31}");

class XAudioEventSystem;
struct XAudioMusicPrompt;

class XMusicInstance : public QelObject<IXMusicInstance, QEL::OnHeap>, public XAudioLiveList<XMusicInstance>
{
    QEL_DECLARE_CLASS()

public:
    XMusicInstance() = default;

    QEL_BEGIN_INTERFACE_MAP(XMusicInstance)
        QEL_INTERFACE_ENTRY(IXMusicInstance)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT Play() override;
    HRESULT Stop() override;
    bool IsPlaying() override;

    // The manager's side; a null prompt for a cue that is not known.
    void Attach(XAudioEventSystem* pSystem, XAudioMusicPrompt* pPrompt);
    // Lets the prompt go; the instance has no prompt from then on.
    void Detach();

protected:
    ~XMusicInstance() override;

private:
    XAudioEventSystem* m_pSystem = nullptr;
    XAudioMusicPrompt* m_pPrompt = nullptr;
};
