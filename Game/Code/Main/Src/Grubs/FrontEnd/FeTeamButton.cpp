/*
 * Keeps an editable copy of one team and turns pointer, cursor and click events into edits of it.
 * Events pick a slot per user in m_Selection, Click turns that slot into an alliance or class
 * change, and the change goes into m_TeamData, gets a new revision and is announced with
 * kGuiEvent_TeamChanged. SetTeam and SetEmpty refill the copy and the child items from outside.
 * The per-slot arrays (active, child id, base size, amplitude) feed Draw, which scales the
 * children for the pulse and then writes the pending alliance colour. Base sizes have to be
 * recorded while a child is unscaled.
 */
#include "Grubs/FrontEnd/FeTeamButton.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/MatchSpecTypes.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Indexed by FeTeamButtonClass, so the order has to match that enum: ChangeClass cycles by index.
// The same strings are stored in the creature entries, and RefreshClassButtons uses the stored
// string as the mesh name.
constexpr const char* kTeamButtonClassNames[kTBClass_NumClasses] = {"Soldier", "Scout", "Scientist", "Heavy"};

constexpr uint32_t kDescriptiveId = Gui::Hash::Of("TextDescriptive");
constexpr uint32_t kTeamNameId = Gui::Hash::Of("TextTeamName");
constexpr uint32_t kTeamNameBackId = Gui::Hash::Of("BoxTeamNameBG");
constexpr uint32_t kArrowId = Gui::Hash::Of("BoxArrow");
constexpr uint32_t kComputerId = Gui::Hash::Of("CPUIndicator");
constexpr uint32_t kQuadrantId = Gui::Hash::Of(FeTeamButton::kQuadrantChild);
constexpr uint32_t kReadyGreenId = Gui::Hash::Of("BoxReadyGreen");
constexpr uint32_t kReadyRedId = Gui::Hash::Of("BoxReadyRed");
// Indexed directly by VoiceState (talking, silent, muted), so the order is fixed. kVoice_None is
// 3, one past the end, and must not be used as an index.
constexpr uint32_t kVoiceIds[3] = {Gui::Hash::Of("BoxChatActive"), Gui::Hash::Of("BoxChatInactive"), Gui::Hash::Of("BoxChatMute")};
constexpr uint32_t kAllianceHumanId = Gui::Hash::Of("BoxAllianceHuman");
constexpr uint32_t kAllianceComputerId = Gui::Hash::Of("BoxAllianceCPU");
constexpr uint32_t kMyTeamsText = Gui::Hash::Of(FeTeamButton::kMyTeamsKey);
constexpr const char* kAllianceShaderHuman = "FE_AllianceColourHuman";
constexpr const char* kAllianceShaderComputer = "FE_AllianceColourCPU";
constexpr const char* kAllianceUniform = "TeamcolourNum";
// The gamer restriction that hides players' own names (the platform's flag bit 6).
constexpr uint32_t kBanType_RestrictedNames = 6;

// "ClassButton1" to "ClassButton8" for creature slots 0 to 7.
uint32_t ClassButtonId(int32_t nCreature)
{
    // Slot numbers start at 0 and child names at 1, so slot 7 gives "ClassButton8": 12 characters
    // and the terminator, which fit the 16 bytes.
    char szName[16];
    std::snprintf(szName, sizeof szName, "ClassButton%d", nCreature + 1);
    return Gui::Hash::Of(szName);
}

// The creature slot of a class button's id; -1 for another child.
int32_t CreatureOfClassButton(uint32_t uId)
{
    // The id is a hash and can't be turned back into a name, so each of the eight names is hashed
    // and compared.
    for (int32_t n = 0; n < kMaxVersusGameGrubs; ++n)
        if (ClassButtonId(n) == uId) return n;
    return -1;
}

// The localised text of a key; a name that is no key stands as it is.
Gui::Text TeamButtonLocalised(const char* pszKey)
{
    Gui::Text text;
    if (!text.SetFromId(Gui::Hash::Of(pszKey))) text.FromString(pszKey);
    return text;
}

// Gives -1 for an event that carries no user; IsFiveUser then rejects it. The type test has to
// come before the cast.
int32_t UserOf(const Gui::BaseEventImpl* pEvent)
{
    return pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId) ? static_cast<const Gui::UserEventImpl*>(pEvent)->GetUser() : -1;
}

// The guard for the arrays of size Gui::kMaxUsers; test a user with it before using the number as
// an index.
bool IsFiveUser(int32_t nUser)
{
    return nUser >= 0 && nUser < Gui::kMaxUsers;
}

