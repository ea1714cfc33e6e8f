// The HUD's script hooks: commentary, subtitles and speech bubbles. Scripts may come from user
// content, so every value is checked before it reaches an element: sides and widths here, bubble
// ids by the speech-bubble element.

#include "Grubs/Hud/HudMan.h"

#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Game/GameScriptHooks.h"

#include "QelScript/Stack.h"
#include "QelScript/Text.h"
#include "QelScript/Value.h"
#include "XBase/StandardWrappers.h"

#include <cmath>
#include <iterator>

namespace {

// The thunks' name tables hash these same spellings, so a key renamed here has to be renamed there
// as well.
const uint32_t c_uHudX = QelScript::HashName("x");
const uint32_t c_uHudY = QelScript::HashName("y");
const uint32_t c_uHudId = QelScript::HashName("id");
const uint32_t c_uHudMessage = QelScript::HashName("message");

// A flag the script may leave uninitialised: the default then, else the bool's read.
HRESULT ReadHudOptionalBool(const QelScript::Value& value, bool& bOut)
{
    // An uninitialised value leaves bOut as it was, so the caller has to put the default in it
    // first. A value of another kind that GetBool cannot read passes its failure on.
    return value.GetKind() == QelScript::ValueKind::None ? S_OK : value.GetBool(bOut);
}

// "Above", "Below", "Left" or "Right" (any case), or their numbers 0 to 3; anything else is
// "Above".
int32_t ReadHudBubbleSide(const QelScript::Value& value)
{
    // A name's place in this array is the side returned: "left" matches the third entry and gives
    // 2. Reordering the names would change what both texts and numbers mean.
    static const char* const c_sides[] = {"Above", "Below", "Left", "Right"};
    if (value.IsText()) {
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(c_sides)); ++i)
            if (QelStricmp(value.AsText().CStr(), c_sides[i]) == 0) return i;
        // Text is matched by name alone, so the text "2" ends here as "Above" although the number
        // 2 means "Left".
        return HudSpeechBubbleRequest::kSide_Above;
    }
    uint32_t uSide = 0;
    const bool bNumber = value.GetKind() == QelScript::ValueKind::Unsigned || value.GetKind() == QelScript::ValueKind::Signed;
    // The kind is tested first, so a value that is no integer is not converted to a side. Of the
    // numbers, 3 passes as "Right", while 4 or a failed read falls through to "Above".
    if (bNumber && XSUCCEEDED(value.GetUint(uSide)) && uSide < std::size(c_sides)) return static_cast<int32_t>(uSide);
    return HudSpeechBubbleRequest::kSide_Above;
}

// Each entry pairs the name a script calls with a thunk, not with the hook itself. The table below
// takes its count from this array, so a new hook needs just an entry here.
const GameScriptHook c_hudHooks[] = {
    GAME_SCRIPT_HOOK("Commentary", HudMan::ScriptCommentaryHookThunk),
    GAME_SCRIPT_HOOK("CommentaryEx", HudMan::ScriptCommentaryExHookThunk),
    GAME_SCRIPT_HOOK("Subtitle", HudMan::ScriptSubtitleHookThunk),
    GAME_SCRIPT_HOOK("ShowSpeechBubble", HudMan::ScriptShowSpeechBubbleHookThunk),
    GAME_SCRIPT_HOOK("HideSpeechBubble", HudMan::ScriptHideSpeechBubbleHookThunk),
    GAME_SCRIPT_HOOK("SetSpeechBubblePos", HudMan::ScriptSetSpeechBubblePosHookThunk),
};

GameScriptHookTable g_HudScriptHooks(c_hudHooks, static_cast<uint32_t>(std::size(c_hudHooks)));

}  // namespace

