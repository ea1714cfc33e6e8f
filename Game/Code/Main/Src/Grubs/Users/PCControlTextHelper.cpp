/*
 * Turns control bindings into text for prompts, by two separate routes. One goes from a channel
 * through the principal user's binder to an action, then through the keyboard device to a scan
 * code and its text. The other replaces tags in a display text: the helper file says which
 * channels a tag stands for, an export of the active bindings says which actions they read, and
 * the localised action names are wrapped and joined. A tag that cannot be resolved is replaced by
 * itself.
 */
#include "Grubs/Users/PCControlTextHelper.h"

#include "Grubs/FrontEnd/NamedRecord.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputDevice.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <string>

using QelScript::Datum;

// The closing percent sign keeps a search for %Ctrl_Toggle% from hitting the start of
// %Ctrl_ToggleNames%. ControlText strips the signs to get the entry name.
const char* const PCControlTextHelper::kTags[kTagCount] = {
    "%Ctrl_Start%",       "%Ctrl_Accept%",       "%Ctrl_Cancel%",        "%Ctrl_Fire%",      "%Ctrl_Jump%",
    "%Ctrl_Fuse%",        "%Ctrl_Toggle%",       "%Ctrl_WeaponPanel%",   "%Ctrl_GrubMove%",  "%Ctrl_Aim%",
    "%Ctrl_CameraMove%",  "%Ctrl_CameraZoomIn%", "%Ctrl_CameraZoomOut%", "%Ctrl_CameraCentre%", "%Ctrl_TabNext%",
    "%Ctrl_TabPrevious%", "%Ctrl_Pause%",        "%Ctrl_ToggleNames%",   "%Ctrl_AltFire%",   "%Ctrl_Buy%",
};

namespace {

// Deeper than any binding a binder takes: a tree nested further is not walked.
constexpr uint32_t kMaxTagMapperDepth = InputBinder::kMaxMapperDepth;

// The localised name of a keyboard action; its own name when there is no text.
std::string TagKeyName(const char* pszAction)
{
    const std::string key = std::string("Gui.Keyboard.") + pszAction;
    const char* pszText = Gui::TextLibImpl::Lookup(key.c_str());
    // A lookup that hands back the key itself counts as no text, just like null: action Space is
    // looked up as Gui.Keyboard.Space and falls back to Space.
    return pszText && key != pszText ? pszText : pszAction;
}

const char* MapperChildValue(const Datum* pMapper, const char* pszName)
{
    const Datum* pChild = pMapper->GetChild(pszName);
    return pChild ? pChild->GetValue().CStr() : "";
}

void AppendPart(std::string& result, const std::string& part)
{
    if (!result.empty()) result += ", ";
    result += part;
}

// The keyboard keys a mapper tree reads, depth first, each wrapped.
void CollectKeyboardActions(const Datum* pMapper, const char* pszPrefix, const char* pszSuffix, std::string& result,
                            uint32_t uDepth)
{
    if (uDepth > kMaxTagMapperDepth) return;
    for (uint32_t i = 0; i < pMapper->GetCount(); ++i) {
        const Datum* pChild = pMapper->GetAt(i);
        if (std::strcmp(pChild->GetValue().CStr(), "Get") == 0) {
            // A substring test, so a source counts when its name contains Keyboard anywhere; reads
            // from other sources add nothing to the text.
            if (std::strstr(MapperChildValue(pChild, "Source"), "Keyboard"))
                AppendPart(result, pszPrefix + TagKeyName(MapperChildValue(pChild, "Action")) + pszSuffix);
        } else if (pChild->GetCount() > 0) {
            CollectKeyboardActions(pChild, pszPrefix, pszSuffix, result, uDepth + 1);
        }
    }
}

}  // namespace

XString PCControlTextHelper::KeyTextForAction(const char* pszAction)
{
    if (!pszAction || !*pszAction) {
        QelAssertFailed(__FILE__, __LINE__, "!sAction.IsEmpty()");
        return XString();
    }
    const InputDevice* pKeyboard = InputSystem::FindDevice("Keyboard");
    uint32_t uCode = 0;
    if (!pKeyboard || XFAILED(pKeyboard->GetCode(pszAction, uCode))) return XString();
    return KeyScanCodeToText(static_cast<int32_t>(uCode));
}