// A team without a valid owner counts as local too, so its class buttons can be edited here.
// Otherwise the owner has to map to a peep on this machine.
bool IsTeamOwnerLocal(const UserTeamData& team)
{
    const QelPlatform::Gamer owner = team.GetOwner();
    return !owner.IsValid() || UserMan::RivalToPeepIndex(owner) != kInvalidPeep;
}

}  // namespace

FeTeamButton::FeTeamButton(Gui::DataCursor& Cursor) : FeButtonItemImpl(Cursor)
{
    // The quadrant is remembered by position because ReplaceQuadrant later puts another item
    // there, which a search by the original id need not find.
    m_QuadrantIndex = FindIndexById(kQuadrantId);
    m_Selection.fill(kSlotName);
    // Gui::Hash::kSeed marks a slot without a child; Draw skips such slots.
    m_SlotChild.fill(Gui::Hash::kSeed);
    // The class buttons' base sizes are taken here, before any draw has scaled them, and are not
    // taken again later.
    for (int32_t n = 0; n < kMaxVersusGameGrubs; ++n) TakeSlotChild(kSlotFirstClass + n, ClassButtonId(n));
    m_VoiceState = kVoice_None;
    // With the old state already kVoice_None nothing is restored; the call just hides the voice
    // children and clears their slot. The ready state below works the same way.
    SetVoiceState(kVoice_None);
    m_ReadyState = kReady_None;
    SetReadyState(kReady_None);
}

Gui::ObjectImpl* FeTeamButton::Factory(Gui::DataCursor& Cursor)
{
    return new FeTeamButton(Cursor);
}

bool FeTeamButton::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FeButtonItemImpl::IsKindOf(TypeId);
}

void FeTeamButton::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

// The comparison is exact, including case. Null and unknown names give kTBClass_None (4), from
// which ChangeClass steps up to Soldier and down to Heavy.
int32_t FeTeamButton::ClassIndexOf(const char* pszClass)
{
    for (int32_t c = 0; c < kTBClass_NumClasses; ++c)
        if (pszClass && std::strcmp(pszClass, kTeamButtonClassNames[c]) == 0) return c;
    return kTBClass_None;
}

const char* FeTeamButton::ClassNameOf(int32_t ClassIndex)
{
    if (ClassIndex < 0 || ClassIndex >= kTBClass_NumClasses) {
        QelAssertFailed(__FILE__, __LINE__, "(ClassIndex >= 0) && (ClassIndex < kTBClass_NumClasses)");
        return "";
    }
    return kTeamButtonClassNames[ClassIndex];
}

// With amplitude 0.1 the factor is 1.1 at counter 0, 1.2 at 10, 1.1 at 20 and 1.0 at 30. With
// amplitude 0 it is exactly 1 throughout, so an active slot that is not selected is drawn at its
// base size.
float FeTeamButton::PulseFactor(int32_t Counter, float Amplitude)
{
    const float t = 0.1f * static_cast<float>(Counter);
    // Two arcs meeting at n = 20 with a step between them: the pulse is drawn that way.
    if (Counter < 20) return 1.0f + 2.0f * Amplitude - Amplitude * (t - 1.0f) * (t - 1.0f);
    return 1.0f + Amplitude * (t - 3.0f) * (t - 3.0f);
}

int32_t FeTeamButton::GetSelection(int32_t User) const
{
    return IsFiveUser(User) ? m_Selection[static_cast<size_t>(User)] : kSlotName;
}

// ---- Events --------------------------------------------------------------------------------------

