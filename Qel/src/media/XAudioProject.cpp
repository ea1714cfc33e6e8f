/*
 * Builds the in-memory tables of groups, events, reverb presets and music cues from a parsed tree,
 * and answers lookups on them. Load parses the text and passes the tree to Read, which walks the
 * top entries and gives each kind to its own reader; a group's reader in turn reads the group's
 * events. Tables refer to each other by vector index, so entries are only appended until Clear
 * drops them all together. An entry that breaks a rule is reported with its line and left out,
 * while reading goes on with the next.
 */
#include "media/XAudioProject.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Token.h"
#include "QelScript/Utils.h"

#include "XBase/QelPtr.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

using QelScript::Datum;

constexpr const char* kAudioCategoryNames[8] = {"SFX",    "AmbientEffect", "Music",    "Speech",
                                                "Custom", "master",        "Frontend", "SampleSpeech"};
constexpr const char kMultiSelectName[] = "MultiSelect";
constexpr uint32_t kMaxAudioReverbs = 256;
constexpr uint32_t kMaxAudioCues = 256;
constexpr uint32_t kMaxReverbProperties = 64;
constexpr float kMaxAudioDistance = 1.0e6f;

// Keys match without regard to case, unlike category names, modes and paths, which are compared
// exactly.
bool IsKey(const Datum* pEntry, const char* pszKey)
{
    return QelStricmp(pEntry->GetName().CStr(), pszKey) == 0;
}

const char* ValueOf(const Datum* pEntry)
{
    return pEntry->GetValue().CStr();
}

bool ReadAudioFloat(const Datum* pEntry, float& fOut)
{
    return XSUCCEEDED(QelScript::Token::ToNumber(ValueOf(pEntry), fOut));
}

bool ReadAudioBool(const Datum* pEntry, bool& bOut)
{
    return XSUCCEEDED(QelScript::Token::ToBool(ValueOf(pEntry), bOut));
}

bool ReadAudioCount(const Datum* pEntry, uint32_t& uOut)
{
    return XSUCCEEDED(QelScript::Token::ToNumber(ValueOf(pEntry), uOut));
}

float ClampAudio(float f, float fMin, float fMax)
{
    return std::min(std::max(f, fMin), fMax);
}

constexpr size_t kMaxVolumePoints = 16;

// "value gain; value gain; ...": values rising, gains 0 to 1.
bool ReadAudioVolumeCurve(const std::string& text, std::vector<std::pair<float, float>>& rCurve)
{
    rCurve.clear();
    // The <= lets the text after the last ';' count as a point, so an empty text or a trailing ';'
    // as in "0 0; 5 1;" fails on an empty point.
    for (size_t uAt = 0; uAt <= text.size();) {
        const size_t uEnd = std::min(text.find(';', uAt), text.size());
        std::istringstream point(text.substr(uAt, uEnd - uAt));
        // The classic locale keeps '.' as the decimal separator whatever the program's global
        // locale is.
        point.imbue(std::locale::classic());
        float fValue = 0.0f, fGain = 0.0f;
        std::string rest;
        // Reading into rest must fail: a third word in a point makes it malformed. Equal
        // neighbouring values pass, which allows a step in the gain. The gain test is written so
        // that NaN fails it too.
        if (!(point >> fValue >> fGain) || (point >> rest) || !std::isfinite(fValue) || !(fGain >= 0.0f && fGain <= 1.0f) ||
            (!rCurve.empty() && fValue < rCurve.back().first) || rCurve.size() == kMaxVolumePoints)
            return false;
        rCurve.emplace_back(fValue, fGain);
        uAt = uEnd + 1;
    }
    return !rCurve.empty();
}

}  // namespace

// Finds the first point at or above the value and blends from the one before it. With "0 0; 5 0;
// 40 1" a value of 22.5 lies 17.5 into the span of 35, so f is 0.5 and the gain 0.5.
float XAudioParameterDesc::VolumeAt(float fValue) const
{
    if (volume.empty()) return 1.0f;
    // The negated test also sends NaN to the first point's gain. Past this line the value is above
    // the first point, so u - 1 is a valid index below.
    if (!(fValue > volume.front().first)) return volume.front().second;
    for (size_t u = 1; u < volume.size(); ++u) {
        if (fValue > volume[u].first) continue;
        const float fSpan = volume[u].first - volume[u - 1].first;
        const float f = fSpan > 0.0f ? (fValue - volume[u - 1].first) / fSpan : 1.0f;
        return volume[u - 1].second + (volume[u].second - volume[u - 1].second) * f;
    }
    return volume.back().second;
}