XString PCControlTextHelper::KeyTextForChannel(const char* pszChannel)
{
    if (!pszChannel || !*pszChannel) {
        QelAssertFailed(__FILE__, __LINE__, "!sInputChannel.IsEmpty()");
        return XString();
    }
    const InputSource* pSource = InputSystem::FindSource("Keyboard");
    const uint32_t uPrincipal = UserMan::GetPrincipal();
    const InputBinder* pBinder = uPrincipal < kMaxPeeps ? UserMan::GetBinder(uPrincipal) : nullptr;
    if (!InputSystem::FindDevice("Keyboard") || !pSource || !pBinder) return XString();
    InputActionNameList names;
    if (XFAILED(pBinder->AppendActionNamesByName(pszChannel, pSource, names))) return XString();
    if (names.empty()) {
        QelAssertFailed(__FILE__, __LINE__, "pActionNameList.GetTailSize() > 0");
        return XString();
    }
    return KeyTextForAction(names.front().CStr());
}

void PCControlTextHelper::ReplaceControlTags(XString& text, bool bHighlight)
{
    // The highlighted suffix switches to the white font whatever font stood before the tag, so it
    // suits text that is white to begin with.
    const char* pszPrefix = bHighlight ? "{font Font21Orange}<" : "<";
    const char* pszSuffix = bHighlight ? ">{font Font21White}" : ">";
    for (const char* pszTag : kTags) {
        // ControlText loads the helper file and exports the bindings on each call, so absent tags
        // are skipped before that cost.
        if (text.Find(pszTag) < 0) continue;
        const XString replacement = ControlText(pszTag, pszPrefix, pszSuffix);
        text.Replace(pszTag, replacement.CStr());
    }
}

QelPtr<Datum> PCControlTextHelper::LoadHelperEntry(const char* pszName)
{
    const QelPtr<Datum> pHelperDatum = Datum::Load(kHelperFile);
    if (!pHelperDatum) {
        QelAssertFailed(__FILE__, __LINE__, "pHelperDatum != 0");
        return QelPtr<Datum>();
    }
    const QelPtr<Datum> pControlHelper(const_cast<Datum*>(pHelperDatum->FindNext(pszName)));
    if (!pControlHelper) QelAssertFailed(__FILE__, __LINE__, "pControlHelper != 0");
    return pControlHelper;
}

XString PCControlTextHelper::ControlText(const char* pszTag, const char* pszPrefix, const char* pszSuffix)
{
    std::string entryName = pszTag ? pszTag : "";
    std::erase(entryName, '%');
    const QelPtr<Datum> pEntry = LoadHelperEntry(entryName.c_str());
    if (!pEntry) return XString(pszTag);
    // pBindings and pChannel point into the tree under this node, so it has to stay in scope until
    // the text is built.
    const QelPtr<Datum> pHolder = Datum::AllocNode();
    ExportActiveBinder(pHolder);
    const Datum* pBindings = pHolder->GetAt(0);
    if (!pBindings) return XString(pszTag);

    std::string result;
    for (uint32_t i = 0; i < pEntry->GetCount(); ++i) {
        const Datum* pChannel = pBindings->FindNext(pEntry->GetAt(i)->GetName().CStr());
        // One channel without a binding drops the parts already built, so the text keeps the whole
        // tag and not half of its keys.
        if (!pChannel) return XString(pszTag);
        std::string part;
        // A channel bound straight to one action is itself a Get node; other mappers are searched
        // for the keyboard reads beneath them. With square brackets as prefix and suffix, a first
        // channel reading A and a second whose tree reads B and C give "[A], [B], [C]" when no
        // localised texts exist.
        if (std::strcmp(pChannel->GetValue().CStr(), "Get") == 0)
            part = pszPrefix + TagKeyName(MapperChildValue(pChannel, "Action")) + pszSuffix;
        else
            CollectKeyboardActions(pChannel, pszPrefix, pszSuffix, part, 0);
        AppendPart(result, part);
    }
    return XString(result.c_str());
}