bool FeTeamButton::HandleEvent(Gui::BaseEventImpl* Event)
{
    // Apart from a click taken at the release, each event also goes on to the base button, so the
    // cases here add to its handling and do not replace it.
    const int32_t nKind = Event->GetKind();
    const int32_t nUser = UserOf(Event);
    const bool bInput = Event->IsKindOf(Gui::InputEventImpl::g_TypeId);
    const int32_t nChannel = bInput ? static_cast<Gui::InputEventImpl*>(Event)->GetChannel() : -1;
    switch (nKind) {
    case Gui::kEvent_Pump: {
        bool bFocused = false;
        for (uint8_t uFocused : m_Focused) bFocused |= uFocused != 0;
        // Only the pulse changes the drawing from pump to pump: a button at rest leaves the
        // GUI's layout as it is.
        if (bFocused) {
            // One counter serves all users and slots, so everything selected pulses in step. It
            // runs from 0 to 39 and wraps.
            m_PulseCounter = (m_PulseCounter + 1) % kPulsePeriod;
            Gui::ScreenImpl::InvalidateLayout();
        }
        QueuePump();
        break;
    }
    case Gui::kEvent_FocusGained:
        if (IsFiveUser(nUser)) {
            m_Focused[static_cast<size_t>(nUser)] = 1;
            // The amplitude belongs to the slot and the selection to the user: focus lights
            // whichever slot this user had selected before.
            m_SlotAmplitude[static_cast<size_t>(m_Selection[static_cast<size_t>(nUser)])] = kPulseAmplitude;
        }
        break;
    case Gui::kEvent_FocusLost:
        if (IsFiveUser(nUser)) {
            m_Focused[static_cast<size_t>(nUser)] = 0;
            m_SlotAmplitude[static_cast<size_t>(m_Selection[static_cast<size_t>(nUser)])] = 0.0f;
        }
        break;
    case Gui::kEvent_InputPressed:
        if (!bInput || !IsFiveUser(nUser)) break;
        if (nChannel == FeGetNavigationChannel(kFeChannel_Next)) StepSelection(nUser, 1);
        else if (nChannel == FeGetNavigationChannel(kFeChannel_Prior)) StepSelection(nUser, kSlotCount - 1);
        break;
    case Gui::kEvent_InputPressReleased: {
        // Negative channels are dropped here because the comparison below casts to unsigned, where
        // -1 would become a very large number.
        if (!bInput || !IsFiveUser(nUser) || nChannel < 0) break;
        const bool bSelect = nChannel == FeGetNavigationChannel(kFeChannel_Select);
        // Click runs only for these two channels, and its answer decides whether the event is used
        // up. "Select" steps upward, "IncreaseDelay" downward.
        if ((bSelect || static_cast<uint32_t>(nChannel) == InputSystem::FindChannel("IncreaseDelay")) && Click(nUser, bSelect)) {
            // The base button doesn't see this release, so the press it is tracking is ended here.
            m_PressSource = kPress_None;
            return true;
        }
        break;
    }
    default:
        break;
    }
    return FeButtonItemImpl::HandleEvent(Event);
}

// User and Slot index the arrays unchecked, so callers test the user first.
void FeTeamButton::SelectSlot(int32_t User, int32_t Slot)
{
    int32_t& selected = m_Selection[static_cast<size_t>(User)];
    // The old slot is cleared before the new one is lit. In this order, selecting the same slot
    // again leaves it lit.
    m_SlotAmplitude[static_cast<size_t>(selected)] = 0.0f;
    selected = Slot;
    m_SlotAmplitude[static_cast<size_t>(Slot)] = kPulseAmplitude;
    // Counter 10 is the top of the pulse, so a new selection shows at once at 1.2 times its size.
    m_PulseCounter = 10;
    Gui::ScreenImpl::InvalidateLayout();
}

void FeTeamButton::StepSelection(int32_t User, int32_t Step)
{
    const int32_t nStart = m_Selection[static_cast<size_t>(User)];
    // Skips inactive slots and stops on return to the start, so a user with no other active slot
    // stays put. With slots 0, 3, 4 and 11 active, a step of 1 goes from 4 to 11, then to 0. Steps
    // of 1 and 11 share no factor with 12, so every slot is tried.
    int32_t nSlot = (nStart + Step) % kSlotCount;
    while (nSlot != nStart && !m_SlotActive[static_cast<size_t>(nSlot)]) nSlot = (nSlot + Step) % kSlotCount;
    SelectSlot(User, nSlot);
}

// True means the click was used and the event stops here. On the ready, voice and name slots it
// returns false, and the base button handles the release.
bool FeTeamButton::Click(int32_t User, bool bUp)
{
    const int32_t nSlot = m_Selection[static_cast<size_t>(User)];
    if (nSlot == kSlotAlliance) {
        if (!m_AllowAllianceChange) QelAssertFailed(__FILE__, __LINE__, "m_AllowAllianceChange");
        ChangeAlliance(User, bUp);
        return true;
    }
    if (nSlot >= kSlotFirstClass && nSlot < kSlotFirstClass + kMaxVersusGameGrubs) {
        ChangeClass(User, nSlot - kSlotFirstClass, bUp);
        return true;
    }
    return false;
}