const char* XAudioProject::GetCategoryName(uint32_t uCategory)
{
    return uCategory < 8 ? kAudioCategoryNames[uCategory] : nullptr;
}

// The result is the name's position in kAudioCategoryNames, and m_bCategories and the events'
// uCategory use the same numbers, so reordering that table changes what they mean.
int32_t XAudioProject::FindCategory(const char* pszName)
{
    if (!pszName) return -1;
    for (uint32_t u = 0; u < 8; ++u)
        if (QelStrcmp(kAudioCategoryNames[u], pszName) == 0) return static_cast<int32_t>(u);
    return -1;
}

// Pointers and references handed out by the lookups and getters are invalid after this.
void XAudioProject::Clear()
{
    *this = XAudioProject();
}

bool XAudioProject::Load(const char* pszFileName)
{
    Clear();
    // The tree lives only while the description is read. A file that does not open or parse has
    // been reported by the tree's reader.
    Datum::AddPoolRef();
    bool bRead = false;
    // The tree's pointer is scoped to this statement, so the tree is let go before the pool
    // reference is released below.
    if (const QelPtr<Datum> pRoot = Datum::Load(pszFileName)) bRead = Read(pRoot, pszFileName);
    Datum::ReleasePoolRef();
    return bRead;
}

bool XAudioProject::Read(const Datum* pRoot, const char* pszSource)
{
    Clear();
    // Set after Clear, which would wipe it, and before the first Report, which prints it.
    m_source = pszSource ? pszSource : "";
    // A nameless root is refused because IsEmpty goes by the name: a project that was read
    // successfully never counts as empty.
    if (!pRoot || pRoot->GetName().IsEmpty()) {
        Report(pRoot, "the description has no project entry");
        return false;
    }
    m_name = pRoot->GetName().GetString();

    std::vector<const Datum*> cues;
    // Groups are read as they are met, so a Category has to stand above the groups whose events
    // use it; only cues wait for the end.
    for (uint32_t u = 0; u < pRoot->GetCount(); ++u) {
        const Datum* pEntry = pRoot->GetAt(u);
        if (IsKey(pEntry, "Category")) {
            const int32_t nCategory = FindCategory(ValueOf(pEntry));
            if (nCategory < 0)
                Report(pEntry, std::string("'") + ValueOf(pEntry) + "' is no sound category");
            else
                m_bCategories[nCategory] = true;
        } else if (IsKey(pEntry, "Group")) {
            ReadGroup(pEntry);
        } else if (IsKey(pEntry, "Reverb")) {
            ReadReverb(pEntry);
        } else if (IsKey(pEntry, "Cue")) {
            cues.push_back(pEntry);
        } else {
            Report(pEntry, std::string("unknown entry '") + pEntry->GetName().CStr() + "'");
        }
    }
    // Cues name events, which may come later in the text.
    for (const Datum* pCue : cues) ReadCue(pCue);
    // True means the project entry was there, even if some of the entries inside it were reported
    // and skipped.
    return true;
}

void XAudioProject::ReadGroup(const Datum* pGroup)
{
    XAudioGroupDesc group;
    // Events are held back until the group is accepted, because ReadEvent looks up the group's
    // path in m_groups and the Path entry may follow the events. If the group is refused, its
    // events are not read at all.
    std::vector<const Datum*> events;
    for (uint32_t u = 0; u < pGroup->GetCount(); ++u) {
        const Datum* pEntry = pGroup->GetAt(u);
        if (IsKey(pEntry, "Path"))
            group.path = ValueOf(pEntry);
        else if (IsKey(pEntry, "LipSync")) {
            if (!ReadAudioBool(pEntry, group.bLipSync)) Report(pEntry, "LipSync is no truth value");
        } else if (IsKey(pEntry, "Event"))
            events.push_back(pEntry);
        else
            Report(pEntry, std::string("unknown group entry '") + pEntry->GetName().CStr() + "'");
    }
    if (group.path.IsEmpty() || group.path.GetLength() > kMaxNameLength) {
        Report(pGroup, "a group needs a path of 1 to 255 characters");
        return;
    }
    if (m_groupIndex.count(group.path.CStr())) {
        Report(pGroup, std::string("the group '") + group.path.CStr() + "' is declared twice");
        return;
    }
    if (m_groups.size() >= kMaxGroups) {
        Report(pGroup, "more than 1024 groups");
        return;
    }
    const uint32_t uGroup = static_cast<uint32_t>(m_groups.size());
    // The path is copied into the index before the move below takes it out of group.
    m_groupIndex[group.path.CStr()] = uGroup;
    m_groups.push_back(std::move(group));
    for (const Datum* pEvent : events) ReadEvent(pEvent, uGroup);
}

