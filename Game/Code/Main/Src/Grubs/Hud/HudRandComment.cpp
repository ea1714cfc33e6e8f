/*
 * Turns a comment id into a line of text in three steps: a random variant, its numbered key, then
 * the string table's entry for the key's hash. GetText runs the whole chain, while ChooseKey stops
 * at the key. A failure at any step comes out as an empty string.
 */
#include "Grubs/Hud/HudRandComment.h"

#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiTextLibImpl.h"

#include "app/TaskManager.h"

#include "XBase/QelAssert.h"

#include <cstdio>

// The position in the table is the id, so an entry put in the middle renumbers those after it. Id
// 0 covers the keys "Com.LandDeath.1" to "Com.LandDeath.17".
const HudRandComment::Comment HudRandComment::kComments[kNumComments] = {
    {"Com.LandDeath.", 17},   {"Com.TeamDeath.", 20},      {"Com.GameDrawn.", 6},        {"Com.WaterDeath.", 19},
    {"Com.SuddenDeath.", 12}, {"Com.GrubKill1.", 12},      {"Com.GrubKill2.", 10},       {"Com.GrubKill3.", 7},
    {"Com.GrubKill4.", 6},    {"Com.GrubKill5.", 6},       {"Com.GrubKill6.", 6},        {"Com.GrubKill7.", 5},
    {"Com.GrubKill8.", 5},    {"Com.GrubKill9.", 5},       {"Com.3MinsLeft.", 6},        {"Com.CrateDrop.", 8},
    {"Com.WeaponsCrateDrop.", 4}, {"Com.HealthDrop.", 10}, {"Com.ReplayComments.", 10},  {"Com.DelayOver.", 5},
    {"Com.TurnStart.", 10},   {"Com.TeamWin.", 11},        {"Comm.Ability.Thief.", 4},   {"Com.Ability.GraveDigger.", 5},
};

XString HudRandComment::GetKey(uint32_t uID, uint32_t uStrChoice)
{
    if (uID >= kNumComments) {
        QelAssertFailed(__FILE__, __LINE__, "uID < kNumComments");
        return XString();
    }
    if (uStrChoice >= kComments[uID].uNumStrings) {
        QelAssertFailed(__FILE__, __LINE__, "uStrChoice < kuNumStrings[uID]");
        return XString();
    }
    char szKey[64];
    std::snprintf(szKey, sizeof szKey, "%s%u", kComments[uID].pszPrefix, uStrChoice + 1);
    return XString(szKey);
}

XString HudRandComment::ChooseKey(uint32_t uID)
{
    if (uID >= kNumComments) {
        QelAssertFailed(__FILE__, __LINE__, "uID < kNumComments");
        return XString();
    }
    TaskManager* pTasks = TaskManager::GetInstance();
    if (!pTasks) return XString();
    // The choice from the draw's bits 1 to 23, as a fraction of 0xFFFFFF.
    const uint32_t uBits = pTasks->LogicalRandom() & 0xFFFFFEu;
    // Clearing bit 0 keeps the fraction below 1, so the choice stays below the count; 0xFFFFFF
    // would give the count itself. With 20 variants, bits of 0x7FFFFE give 9.99999, so choice 9
    // and a key ending in 10.
    const uint32_t uCount = kComments[uID].uNumStrings;
    const uint32_t uChoice = static_cast<uint32_t>(static_cast<double>(uBits) / 16777215.0 * uCount);
    return GetKey(uID, uChoice);
}

const XString& HudRandComment::GetText(XString& text, uint32_t uID)
{
    // Cleared first, so a failed lookup does not leave the caller's previous line standing.
    text = XString();
    const XString key = ChooseKey(uID);
    if (key.IsEmpty()) return text;
    if (const char* pszString = Gui::TextLibImpl::LookupId(Gui::Hash::Of(key.CStr()))) text = pszString;
    return text;
}