void FeTeamButton::ChangeAlliance(int32_t User, bool bNext)
{
    // The valid colours are 0 to nLimit - 1, but the team may hold a higher one from a setting
    // with more alliances. Both directions bring it back into range: with a limit of 2, colour 3
    // steps forward to 0 and back to 1.
    const int32_t nLimit = m_bTwoAlliances ? 2 : static_cast<int32_t>(kMaxTeamsPerRound);
    const int32_t nAlliance = m_TeamData.GetColourIndex();
    int32_t nNew = 0;
    if (bNext) nNew = nAlliance + 1 >= nLimit ? 0 : nAlliance + 1;
    else nNew = nAlliance <= 0 || nAlliance > nLimit ? nLimit - 1 : nAlliance - 1;
    if (nNew >= static_cast<int32_t>(kMaxTeamsPerRound)) QelAssertFailed(__FILE__, __LINE__, "Alliance < kMaxTeamsPerRound");
    m_TeamData.SetColourIndex(static_cast<uint8_t>(nNew));
    AskForAllianceColour();
    // The new revision lets SetTeam recognise an older online copy of this team and ignore it. The
    // event goes last, so a screen reading GetTeam in response sees the finished edit.
    m_TeamData.BumpRevision();
    SendOwnEvent(kGuiEvent_TeamChanged, User);
}

void FeTeamButton::ChangeClass(int32_t User, int32_t CreatureSlot, bool bUp)
{
    const int32_t N = m_TeamData.GetNumGrubs();
    const int32_t s = CreatureSlot;
    // Only the last creature (s == N - 1) and the first empty slot (s == N) may change the team's
    // size. Slot 0 is excluded, so the last remaining creature can't be removed, and a fixed-size
    // team has no such slot at all.
    const bool bLiminal = (s == N - 1 || s == N) && s != 0 && !m_bFixedSize;
    if (s < N) {
        const UserGrubEntry* pGrub = m_TeamData.GetGrubEntry(static_cast<uint8_t>(s));
        // For the last creature the cycle has a fifth step, kTBClass_None, which means removal.
        // With N = 3, Heavy stepped up in slot 2 gives 4 and removes the creature; in slot 1 the
        // limit is 3, so 4 wraps to Soldier.
        const int32_t nLimit = bLiminal ? kTBClass_None : kTBClass_Heavy;
        const int32_t c = ClassIndexOf(pGrub ? pGrub->Class.CStr() : "");
        int32_t nNew = bUp ? c + 1 : c - 1;
        if (nNew > nLimit) nNew = 0;
        if (nNew < 0) nNew = nLimit;
        UserGrubEntry grub = pGrub ? *pGrub : UserGrubEntry();
        if (nNew < kTBClass_None) {
            grub.SetClass(kTeamButtonClassNames[nNew]);
            m_TeamData.SetGrub(static_cast<uint8_t>(s), grub);
        } else {
            if (!bLiminal) QelAssertFailed(__FILE__, __LINE__, "Liminal");
            if (s == 0) QelAssertFailed(__FILE__, __LINE__, "Index != 0");
            // The entry is written while s is still inside the count, and the count drops
            // afterwards. The selected slot then becomes the first empty one and stays active, so
            // the next click adds the creature again.
            grub.SetClass(bUp ? "Soldier" : "Heavy");
            m_TeamData.SetGrub(static_cast<uint8_t>(s), grub);
            m_TeamData.SetNumGrubs(static_cast<uint8_t>(N - 1));
        }
    } else if (s == N && s < kMaxVersusGameGrubs && bLiminal) {
        if (N >= m_MaxSlots) QelAssertFailed(__FILE__, __LINE__, "m_TeamData.GetNumGrubs() < m_MaxSlots");
        // The count grows first, so that s is inside the team when the entry is read and written.
        // Stepping up starts the new creature as Soldier, stepping down as Heavy.
        m_TeamData.SetNumGrubs(static_cast<uint8_t>(N + 1));
        UserGrubEntry grub = m_TeamData.GetGrub(static_cast<uint8_t>(s));
        grub.SetClass(bUp ? "Soldier" : "Heavy");
        m_TeamData.SetGrub(static_cast<uint8_t>(s), grub);
    }
    // The count may have changed, which moves the first empty slot, so all the buttons' meshes and
    // active flags are worked out again before the screen is told.
    RefreshClassButtons();
    m_TeamData.BumpRevision();
    SendOwnEvent(kGuiEvent_TeamChanged, User);
}

// ---- Hover handlers of the children ----------------------------------------------------------

