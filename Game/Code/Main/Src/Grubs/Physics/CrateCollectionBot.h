#pragma once
// Crate pick-up: the crate sensor's "Collect" handler records each contact of a crate that may be
// taken on this bot's avatar (RecordContact), and in its next logical update the bot hands the
// crate's contents to the turn's creature by the crate's response to the crate bot sensor
// (health, weapon, utility, coins, unlock, vital): statistics, tallies, ammunition and coins,
// the pick-up sound, the script event and the text shown at the crate. A booby-trapped crate
// explodes instead and gives nothing. In the AI's simulation a crate is only taken.
//
// A computer team's coin crate adds one unit of one of fifteen bonus items, drawn from the
// logical generator; outside a logical update nothing is drawn and no bonus is given (reported).
//
// ShowCrateContents shows what a crate holds without taking it (the Scout's crate spying).
//
// One instance per match; the instance pointer is cleared when that instance goes. Live state:
// the physical entity's (41 bytes).

#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicalEntity.h"

#include "QelScript/Store.h"
#include "XBase/XString.h"

#include <cstdint>

class CratePayload;
struct Penetration;

inline constexpr GUID CLSID_CrateCollectionBot = QelMakeGuid("{56558D60-2990-42AA-ACE4-12226983C3DF}");

class CrateCollectionBot : public PhysicalEntity
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The computer teams' bonus items of a coin crate, by r mod 15.
    static constexpr uint32_t kCoinBonus[] = {1, 3, 4, 16, 50, 40, 8, 9, 25, 10, 6, 7, 24, 30, 29};
    // The quantity of an unlimited supply, and its text (U+F02C).
    static constexpr uint32_t kUnlimited = 255;
    static constexpr const char* kUnlimitedText = "\xEF\x80\xAC";

    CrateCollectionBot();
    ~CrateCollectionBot() override;

    static CrateCollectionBot* GetInstance() { return c_pTheInstance; }

    // A box with the crate bot sensor, tagged "<CrateCollectionBot>", taking part in no check.
    void Start() override;
    // Acts on every pending contact; 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // Either avatar may be the crate's.
    virtual void HandleInteraction(const Interaction& record);

    static void RecordContact(const Penetration& record);

    // The text of what the crate holds, shown at it when the turn's team is the local player's
    // side and no computer team; nothing for a body that is no crate.
    static void ShowCrateContents(const AvatarHandle& crate);

    // The text a crate of the kind (its response to the crate bot sensor) shows for its contents;
    // empty for the kinds without one.
    static XString ContentsText(int32_t nKind, int32_t nEquip, uint32_t uQuantity);
    // "Quantity": the count, or the unlimited sign for 255.
    static XString QuantityText(uint32_t uQuantity);

    // The script global "LastCrateCollected": the handle of the crate taken last.
    static HRESULT RegisterScriptGlobals(QelScript::Store& store);
    static HRESULT UnregisterScriptGlobals(QelScript::Store& store);

private:
    // The contents to the collector (creature index, or -1), answering the text to show.
    XString GiveContents(CratePayload& crate, int32_t nKind, int32_t nCollector);
    void GiveHealth(const CratePayload& crate, int32_t nCollector);
    static void GiveCoinBonus(int32_t nTeam);

    static CrateCollectionBot* c_pTheInstance;
};