// Collects the entries in whatever order they come, then checks what depends on several of them,
// and stores the event only when all refusals are behind it. The group at uGroup must already be
// in m_groups.
void XAudioProject::ReadEvent(const Datum* pEvent, uint32_t uGroup)
{
    XAudioEventDesc event;
    event.uGroup = uGroup;
    bool bCategory = false;
    bool bEndlessGiven = false;
    for (uint32_t u = 0; u < pEvent->GetCount(); ++u) {
        const Datum* pEntry = pEvent->GetAt(u);
        float fValue = 0.0f;
        if (IsKey(pEntry, "Path")) {
            event.path = ValueOf(pEntry);
        } else if (IsKey(pEntry, "Category")) {
            const int32_t nCategory = FindCategory(ValueOf(pEntry));
            // The name must be known and also declared by this project. With several Category
            // entries the last one decides.
            bCategory = nCategory >= 0 && m_bCategories[nCategory];
            if (bCategory) event.uCategory = static_cast<uint32_t>(nCategory);
        } else if (IsKey(pEntry, "Mode")) {
            if (QelStrcmp(ValueOf(pEntry), "3D") == 0)
                event.b3D = true;
            else if (QelStrcmp(ValueOf(pEntry), "2D") == 0)
                event.b3D = false;
            else
                Report(pEntry, "Mode is \"2D\" or \"3D\"");
        } else if (IsKey(pEntry, "Loop")) {
            if (!ReadAudioBool(pEntry, event.bLoop)) Report(pEntry, "Loop is no truth value");
        } else if (IsKey(pEntry, "Endless")) {
            // An unreadable value counts as not given, so the event falls back to its Loop setting
            // below.
            bEndlessGiven = ReadAudioBool(pEntry, event.bEndless);
            if (!bEndlessGiven) Report(pEntry, "Endless is no truth value");
        } else if (IsKey(pEntry, "FadeOut")) {
            if (ReadAudioFloat(pEntry, fValue))
                event.uFadeOutMs = static_cast<uint32_t>(ClampAudio(fValue, 0.0f, kMaxFadeOutMs));
        } else if (IsKey(pEntry, "Volume")) {
            if (ReadAudioFloat(pEntry, fValue)) event.fVolume = ClampAudio(fValue, 0.0f, 1.0f);
        } else if (IsKey(pEntry, "Pitch")) {
            if (ReadAudioFloat(pEntry, fValue)) event.fPitch = ClampAudio(fValue, kMinPitch, kMaxPitch);
        } else if (IsKey(pEntry, "MinDistance")) {
            if (ReadAudioFloat(pEntry, fValue)) event.fMinDistance = ClampAudio(fValue, 0.001f, kMaxAudioDistance);
        } else if (IsKey(pEntry, "MaxDistance")) {
            if (ReadAudioFloat(pEntry, fValue)) event.fMaxDistance = ClampAudio(fValue, 0.001f, kMaxAudioDistance);
        } else if (IsKey(pEntry, "KeyOff")) {
            // The lower bound of 1 keeps a given sustain point apart from -1, which stands for
            // none.
            if (ReadAudioFloat(pEntry, fValue)) event.nKeyOffMs = static_cast<int32_t>(ClampAudio(fValue, 1.0f, 3.6e6f));
        } else if (IsKey(pEntry, "Sound")) {
            if (event.sounds.size() >= kMaxVariations)
                Report(pEntry, "more than 256 sounds");
            else if (pEntry->GetValue().IsEmpty() || pEntry->GetValue().GetLength() > kMaxNameLength)
                Report(pEntry, "a sound needs a file name of 1 to 255 characters");
            else
                event.sounds.push_back(pEntry->GetValue().GetString());
        } else if (IsKey(pEntry, "Parameter")) {
            XAudioParameterDesc parameter;
            const char* pszName = nullptr;
            bool bRead = XSUCCEEDED(QelScript::AsText("?Name", pEntry, pszName));
            const Datum* pMin = pEntry->FindPath("Min");
            const Datum* pMax = pEntry->FindPath("Max");
            bRead = bRead && pMin && pMax && ReadAudioFloat(pMin, parameter.fMin) && ReadAudioFloat(pMax, parameter.fMax);
            const Datum* pVolume = pEntry->FindPath("Volume");
            // bRead is tested first because pszName may still be null when the name was not read.
            // Min equal to Max is accepted.
            if (!bRead || parameter.fMin > parameter.fMax || QelStrlen(pszName) > kMaxNameLength) {
                Report(pEntry, "a parameter needs a Name, and a Min not above its Max");
            } else if (pVolume && !ReadAudioVolumeCurve(pVolume->GetValue().CStr(), parameter.volume)) {
                Report(pVolume, "a parameter's Volume is 1 to 16 points \"value gain\" separated by ';', values rising, gains 0 to 1");
            } else if (event.parameters.size() >= kMaxParameters) {
                Report(pEntry, "more than 16 parameters");
            } else {
                parameter.name = pszName;
                // The parameter is appended just below, so the current size is its index. Only the
                // first MultiSelect is remembered.
                if (QelStrcmp(pszName, kMultiSelectName) == 0 && event.nMultiSelect < 0)
                    event.nMultiSelect = static_cast<int32_t>(event.parameters.size());
                event.parameters.push_back(std::move(parameter));
            }
        } else {
            Report(pEntry, std::string("unknown event entry '") + pEntry->GetName().CStr() + "'");
        }
    }
    // Settled after the loop because Loop may come after Endless. Loop = 1 alone makes the event
    // endless; Loop = 1 with Endless = 0 does not.
    if (!bEndlessGiven) event.bEndless = event.bLoop;
    // Keeps the range from being inverted: MinDistance = 3000 with the default maximum of 2000
    // gives 3000 for both.
    event.fMaxDistance = std::max(event.fMaxDistance, event.fMinDistance);

    const XString& group = m_groups[uGroup].path;
    const std::string path = event.path.CStr();
    // The length test comes first and keeps the index of the '/' in range, with at least one
    // character after it. For the group "Fracas/Weapons" (14 characters),
    // "Fracas/Weapons/Explosion" has its '/' at index 14, while "Fracas/WeaponsHeavy/Shot" has 'H'
    // there and is refused.
    if (path.size() <= group.GetLength() + 1 || path.size() > kMaxNameLength ||
        path.compare(0, group.GetLength(), group.CStr()) != 0 || path[group.GetLength()] != '/') {
        Report(pEvent, "an event's path lies under its group's ('" + std::string(group.CStr()) + "/...')");
        return;
    }
    if (!bCategory) {
        Report(pEvent, "the event '" + path + "' names no category of the project");
        return;
    }
    if (m_eventIndex.count(path)) {
        Report(pEvent, "the event '" + path + "' is declared twice");
        return;
    }
    if (m_events.size() >= kMaxEvents) {
        Report(pEvent, "more than 16384 events");
        return;
    }
    if (event.nMultiSelect >= 0) {
        const XAudioParameterDesc& select = event.parameters[event.nMultiSelect];
        // Checked here since sounds may follow the parameter: three sounds need Min 0 and Max 3. A
        // mismatch is reported but the event stays. Exact comparison works because counts up to
        // 256 have exact float values.
        if (select.fMin != 0.0f || select.fMax != static_cast<float>(event.sounds.size()))
            Report(pEvent, "the MultiSelect of '" + path + "' runs from 0 to its " + std::to_string(event.sounds.size()) +
                               " sounds, one a variation");
    }
    // The one index goes into the path map and the group's list and must equal the event's
    // position in m_events, so it is taken before the append.
    const uint32_t uEvent = static_cast<uint32_t>(m_events.size());
    m_eventIndex[path] = uEvent;
    m_groups[uGroup].events.push_back(uEvent);
    m_events.push_back(std::move(event));
}