void FeTeamButton::Hover(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent, int32_t Slot)
{
    // Called for a child, so the button is reached through the parent, whose type is checked
    // before the cast. Leaving returns the user to the name slot, the value for no selection.
    const int32_t nKind = pEvent->GetKind();
    const int32_t nUser = UserOf(pEvent);
    if ((nKind != Gui::kEvent_PointerEntered && nKind != Gui::kEvent_PointerLeft) || !IsFiveUser(nUser)) return;
    Gui::TreeItemImpl* pParent = pItem->GetParent();
    if (!pParent || !pParent->IsKindOf(g_TypeId)) return;
    auto* pButton = static_cast<FeTeamButton*>(pParent);
    if (nKind == Gui::kEvent_PointerLeft) {
        pButton->SelectSlot(nUser, kSlotName);
        return;
    }
    pButton->SelectSlot(nUser, Slot);
    pButton->SetUserIndex(nUser, pButton->IndexOf(pItem));
}

bool FeTeamButton::OnAllianceHover(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    Hover(pItem, pEvent, kSlotAlliance);
    return false;
}

bool FeTeamButton::OnReadyHover(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    Hover(pItem, pEvent, kSlotReady);
    return false;
}

bool FeTeamButton::OnVoiceHover(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    Hover(pItem, pEvent, kSlotVoice);
    return false;
}

bool FeTeamButton::OnClassHover(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // One handler serves all eight class buttons; the slot is found from the id of the item under
    // the pointer.
    const int32_t nCreature = CreatureOfClassButton(pItem->GetId());
    if (nCreature >= 0) Hover(pItem, pEvent, kSlotFirstClass + nCreature);
    return false;
}

// ---- Showing a team ----------------------------------------------------------------------------

void FeTeamButton::SetTeam(const UserTeamData* pTeam, bool bComputer, uint32_t uSlots, bool bOnline, bool bCampaign,
                           bool bRanked, bool bTwoAlliances)
{
    if (!pTeam) {
        QelAssertFailed(__FILE__, __LINE__, "pTeam");
        return;
    }
    const QelPlatform::Gamer mine = m_TeamData.GetOwner();
    const QelPlatform::Gamer theirs = pTeam->GetOwner();
    // Protects local edits from a late echo of the same owner's team: with revision 7 here, an
    // incoming 6 is dropped, while 7 or higher is taken. Offline the team is always taken.
    if (bOnline && mine.IsValid() && theirs.IsValid() && mine == theirs && pTeam->GetRevision() < m_TeamData.GetRevision())
        return;

    // The copy comes first because the ownership test below reads it; RefreshClassButtons in turn
    // needs both the slot limit and the ownership.
    m_TeamData.CopyFrom(*pTeam);
    // A count below 8 is used as given, even 0. Otherwise campaign is tested before ranked, so a
    // call with both set gets 6.
    m_MaxSlots = static_cast<uint8_t>(uSlots < kMaxVersusGameGrubs ? uSlots : bCampaign ? 6 : bRanked ? 4 : kMaxVersusGameGrubs);
    m_bLocalTeam = IsTeamOwnerLocal(m_TeamData);

    if (const Gui::Ref<Gui::TextItemImpl> text(FindById(kDescriptiveId)); text) {
        text->SetText(TeamButtonLocalised(m_TeamData.GetName().CStr()));
        text->SetAlignRight();
    }
    RefreshClassButtons();

    if (!bCampaign && !bRanked) m_AllowAllianceChange = 1;
    if (bOnline && FeOnlineCache::IsCrewGame()) m_AllowAllianceChange = 0;
    m_bFixedSize = (bCampaign && bTwoAlliances) || bRanked;
    m_bTwoAlliances = bTwoAlliances;
    // This only marks the colour as pending. The box is chosen at draw time, so it doesn't matter
    // that m_bComputerTeam is set further down.
    AskForAllianceColour();
    SetVisualState(GetVisualState());

    ShowChild(kArrowId, true);
    if (bComputer) {
        ShowChild(kComputerId, true);
        ShowChild(kQuadrantId, false);
        // Hidden by position as well, since ReplaceQuadrant may have put an item with another id
        // there.
        if (Gui::BaseItemImpl* pQuadrant = QuadrantChild()) pQuadrant->SetFlags(0, Gui::kBaseFlag_Shown);
        ShowChild(kTeamNameBackId, false);
        ShowChild(kTeamNameId, false);
    } else {
        ShowChild(kComputerId, false);
        ShowChild(kTeamNameBackId, true);
        ShowChild(kTeamNameId, true);
        ShowTeamName(bOnline);
        TakeSlotChild(kSlotName, kTeamNameId);
        m_SlotActive[kSlotName] = m_bLocalTeam;
        ReplaceQuadrant();
    }

    if (m_bLocalTeam) {
        BindChild(kReadyRedId, &OnReadyHover, true);
        BindChild(kReadyGreenId, &OnReadyHover, true);
    } else {
        BindChild(kVoiceIds[kVoice_Muted], &OnVoiceHover, true);
        BindChild(kVoiceIds[kVoice_Silent], &OnVoiceHover, true);
        // The voice slot is off until SetVoiceState is called with a visible state, so that call
        // has to follow SetTeam.
        m_SlotActive[kSlotVoice] = 0;
    }

    // Has to be set before AllianceBox is called, which picks the human or computer box by this
    // flag.
    m_bComputerTeam = bComputer;
    ShowChild(bComputer ? kAllianceComputerId : kAllianceHumanId, true);
    ShowChild(bComputer ? kAllianceHumanId : kAllianceComputerId, false);
    if (Gui::BaseItemImpl* pBox = AllianceBox()) {
        // The size is taken only while none is stored: on a later call the box may be at a pulsed
        // size, which would then become its base size.
        if (m_SlotSize[kSlotAlliance].fWidth == 0.0f && m_SlotSize[kSlotAlliance].fHeight == 0.0f)
            m_SlotSize[kSlotAlliance] = {pBox->GetWidth(), pBox->GetHeight()};
        // A button shown again for another team keeps no alliance slot it may not use.
        m_SlotActive[kSlotAlliance] = m_bLocalTeam && m_AllowAllianceChange;
        if (m_SlotActive[kSlotAlliance]) {
            m_SlotChild[kSlotAlliance] = pBox->GetId();
            pBox->SetHandler(&OnAllianceHover);
            pBox->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active, 0);
        }
    }
    QueuePump();
}