// Position and text id are required and read first; the rest have defaults. The first failed read
// ends the work and leaves the request partly filled, so a caller must drop it on failure. The
// text comes back through textId, apart from the request.
HRESULT HudMan::ReadSpeechBubbleRequest(QelScript::Stack& stack, QelScript::Text& textId, HudSpeechBubbleRequest& request)
{
    static const uint32_t c_uTextId = QelScript::HashName("text_id");
    static const uint32_t c_uSide = QelScript::HashName("preferred_pos");
    static const uint32_t c_uKeepOnScreen = QelScript::HashName("keep_on_screen");
    static const uint32_t c_uShowStem = QelScript::HashName("show_stem");
    static const uint32_t c_uScreenCoords = QelScript::HashName("pos_is_in_screen_coords");
    static const uint32_t c_uTutorial = QelScript::HashName("is_tutorial");
    static const uint32_t c_uMaximumWidth = QelScript::HashName("MaximumWidth");
    // The optional reads leave their fields alone when the script gave no value, so the defaults
    // must be in place before them. Otherwise a reused request would keep the flags of an earlier
    // bubble.
    request = HudSpeechBubbleRequest();
    HRESULT hr = stack[c_uHudX].GetFloat(request.m_Position.x);
    if (XSUCCEEDED(hr)) hr = stack[c_uHudY].GetFloat(request.m_Position.y);
    if (XSUCCEEDED(hr)) hr = stack[c_uTextId].GetText(textId);
    if (XFAILED(hr)) return hr;
    // The side has no failure to report: unknown input has already become "Above", so hr is not
    // touched.
    request.m_nSide = ReadHudBubbleSide(stack[c_uSide]);
    hr = ReadHudOptionalBool(stack[c_uKeepOnScreen], request.m_bKeepOnScreen);
    if (XSUCCEEDED(hr)) hr = ReadHudOptionalBool(stack[c_uShowStem], request.m_bShowStem);
    if (XSUCCEEDED(hr)) hr = ReadHudOptionalBool(stack[c_uScreenCoords], request.m_bScreenCoords);
    if (XSUCCEEDED(hr)) hr = ReadHudOptionalBool(stack[c_uTutorial], request.m_bTutorial);
    if (XFAILED(hr)) return hr;
    const QelScript::Value& width = stack[c_uMaximumWidth];
    // There are three outcomes: no value keeps the default width, a value that is no float fails
    // the whole request, and a float out of range is replaced by the default.
    if (width.GetKind() != QelScript::ValueKind::None) {
        hr = width.GetFloat(request.m_fMaximumWidth);
        if (XFAILED(hr)) return hr;
        // NaN, infinity and -1 all give the default width; 0 is kept.
        if (!(std::isfinite(request.m_fMaximumWidth) && request.m_fMaximumWidth >= 0.0f))
            request.m_fMaximumWidth = HudSpeechBubbleRequest::kDefaultMaximumWidth;
    }
    return S_OK;
}

// The new bubble's id goes back to the script through the frame's "id" slot, which is why that
// name stands in the frame beside the inputs. If a read fails, no bubble is shown and "id" is not
// written.
HRESULT HudMan::ScriptShowSpeechBubbleHook(QelScript::Stack& stack)
{
    QelScript::Text textId;
    HudSpeechBubbleRequest request;
    const HRESULT hr = ReadSpeechBubbleRequest(stack, textId, request);
    if (XFAILED(hr)) return hr;
    stack[c_uHudId].SetSint(ShowSpeechBubble(textId.CStr(), request));
    return S_OK;
}

// All three values must be read before the bubble is moved, so a bad y cannot leave it moved by x
// alone. Whether the id names a bubble is left to MoveSpeechBubble; the hook returns S_OK either
// way.
HRESULT HudMan::ScriptSetSpeechBubblePosHook(QelScript::Stack& stack)
{
    int32_t nId = -1;
    XVector2f position{0.0f, 0.0f};
    HRESULT hr = stack[c_uHudId].GetSint(nId);
    if (XSUCCEEDED(hr)) hr = stack[c_uHudX].GetFloat(position.x);
    if (XSUCCEEDED(hr)) hr = stack[c_uHudY].GetFloat(position.y);
    if (XFAILED(hr)) return hr;
    MoveSpeechBubble(nId, position);
    return S_OK;
}

// Fails only if "id" cannot be read. As with moving, an id without a bubble is not reported to the
// script.
HRESULT HudMan::ScriptHideSpeechBubbleHook(QelScript::Stack& stack)
{
    int32_t nId = -1;
    const HRESULT hr = stack[c_uHudId].GetSint(nId);
    if (XFAILED(hr)) return hr;
    HideSpeechBubble(nId);
    return S_OK;
}

HRESULT HudMan::ScriptCommentaryHook(QelScript::Stack& stack)
{
    QelScript::Text message;
    const HRESULT hr = stack[c_uHudMessage].GetText(message);
    if (XFAILED(hr)) return hr;
    QueueCommentary(message.CStr(), false, false);
    return S_OK;
}

