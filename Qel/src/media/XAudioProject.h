#pragma once
// The event description: what the audio manager knows of the game's sounds. It is a
// configuration-tree text ("audio:/PC/Fracas.fev") with one wrapping entry named after the project:
//
//     Fracas
//     {
//         Category = "SFX";                     // the categories the project has, by name
//         Reverb { Name = "OpenAir"; Environment = 0; Room = -1000; }
//         Group
//         {
//             Path = "Fracas/Weapons";
//             LipSync = 1;                      // the group has a lip-sync table
//             Event
//             {
//                 Path = "Fracas/Weapons/Explosion";
//                 Category = "SFX";
//                 Mode = "3D";                  // "2D" (the default) or "3D"
//                 Loop = 0;                     // plays until stopped
//                 Endless = 0;                  // its length is endless (default: as Loop)
//                 FadeOut = 200;                // ms of fade when stopped
//                 Volume = 1.0;  Pitch = 1.0;
//                 MinDistance = 150;  MaxDistance = 2000;
//                 KeyOff = 120;                 // ms into the sound where it sustains until keyed off
//                 Sound = "Weapons/Explosion1.wav";   // one per variation, under the media path
//                 Parameter { Name = "MultiSelect"; Min = 0; Max = 1; }
//                 Parameter { Name = "Velocity"; Min = 0; Max = 100; Volume = "0 0; 5 0; 40 1"; }
//             }
//         }
//         Cue { Id = 1; Event = "Fracas/Music/Frontend"; }
//     }
//
// An event's path lies under its group's path. The parameter "MultiSelect" chooses the variation
// that plays; a parameter's Volume scales the event's volume by its value (a knock that is
// silent at a crawl and full at speed): up to 16 points "value gain" separated by ';', values
// rising, gains 0 to 1. Outside data: an unknown key, a malformed or duplicate entry is reported and skipped;
// volumes are clamped to 0-1, pitch to 1/16-16, fades and distances to sane ranges; counts are
// bounded. Once read, only an event's volume and pitch change.

#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace QelScript {
class Datum;
}

struct XAudioParameterDesc
{
    XString name;
    float fMin = 0.0f;
    float fMax = 1.0f;
    // The event's volume over the parameter's value: points (value, gain) in rising value, straight
    // between them and held beyond; none leaves the volume alone.
    std::vector<std::pair<float, float>> volume;

    float VolumeAt(float fValue) const;
};

struct XAudioEventDesc
{
    XString path;
    uint32_t uGroup = 0;
    uint32_t uCategory = 0;
    bool b3D = false;
    bool bLoop = false;
    bool bEndless = false;
    uint32_t uFadeOutMs = 0;
    float fVolume = 1.0f;
    float fPitch = 1.0f;
    float fMinDistance = 150.0f;
    float fMaxDistance = 2000.0f;
    // The sustain point in ms, -1 for none.
    int32_t nKeyOffMs = -1;
    std::vector<XString> sounds;
    std::vector<XAudioParameterDesc> parameters;
    // The index of the "MultiSelect" parameter, -1 for none.
    int32_t nMultiSelect = -1;
};

struct XAudioGroupDesc
{
    XString path;
    bool bLipSync = false;
    std::vector<uint32_t> events;
};

struct XAudioReverbPreset
{
    XString name;
    // -1 switches reverb off.
    int32_t nEnvironment = -1;
    // The preset's other values, as written, in order.
    std::vector<std::pair<XString, float>> properties;
};

struct XAudioMusicCue
{
    uint32_t uId = 0;
    uint32_t uEvent = 0;
};

class XAudioProject
{
public:
    static constexpr uint32_t kMaxGroups = 1024;
    static constexpr uint32_t kMaxEvents = 16384;
    static constexpr uint32_t kMaxVariations = 256;
    static constexpr uint32_t kMaxParameters = 16;
    static constexpr uint32_t kMaxNameLength = 255;
    static constexpr uint32_t kMaxFadeOutMs = 60000;
    static constexpr float kMinPitch = 1.0f / 16.0f;
    static constexpr float kMaxPitch = 16.0f;

    // The category of each index (AudioCategory), and the index of a name (-1 for none).
    static const char* GetCategoryName(uint32_t uCategory);
    static int32_t FindCategory(const char* pszName);

    // Reads the description from the tree; every problem is reported under the source name.
    // False, leaving the project empty, for a null tree.
    bool Read(const QelScript::Datum* pRoot, const char* pszSource);
    // Opens and reads the file through the default storage. False (reported once, the project
    // empty) when it does not open or does not parse.
    bool Load(const char* pszFileName);
    void Clear();

    bool IsEmpty() const { return m_name.IsEmpty(); }
    const XString& GetName() const { return m_name; }
    bool HasCategory(uint32_t uCategory) const { return uCategory < 8 && m_bCategories[uCategory]; }

    // -1 when there is none of that name (byte-wise).
    int32_t FindGroup(const char* pszPath) const;
    int32_t FindEvent(const char* pszPath) const;
    const XAudioReverbPreset* FindReverb(const char* pszName) const;
    const XAudioMusicCue* FindCue(uint32_t uId) const;

    const std::vector<XAudioGroupDesc>& GetGroups() const { return m_groups; }
    const std::vector<XAudioEventDesc>& GetEvents() const { return m_events; }
    // An event's volume and pitch may be changed for all its instances; nothing else changes.
    XAudioEventDesc& EditEvent(uint32_t uEvent) { return m_events[uEvent]; }
    const std::vector<XAudioReverbPreset>& GetReverbs() const { return m_reverbs; }
    const std::vector<XAudioMusicCue>& GetCues() const { return m_cues; }

private:
    void ReadGroup(const QelScript::Datum* pGroup);
    void ReadEvent(const QelScript::Datum* pEvent, uint32_t uGroup);
    void ReadReverb(const QelScript::Datum* pReverb);
    void ReadCue(const QelScript::Datum* pCue);
    void Report(const QelScript::Datum* pAt, const std::string& reason) const;

    XString m_name;
    std::string m_source;
    bool m_bCategories[8] = {};
    std::vector<XAudioGroupDesc> m_groups;
    std::vector<XAudioEventDesc> m_events;
    std::vector<XAudioReverbPreset> m_reverbs;
    std::vector<XAudioMusicCue> m_cues;
    std::map<std::string, uint32_t> m_groupIndex;
    std::map<std::string, uint32_t> m_eventIndex;
};