void FeTeamButton::ShowTeamName(bool bOnline)
{
    const Gui::Ref<Gui::TextItemImpl> name(FindById(kTeamNameId));
    if (!name) return;
    bool bRestricted = false;
    // The restriction is looked up only online and only for a local team with a valid owner. One
    // restricted gamer in the portal's list is enough to show the general text instead of the
    // name.
    if (bOnline && IsTeamOwnerLocal(m_TeamData) && m_TeamData.GetOwner().IsValid()) {
        std::vector<QelPlatform::Gamer> gamers;
        Platform::GetPortal().GetGamers(gamers);
        for (const QelPlatform::Gamer& gamer : gamers) bRestricted |= gamer.IsBanned(kBanType_RestrictedNames);
    }
    Gui::Text text;
    if (bRestricted) text.SetFromId(kMyTeamsText);
    else text.FromString(m_TeamData.GetName().CStr());
    name->SetText(text);
}

void FeTeamButton::ReplaceQuadrant()
{
    if (!QuadrantChild()) return;
    // An owner without a matching peep keeps the item already in place, as does a failed creation
    // below.
    const uint32_t uPeep = UserMan::SiblingToPeepIndex(m_TeamData.GetOwnerData());
    if (uPeep == kInvalidPeep) return;
    Gui::Ref<Gui::BaseItemImpl> item;
    Gui::BaseItem::Create(nullptr, item, Gui::Hash::Of(UserMan::GetMeshName(uPeep).CStr()));
    if (!item) return;
    // The new item takes over the old position, so m_QuadrantIndex stays valid for the next
    // replacement.
    ReplaceAt(m_QuadrantIndex, item.Get());
    item->SetFlags(Gui::kBaseFlag_Shown, 0);
}

void FeTeamButton::SetEmpty(uint32_t uTextId)
{
    if (const Gui::Ref<Gui::TextItemImpl> text(FindById(kDescriptiveId)); text) {
        Gui::Text shown;
        shown.SetFromId(uTextId);
        text->SetText(shown);
        text->SetAlignCentre();
    }
    m_TeamData = UserTeamData();
    // Hidden directly, because RefreshClassButtons would show empty-slot meshes up to m_MaxSlots
    // even for a team without creatures.
    for (int32_t n = 0; n < kMaxVersusGameGrubs; ++n) ShowChild(ClassButtonId(n), false);
    for (uint32_t uId : {kArrowId, kComputerId, kTeamNameBackId, kTeamNameId, kAllianceHumanId, kAllianceComputerId})
        ShowChild(uId, false);
    if (Gui::BaseItemImpl* pQuadrant = QuadrantChild()) pQuadrant->SetFlags(0, Gui::kBaseFlag_Shown);
    SetVisualState(GetVisualState());
    QueuePump();
}