void XAudioProject::ReadReverb(const Datum* pReverb)
{
    XAudioReverbPreset preset;
    for (uint32_t u = 0; u < pReverb->GetCount(); ++u) {
        const Datum* pEntry = pReverb->GetAt(u);
        float fValue = 0.0f;
        if (IsKey(pEntry, "Name")) {
            preset.name = ValueOf(pEntry);
        } else if (IsKey(pEntry, "Environment")) {
            if (XFAILED(QelScript::Token::ToNumber(ValueOf(pEntry), preset.nEnvironment)))
                Report(pEntry, "Environment is a whole number");
        } else if (pEntry->GetCount() == 0 && ReadAudioFloat(pEntry, fValue)) {
            // Whatever is neither Name nor Environment lands here if it is a number without
            // children; the names are not checked against a list.
            if (preset.properties.size() < kMaxReverbProperties)
                preset.properties.push_back({pEntry->GetName().GetString(), fValue});
            else
                Report(pEntry, "more than 64 reverb values");
        } else {
            Report(pEntry, std::string("the reverb value '") + pEntry->GetName().CStr() + "' is no number");
        }
    }
    // FindReverb sees only presets already stored, so of two with the same name the first stays.
    if (preset.name.IsEmpty() || preset.name.GetLength() > kMaxNameLength || FindReverb(preset.name.CStr())) {
        Report(pReverb, "a reverb preset needs a name of its own");
        return;
    }
    if (m_reverbs.size() >= kMaxAudioReverbs) {
        Report(pReverb, "more than 256 reverb presets");
        return;
    }
    m_reverbs.push_back(std::move(preset));
}