// Both values must be readable, but a time that is readable and unusable does not lose the
// message: it is queued without a time, just as the "Commentary" hook does it.
HRESULT HudMan::ScriptCommentaryExHook(QelScript::Stack& stack)
{
    static const uint32_t c_uDisplayTime = QelScript::HashName("display_time");
    QelScript::Text message;
    float fTime = 0.0f;
    HRESULT hr = stack[c_uHudMessage].GetText(message);
    if (XSUCCEEDED(hr)) hr = stack[c_uDisplayTime].GetFloat(fTime);
    if (XFAILED(hr)) return hr;
    // The negated test also catches NaN, for which each comparison is false. A time of 0 is
    // accepted and goes on to the timed queue.
    if (!(std::isfinite(fTime) && fTime >= 0.0f)) {
        QueueCommentary(message.CStr(), false, false);
        return S_OK;
    }
    // Converting a float of 2^32 or more to uint32_t is undefined in C++, hence the cap before the
    // cast. Floats just below 2^32 are 256 apart, which gives 4294967296 - 256. A time of 2.9
    // becomes 2, and 1e10 becomes 4294967040.
    constexpr float kLongestTime = 4294967040.0f;  // the largest float below 2^32
    QueueCommentaryEx(message.CStr(), static_cast<uint32_t>(fTime < kLongestTime ? fTime : kLongestTime), false, false);
    return S_OK;
}

HRESULT HudMan::ScriptSubtitleHook(QelScript::Stack& stack)
{
    QelScript::Text message;
    const HRESULT hr = stack[c_uHudMessage].GetText(message);
    if (XFAILED(hr)) return hr;
    ShowSubtitle(message.CStr());
    return S_OK;
}

// Gives the frame's names: the nine inputs that ReadSpeechBubbleRequest reads, then "id" for the
// result. The array is static, so the pointer stays valid after the return. An input added to the
// reader has to be added here too.
const uint32_t* HudMan::GetSpeechBubbleFrame(uint32_t& uCount)
{
    static const uint32_t c_names[] = {QelScript::HashName("x"),
                                       QelScript::HashName("y"),
                                       QelScript::HashName("text_id"),
                                       QelScript::HashName("preferred_pos"),
                                       QelScript::HashName("keep_on_screen"),
                                       QelScript::HashName("show_stem"),
                                       QelScript::HashName("pos_is_in_screen_coords"),
                                       QelScript::HashName("is_tutorial"),
                                       QelScript::HashName("MaximumWidth"),
                                       QelScript::HashName("id")};
    uCount = static_cast<uint32_t>(std::size(c_names));
    return c_names;
}

// Like the other thunks, passes on the names of the hook's frame and the member that does the
// work; the values themselves are read in that member.
HRESULT HudMan::ScriptShowSpeechBubbleHookThunk(QelScript::Stack& stack)
{
    uint32_t uCount = 0;
    const uint32_t* pNames = GetSpeechBubbleFrame(uCount);
    return CallFlowScriptHook(stack, "ScriptShowSpeechBubbleHookThunk", "HudMan", pNames, uCount,
                              &HudMan::ScriptShowSpeechBubbleHook);
}

HRESULT HudMan::ScriptSetSpeechBubblePosHookThunk(QelScript::Stack& stack)
{
    // Has to hold each name ScriptSetSpeechBubblePosHook looks up on the stack.
    static const uint32_t c_names[] = {QelScript::HashName("id"), QelScript::HashName("x"), QelScript::HashName("y")};
    return CallFlowScriptHook(stack, "ScriptSetSpeechBubblePosHookThunk", "HudMan", c_names, std::size(c_names),
                              &HudMan::ScriptSetSpeechBubblePosHook);
}

HRESULT HudMan::ScriptHideSpeechBubbleHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("id")};
    return CallFlowScriptHook(stack, "ScriptHideSpeechBubbleHookThunk", "HudMan", c_names, std::size(c_names),
                              &HudMan::ScriptHideSpeechBubbleHook);
}

HRESULT HudMan::ScriptCommentaryHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("message")};
    return CallFlowScriptHook(stack, "ScriptCommentaryHookThunk", "HudMan", c_names, std::size(c_names),
                              &HudMan::ScriptCommentaryHook);
}

HRESULT HudMan::ScriptCommentaryExHookThunk(QelScript::Stack& stack)
{
    // The extra "display_time" is what sets this frame apart from that of plain "Commentary".
    static const uint32_t c_names[] = {QelScript::HashName("message"), QelScript::HashName("display_time")};
    return CallFlowScriptHook(stack, "ScriptCommentaryExHookThunk", "HudMan", c_names, std::size(c_names),
                              &HudMan::ScriptCommentaryExHook);
}

HRESULT HudMan::ScriptSubtitleHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("message")};
    return CallFlowScriptHook(stack, "ScriptSubtitleHookThunk", "HudMan", c_names, std::size(c_names),
                              &HudMan::ScriptSubtitleHook);
}

// Registers the whole table in the store and hands back the table's result. UnregisterScriptHooks
// uses the same table, so it must be given the same store to undo this.
HRESULT HudMan::RegisterScriptHooks(QelScript::Store& store)
{
    return g_HudScriptHooks.Register(store);
}

void HudMan::UnregisterScriptHooks(QelScript::Store& store)
{
    g_HudScriptHooks.Unregister(store);
}