void FeTeamButton::RefreshClassButtons()
{
    // Sorts the buttons into ranges. For a local team of 3 with 6 slots, buttons 0 to 2 show their
    // class and are active, 3 shows the empty mesh and is active, 4 and 5 show the empty mesh and
    // are inactive, and 6 and 7 are hidden.
    for (int32_t n = 0; n < kMaxVersusGameGrubs; ++n) {
        const uint32_t uId = ClassButtonId(n);
        const Gui::Ref<Gui::MeshItemImpl> button(FindById(uId));
        if (!button) continue;
        const size_t uSlot = static_cast<size_t>(kSlotFirstClass + n);
        if (n >= m_MaxSlots) {
            m_SlotActive[uSlot] = 0;
            button->SetFlags(0, Gui::kBaseFlag_Shown);
            continue;
        }
        button->SetFlags(Gui::kBaseFlag_Shown, 0);
        m_SlotActive[uSlot] = m_bLocalTeam;
        // A team owned elsewhere gets a null handler and loses the Active bit, which undoes the
        // binding of a local team shown here before.
        BindChild(uId, m_bLocalTeam ? &OnClassHover : nullptr, m_bLocalTeam);
        Gui::Text mesh;
        if (n < m_TeamData.GetNumGrubs()) {
            const UserGrubEntry* pGrub = m_TeamData.GetGrubEntry(static_cast<uint8_t>(n));
            if (!pGrub) QelAssertFailed(__FILE__, __LINE__, "pGrub");
            mesh.FromString(pGrub ? pGrub->Class.CStr() : "");
        } else {
            mesh.FromString(kEmptySlotMesh);
            // Only the first empty slot can be selected, so creatures are added at the end without
            // gaps.
            m_SlotActive[uSlot] = m_bLocalTeam && n == m_TeamData.GetNumGrubs();
        }
        button->SetMeshName(mesh);
    }
}

// ---- Indicators --------------------------------------------------------------------------------

void FeTeamButton::SetReadyState(int32_t State)
{
    // The outgoing child gets its base size back before TakeSlotChild measures again. Otherwise a
    // box 100 wide, caught at 1.2, would be recorded as 120 and pulse up to 144.
    switch (m_ReadyState) {
    case kReady_Ready: RestoreSlotSize(kReadyGreenId, kSlotReady); break;
    case kReady_NotReady: RestoreSlotSize(kReadyRedId, kSlotReady); break;
    case kReady_None: break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unhandled ReadyState"); break;
    }
    switch (State) {
    case kReady_Ready:
    case kReady_NotReady: {
        const uint32_t uShown = State == kReady_Ready ? kReadyGreenId : kReadyRedId;
        ShowChild(uShown, true);
        ShowChild(State == kReady_Ready ? kReadyRedId : kReadyGreenId, false);
        TakeSlotChild(kSlotReady, uShown);
        break;
    }
    case kReady_None:
        ShowChild(kReadyGreenId, false);
        ShowChild(kReadyRedId, false);
        ClearSlot(kSlotReady);
        break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unhandled ReadyState"); break;
    }
    m_ReadyState = State;
}

void FeTeamButton::SetVoiceState(int32_t State)
{
    // The range test also protects the index into kVoiceIds. The old child is restored before a
    // new size is taken, as for the ready state.
    if (m_VoiceState >= kVoice_Talking && m_VoiceState < kVoice_None) RestoreSlotSize(kVoiceIds[m_VoiceState], kSlotVoice);
    else if (m_VoiceState != kVoice_None) QelAssertFailed(__FILE__, __LINE__, "Unhandled VoiceState");
    if (State >= kVoice_Talking && State < kVoice_None) {
        for (int32_t v = 0; v < kVoice_None; ++v) ShowChild(kVoiceIds[v], v == State);
        TakeSlotChild(kSlotVoice, kVoiceIds[State]);
        // Only a team owned elsewhere gets a voice slot the cursor can reach; for a local team the
        // indicator is just shown.
        m_SlotActive[kSlotVoice] = !m_bLocalTeam;
    } else {
        if (State != kVoice_None) QelAssertFailed(__FILE__, __LINE__, "Unhandled VoiceState");
        for (uint32_t uId : kVoiceIds) ShowChild(uId, false);
        ClearSlot(kSlotVoice);
    }
    m_VoiceState = State;
}

// ---- Children ----------------------------------------------------------------------------------

void FeTeamButton::TakeSlotChild(int32_t Slot, uint32_t uChild)
{
    // A missing child leaves the slot without one and keeps the old size. The child must be
    // unscaled at this moment, since its current size becomes the base of the pulse.
    const Gui::BaseItemImpl* pChild = FindById(uChild);
    m_SlotChild[static_cast<size_t>(Slot)] = pChild ? uChild : Gui::Hash::kSeed;
    if (pChild) m_SlotSize[static_cast<size_t>(Slot)] = {pChild->GetWidth(), pChild->GetHeight()};
}