// Runs after all groups, so an event missing here is not declared anywhere in the text or was
// refused. The cue keeps the event's index rather than its path.
void XAudioProject::ReadCue(const Datum* pCue)
{
    XAudioMusicCue cue;
    const Datum* pId = pCue->FindPath("Id");
    const char* pszEvent = nullptr;
    const bool bEvent = XSUCCEEDED(QelScript::AsText("?Event", pCue, pszEvent));
    if (!pId || !ReadAudioCount(pId, cue.uId) || !bEvent) {
        Report(pCue, "a cue needs an Id and an Event");
        return;
    }
    const int32_t nEvent = FindEvent(pszEvent);
    if (nEvent < 0) {
        Report(pCue, std::string("the cue's event '") + pszEvent + "' is not declared");
        return;
    }
    // The Id must be new because FindCue returns the first match, which would hide a second cue.
    if (FindCue(cue.uId) || m_cues.size() >= kMaxAudioCues) {
        Report(pCue, "a cue needs an Id of its own (256 cues at most)");
        return;
    }
    cue.uEvent = static_cast<uint32_t>(nEvent);
    m_cues.push_back(cue);
}

void XAudioProject::Report(const Datum* pAt, const std::string& reason) const
{
    QelScript::ReportFailure("XAudioProject::Read : *** FAILURE ***\n\t...%s(%u): %s\n", m_source.c_str(),
                             pAt ? pAt->GetLine() : 0u, reason.c_str());
}

// A null path is looked up as "", which finds nothing because ReadGroup refuses empty paths.
int32_t XAudioProject::FindGroup(const char* pszPath) const
{
    const auto it = m_groupIndex.find(pszPath ? pszPath : "");
    return it == m_groupIndex.end() ? -1 : static_cast<int32_t>(it->second);
}

int32_t XAudioProject::FindEvent(const char* pszPath) const
{
    const auto it = m_eventIndex.find(pszPath ? pszPath : "");
    return it == m_eventIndex.end() ? -1 : static_cast<int32_t>(it->second);
}

// The pointer leads into m_reverbs and holds only until the project is cleared or read again.
const XAudioReverbPreset* XAudioProject::FindReverb(const char* pszName) const
{
    for (const XAudioReverbPreset& preset : m_reverbs)
        if (QelStrcmp(preset.name.CStr(), pszName ? pszName : "") == 0) return &preset;
    return nullptr;
}

const XAudioMusicCue* XAudioProject::FindCue(uint32_t uId) const
{
    for (const XAudioMusicCue& cue : m_cues)
        if (cue.uId == uId) return &cue;
    return nullptr;
}