void FeTeamButton::ClearSlot(int32_t Slot)
{
    m_SlotActive[static_cast<size_t>(Slot)] = 0;
    m_SlotChild[static_cast<size_t>(Slot)] = Gui::Hash::kSeed;
}

void FeTeamButton::RestoreSlotSize(uint32_t uChild, int32_t Slot)
{
    if (Gui::BaseItemImpl* pChild = FindById(uChild)) {
        const SlotSize& size = m_SlotSize[static_cast<size_t>(Slot)];
        pChild->SetSize(size.fWidth, size.fHeight);
    }
}

// A layout without the child is accepted: the call then does nothing.
void FeTeamButton::ShowChild(uint32_t uChild, bool bShow)
{
    if (Gui::BaseItemImpl* pChild = FindById(uChild)) {
        if (bShow) pChild->SetFlags(Gui::kBaseFlag_Shown, 0);
        else pChild->SetFlags(0, Gui::kBaseFlag_Shown);
    }
}

// Changes the handler and the Active bit; whether the child is visible is left to ShowChild and
// the callers.
void FeTeamButton::BindChild(uint32_t uChild, Gui::ItemHandler pfnHandler, bool bEnable)
{
    Gui::BaseItemImpl* pChild = FindById(uChild);
    if (!pChild) return;
    pChild->SetHandler(pfnHandler);
    if (bEnable) pChild->SetFlags(Gui::kBaseFlag_Active, 0);
    else pChild->SetFlags(0, Gui::kBaseFlag_Active);
}

Gui::BaseItemImpl* FeTeamButton::QuadrantChild() const
{
    return m_QuadrantIndex >= 0 ? GetChild(m_QuadrantIndex) : nullptr;
}

Gui::BaseItemImpl* FeTeamButton::AllianceBox() const
{
    return FindById(m_bComputerTeam ? kAllianceComputerId : kAllianceHumanId);
}

// ---- Drawing -----------------------------------------------------------------------------------

int32_t FeTeamButton::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    for (int32_t s = 0; s < kSlotCount; ++s) {
        const size_t u = static_cast<size_t>(s);
        if (!m_SlotActive[u] || m_SlotChild[u] == Gui::Hash::kSeed) continue;
        Gui::BaseItemImpl* pChild = FindById(m_SlotChild[u]);
        if (!pChild) continue;
        // The factor is applied to the stored base size, not to the child's current one, so
        // scaling doesn't build up from draw to draw. A slot 50 wide is drawn 60 wide at counter
        // 10.
        const float g = PulseFactor(m_PulseCounter, m_SlotAmplitude[u]);
        pChild->SetSize(m_SlotSize[u].fWidth * g, m_SlotSize[u].fHeight * g);
    }
    // The sizes are set before the base draw so that it uses them. The colour follows it, because
    // the mesh instance may not exist until then. While the button is hidden the colour request
    // stays pending.
    Order = FeButtonItemImpl::Draw(Order, Transform);
    if (AreAnyFlags(Gui::kBaseFlag_Shown) && AreAnyFlags(kTeamButtonFlag_AllianceColour)) ApplyAllianceColour();
    return Order;
}

void FeTeamButton::AskForAllianceColour()
{
    SetFlags(kTeamButtonFlag_AllianceColour, 0);
    Gui::ScreenImpl::InvalidateLayout();
}

void FeTeamButton::ApplyAllianceColour()
{
    Gui::BaseItemImpl* pBox = AllianceBox();
    if (!pBox || !pBox->IsKindOf(Gui::MeshItemImpl::g_TypeId)) return;
    IXMeshInstance* pInstance = static_cast<Gui::MeshItemImpl*>(pBox)->GetInstance();
    if (!pInstance) return;  // written at a later draw, once the mesh is made
    IXUniformFloat* pNumber = nullptr;
    const char* pszShader = m_bComputerTeam ? kAllianceShaderComputer : kAllianceShaderHuman;
    if (XSUCCEEDED(pInstance->FindShaderFloat(pszShader, kAllianceUniform, &pNumber)) && pNumber) {
        // The shader counts alliances from 1, so colour index 0 is written as 1.0. The float came
        // with a reference, which is released right after use.
        pNumber->SetValue(static_cast<float>(m_TeamData.GetColourIndex()) + 1.0f);
        pNumber->Release();
    }
    // The request ends here even if the shader has no such float; the early returns above leave it
    // pending for the next draw.
    SetFlags(0, kTeamButtonFlag_AllianceColour);
}
