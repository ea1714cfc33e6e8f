/*
 * Hands the class descriptors of the game's entities, managers, match logic, payloads, gadgets,
 * cameras and front-end toys to QelClassManager in one fixed order. A single function gathers the
 * addresses of the static c_class members in a local array, then walks it from front to back,
 * checking an entry and registering it before it goes on to the next. The long include block
 * serves that array, because naming a class's c_class needs the full class definition. Includes
 * and entries don't pair off by name: PassTurnGadget and SurrenderGadget, for example, have no
 * header here called after them.
 */
#include "Grubs/Game/GameClasses.h"

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/AI/InfluenceWorkGrid.h"
#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/ToyCamera.h"
#include "Grubs/FrontEnd/ToyCursor.h"
#include "Grubs/FrontEnd/ToyGrub.h"
#include "Grubs/FrontEnd/ToyGrubPoser.h"
#include "Grubs/FrontEnd/ToyLight.h"
#include "Grubs/FrontEnd/ToyLocator.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/FrontEnd/ToyMesh.h"
#include "Grubs/FrontEnd/ToyParticle.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/CustomDraw.h"
#include "Grubs/Game/EffectsHelper.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameFlow.h"
#include "Grubs/Game/ParticleMan.h"
#include "Grubs/Cameras/BadCameraMan.h"
#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Cameras/BaseCamera.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/CropToFitCamera.h"
#include "Grubs/Cameras/FreeViewCam.h"
#include "Grubs/Cameras/IntroCam.h"
#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Cameras/LocalSpectatorCam.h"
#include "Grubs/Cameras/LogicalCamera.h"
#include "Grubs/Cameras/ReplayCamera.h"
#include "Grubs/Cameras/ReplayLandscapeCam.h"
#include "Grubs/Cameras/ReplayStaticPosCam.h"
#include "Grubs/Cameras/ReplayZoomCam.h"
#include "Grubs/Cameras/TargetCam.h"
#include "Grubs/Cameras/TrackingCamera.h"
#include "Grubs/Creatures/BaseGrubPlacerLogic.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubPoserCore.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/AngledGadget.h"
#include "Grubs/Gadgets/AutomaticFireGadget.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/BaseballBatGadget.h"
#include "Grubs/Gadgets/BlowTorchGadget.h"
#include "Grubs/Gadgets/BombDropGadget.h"
#include "Grubs/Gadgets/ControlledStrikeGadget.h"
#include "Grubs/Gadgets/CrateStrikeGadget.h"
#include "Grubs/Gadgets/DirectFireGadget.h"
#include "Grubs/Gadgets/DrillGadget.h"
#include "Grubs/Gadgets/ExplosionToolGadget.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GrubCharmTossGadget.h"
#include "Grubs/Gadgets/GrubSelectGadget.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/HammerGadget.h"
#include "Grubs/Gadgets/HomingGadget.h"
#include "Grubs/Gadgets/JetpackGadget.h"
#include "Grubs/Gadgets/KamikazeGadget.h"
#include "Grubs/Gadgets/RandomStrikeGadget.h"
#include "Grubs/Gadgets/TeleShieldGadget.h"
#include "Grubs/Gadgets/TeleSwapGadget.h"
#include "Grubs/Gadgets/KnockoutGadget.h"
#include "Grubs/Gadgets/LightningStrikeGadget.h"
#include "Grubs/Gadgets/MagnetTossGadget.h"
#include "Grubs/Gadgets/MarshyGadget.h"
#include "Grubs/Gadgets/MeleeGadget.h"
#include "Grubs/Gadgets/MoleTossGadget.h"
#include "Grubs/Gadgets/NullGadget.h"
#include "Grubs/Gadgets/GrappleRopeGadget.h"
#include "Grubs/Gadgets/ParachuteGadget.h"
#include "Grubs/Gadgets/PlugHoleTossGadget.h"
#include "Grubs/Gadgets/GraveDiggerGadget.h"
#include "Grubs/Gadgets/HealthSplitterGadget.h"
#include "Grubs/Gadgets/PobjectSpawnerGadget.h"
#include "Grubs/Gadgets/SnorkelGadget.h"
#include "Grubs/Gadgets/PoisonBombGadget.h"
#include "Grubs/Gadgets/PoisonGunGadget.h"
#include "Grubs/Gadgets/ProdGadget.h"
#include "Grubs/Gadgets/RisingPunchGadget.h"
#include "Grubs/Gadgets/SecondaryDropGadget.h"
#include "Grubs/Gadgets/ProjectileGadget.h"
#include "Grubs/Gadgets/ShotgunGadget.h"
#include "Grubs/Gadgets/StickUpGadget.h"
#include "Grubs/Gadgets/TeleportGadget.h"
#include "Grubs/Gadgets/TeleportGunGadget.h"
#include "Grubs/Gadgets/GirderGadget.h"
#include "Grubs/Gadgets/TelekinesisGadget.h"
#include "Grubs/Gadgets/UFOGadget.h"
#include "Grubs/Gadgets/WaterJetpackGadget.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Gadgets/TossGadget.h"
#include "Grubs/Gadgets/TurnGadgets.h"
#include "Grubs/Gadgets/UnpoweredProjectileGadget.h"
#include "Grubs/Gadgets/WaterPistolGadget.h"
#include "Grubs/Gadgets/WrenchGadget.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudProxy.h"
#include "Grubs/Hud/PCTextChat.h"
#include "Grubs/Flow/BaseBriefLogic.h"
#include "Grubs/Flow/RoundEndScreenWithTally.h"
#include "Grubs/Flow/RoundEndScreens.h"
#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Flow/BaseFlowLogic.h"
#include "Grubs/Flow/BaseMatchEnder.h"
#include "Grubs/Flow/BaseMatchLogic.h"
#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundLogic.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnLogic.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/KnockOutHelper.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/RoundEnderCrates.h"
#include "Grubs/Flow/RoundEnderFastest.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/TurnLogic.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Payloads/AlbatrossPayload.h"
#include "Grubs/Payloads/AnimalPayload.h"
#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Payloads/BazookaPayload.h"
#include "Grubs/Payloads/BellChargePayload.h"
#include "Grubs/Payloads/BisonPayload.h"
#include "Grubs/Payloads/BunkerBusterPayload.h"
#include "Grubs/Payloads/ClusterBombPayload.h"
#include "Grubs/Payloads/DynamitePayload.h"
#include "Grubs/Payloads/CrateKinds.h"
#include "Grubs/Payloads/ElectromagnetPayload.h"
#include "Grubs/Payloads/GrubCharmPayload.h"
#include "Grubs/Payloads/SentryGunPayload.h"
#include "Grubs/Payloads/MinePayload.h"
#include "Grubs/Payloads/MonolithPayload.h"
#include "Grubs/Payloads/PlugHolePayload.h"
#include "Grubs/Payloads/PoisonPayloads.h"
#include "Grubs/Payloads/ExplosionPayload.h"
#include "Grubs/Payloads/FlamePayloads.h"
#include "Grubs/Payloads/GoatPayloads.h"
#include "Grubs/Payloads/GrenadePayload.h"
#include "Grubs/Payloads/HomingPayload.h"
#include "Grubs/Payloads/MolePayload.h"
#include "Grubs/Payloads/NapalmStrikePayload.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/ProjectilePayload.h"
#include "Grubs/Payloads/StrikePayloads.h"
#include "Grubs/Payloads/TimeBombPayload.h"
#include "Grubs/Payloads/WandererPayload.h"
#include "Grubs/Payloads/WaterPayloads.h"
#include "Grubs/Physics/Anchor.h"
#include "Grubs/Physics/DynamicWaterDrainMan.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Physics/BarrelDestructionBot.h"
#include "Grubs/Physics/CrateCollectionBot.h"
#include "Grubs/Physics/CrateDestructionBot.h"
#include "Grubs/Physics/CrateInteractionBot.h"
#include "Grubs/Physics/GadgetInteractionBot.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsBench.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/Sound/RandomSound.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Sound/SoundResourceMan.h"
#include "Grubs/Physics/PhysicsChain.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SoundInteractionBot.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/SceneScriptMan.h"
#include "Grubs/Game/ShadowMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/TaskObject.h"
#include "Grubs/Game/TransientParticleEffect.h"
#include "Grubs/Game/XCustomDraw.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/BackgroundParticleEffectManager.h"
#include "Grubs/World/BaseBackground.h"
#include "Grubs/World/Barrel.h"
#include "Grubs/World/DynamicWaterPC.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/ExitPointMan.h"
#include "Grubs/World/LandscapeLights.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/Flame.h"
#include "Grubs/World/FlameMan.h"
#include "Grubs/World/Girder.h"
#include "Grubs/World/GirderMan.h"
#include "Grubs/World/GrubGroupMan.h"
#include "Grubs/World/RandomLandObjectMan.h"
#include "Grubs/World/SceneryMan.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"

// The position in the array is the order of registration: XCustomDraw goes first, Postmaster is
// followed directly by PhysicalEntity, and FeNewsTicker goes last. A new class needs its header
// included above and an entry here; placing it at the end leaves the order of the others
// unchanged, while an entry put in the middle moves those after it back by one. The entry must be
// the address of a static QelClass member, since the address of a non-static one would be a
// pointer to member and would not convert to QelClass*. The function keeps no state, so a second
// call hands the same pointers over again.
void RegisterGameClasses()
{
    // The game's order; classes not in the program yet have no entry.
    QelClass* const apClasses[] = {
        &XCustomDraw::c_class,
        &TaskObject::c_class,
        &TaskMan::c_class,
        &SoundMan::c_class,
        &RawInputTranslator::c_class,
        &RandomLandscape::c_class,
        &ParticleMan::c_class,
        &GameFlow::c_class,
        &FadeMan::c_class,
        &CustomDraw::c_class,
        &BaseSound::c_class,
        &BaseMesh::c_class,
        &BaseManager::c_class,
        &BaseEntity::c_class,
        &LandscapeMan::c_class,
        &GrubMan::c_class,
        &Grub::c_class,
        &TurnLogic::c_class,
        &TeamLogic::c_class,
        &StatsMan::c_class,
        &ReplayMan::c_class,
        &RandomStereoSound::c_class,
        &RandomSound::c_class,
        &DynamicWaterPC::c_class,
        &HudMan::c_class,
        &Flame::c_class,
        &FlameMan::c_class,
        &ExplosionMan::c_class,
        &ExitPointMan::c_class,
        &LandscapeLights::c_class,
        &DynamicWaterMan::c_class,
        &CameraMan::c_class,
        &BaseParticleEffect::c_class,
        &BaseBackground::c_class,
        &Barrel::c_class,
        &BackgroundParticleEffectManager::c_class,
        &BackgroundMan::c_class,
        &ToyMan::c_class,
        &ToyBase::c_class,
        &ToyPositioned::c_class,
        &ToyMoody::c_class,
        &ToyLocator::c_class,
        &ToyCursor::c_class,
        &ToyCamera::c_class,
        &ToyLight::c_class,
        &ToyMesh::c_class,
        &ToyGrubPoser::c_class,
        &ToyGrub::c_class,
        &ToyParticle::c_class,
        &AIMan::c_class,
        &AIPayloadMan::c_class,
        &ActivityMan::c_class,
        &BaseFlowLogic::c_class,
        &BaseFlowEnder::c_class,
        &BaseMatchLogic::c_class,
        &BaseMatchEnder::c_class,
        &BaseMatchStats::c_class,
        &BaseRoundLogic::c_class,
        &BaseRoundEnder::c_class,
        &BaseRoundStats::c_class,
        &BaseTurnLogic::c_class,
        &BaseTurnStats::c_class,
        &BaseBriefLogic::c_class,
        &RoundEnderFastest::c_class,
        &RoundEnderCrates::c_class,
        &GrubTracker::c_class,
        &PayloadMan::c_class,
        &GadgetMan::c_class,
        &BasePayload::c_class,
        &BaseGadget::c_class,
        &AIInfluenceMap::c_class,
        &NullGadget::c_class,
        &AIInfluenceMapCell::c_class,
        &PhysicsMan::c_class,
        &PhysicsBench::c_class,
        &BazookaPayload::c_class,
        &ProjectilePayload::c_class,
        &ProjectileGadget::c_class,
        &TimeBombPayload::c_class,
        &GrenadePayload::c_class,
        &BellChargePayload::c_class,
        &AirStrikePayload::c_class,
        &ArmageddonPayload::c_class,
        &PodBombPayload::c_class,
        &ClusterBombPayload::c_class,
        &AngledGadget::c_class,
        &GrubGroupMan::c_class,
        &DynamitePayload::c_class,
        &NapalmStrikePayload::c_class,
        &PetrolBombPayload::c_class,
        &AlbatrossPayload::c_class,
        &GoatPayload::c_class,
        &AnimalPayload::c_class,
        &BisonPayload::c_class,
        &ShotgunGadget::c_class,
        &DirectFireGadget::c_class,
        &AutomaticFireGadget::c_class,
        &MonolithPayload::c_class,
        &TargetHelper::c_class,
        &EmpPayload::c_class,
        &MinePayload::c_class,
        &BunkerBusterPayload::c_class,
        &ElectromagnetPayload::c_class,
        &PlugHolePayload::c_class,
        &CratePayload::c_class,
        &CrateVital::c_class,
        &CrateCoin::c_class,
        &CrateHealth::c_class,
        &CrateUtility::c_class,
        &CrateWeapon::c_class,
        &SentryGunPayload::c_class,
        &Postmaster::c_class,
        // Behind the game's own list: the physics classes first, then the rest.
        &PhysicalEntity::c_class,
        &PhysicsObject::c_class,
        &Anchor::c_class,
        &DynamicWaterDrainMan::c_class,
        &DynamicWaterEmitterMan::c_class,
        &PhysicsChain::c_class,
        &BarrelDestructionBot::c_class,
        &CrateCollectionBot::c_class,
        &CrateDestructionBot::c_class,
        &CrateInteractionBot::c_class,
        &GadgetInteractionBot::c_class,
        &SoundInteractionBot::c_class,
        &SceneryMan::c_class,
        &RandomLandObjectMan::c_class,
        &Girder::c_class,
        &GirderMan::c_class,
        &ResourceGroupMan::c_class,
        &SoundResourceMan::c_class,
        &SceneScriptMan::c_class,
        &TransientParticleEffect::c_class,
        &EffectsMan::c_class,
        &GrubPoser::c_class,
        &GrubPoserCore::c_class,
        &GrubStats::c_class,
        &BaseGrubPlacerLogic::c_class,
        &BaseTurnEnder::c_class,
        &TallyMan::c_class,
        &RoundEndScreenWithTally::c_class,
        &RoundEndScreen::c_class,
        &PuzzleRoundEndScreen::c_class,
        &CampaignRoundEndScreen::c_class,
        &KnockOutHelper::c_class,
        &UISettings::c_class,
        &BaseCamera::c_class,
        &LocalCamera::c_class,
        &LogicalCamera::c_class,
        &LocalSpectatorCam::c_class,
        &FreeViewCam::c_class,
        &TrackingCamera::c_class,
        &CropToFitCamera::c_class,
        &TargetCam::c_class,
        &IntroCam::c_class,
        &ReplayCamera::c_class,
        &ReplayLandscapeCam::c_class,
        &ReplayStaticPosCam::c_class,
        &ReplayZoomCam::c_class,
        &BadCameraMan::c_class,
        &DirectorService::c_class,
        // The payload kinds behind the game's list, in the payload unit's order.
        &SkydiverStrikePayload::c_class,
        &FlameThrowerPayload::c_class,
        &HomingPayload::c_class,
        &MegaMortarPayload::c_class,
        &PoisonBombPayload::c_class,
        &PoisonPayload::c_class,
        &WaterBombPayload::c_class,
        &WaterStrikePayload::c_class,
        &GrubCharmPayload::c_class,
        &FlameOrbPayload::c_class,
        &MolePayload::c_class,
        &WandererPayload::c_class,
        &SkunkPayload::c_class,
        &ExplosionPayload::c_class,
        // The gadgets of the payload unit's pairs, in its order.
        &ControlledStrikeGadget::c_class,
        &GraveDiggerGadget::c_class,
        &HealthSplitterGadget::c_class,
        &SnorkelGadget::c_class,
        &PobjectSpawnerGadget::c_class,
        &TeleportGunGadget::c_class,
        &WaterJetpackGadget::c_class,
        &PoisonBombGadget::c_class,
        &GrubCharmTossGadget::c_class,
        // The aiming helpers behind the game's list, in the gadget unit's order.
        &AimAngleHelper::c_class,
        &FuseTimeHelper::c_class,
        &GrubSelectHelper::c_class,
        // The gadget kinds behind the game's list, in the gadget unit's order.
        &WaterPistolGadget::c_class,
        &HomingGadget::c_class,
        &UnpoweredProjectileGadget::c_class,
        &PoisonGunGadget::c_class,
        &MeleeGadget::c_class,
        &BaseballBatGadget::c_class,
        &HammerGadget::c_class,
        &KnockoutGadget::c_class,
        &ProdGadget::c_class,
        &BlowTorchGadget::c_class,
        &RisingPunchGadget::c_class,
        &StickUpGadget::c_class,
        &WrenchGadget::c_class,
        &ParachuteGadget::c_class,
        &GrappleRopeGadget::c_class,
        &TossGadget::c_class,
        &MagnetTossGadget::c_class,
        &MoleTossGadget::c_class,
        &PlugHoleTossGadget::c_class,
        &BombDropGadget::c_class,
        &CrateStrikeGadget::c_class,
        &LightningStrikeGadget::c_class,
        &SecondaryDropGadget::c_class,
        &ExplosionToolGadget::c_class,
        &PassTurnGadget::c_class,
        &SurrenderGadget::c_class,
        &GrubSelectGadget::c_class,
        &JetpackGadget::c_class,
        &DrillGadget::c_class,
        &KamikazeGadget::c_class,
        &TeleportGadget::c_class,
        &TeleShieldGadget::c_class,
        &TeleSwapGadget::c_class,
        &RandomStrikeGadget::c_class,
        &MarshyGadget::c_class,
        &GirderGadget::c_class,
        &TelekinesisGadget::c_class,
        &UFOGadget::c_class,
        // The graphical services of shadows and effects behind the game's list.
        &ShadowMan::c_class,
        &EffectsHelper::c_class,
        // The HUD's bridge in the task tree behind the game's list.
        &HudProxy::c_class,
        // The influence map's work grid behind the game's list.
        &InfluenceWorkGrid::c_class,
        // The save manager behind the game's list.
        &SaveGameMan::c_class,
        // The text chat service behind the game's list.
        &PCTextChat::c_class,
        // The front end's news ticker behind the game's list.
        &FeNewsTicker::c_class,
    };
    // The array takes its size from its entries and the loop takes its end from the array, so
    // there is no count to keep in step when an entry is added or removed. A class is registered
    // only after those listed before it, for example TaskObject before TaskMan and BaseCamera
    // before LocalCamera.
    for (QelClass* pClass : apClasses) {
        // The null test comes first and cuts the expression short, so the address check is made
        // only for a pointer that isn't null. That check covers the size of a whole QelClass, not
        // just its first byte. It stands inside the loop, so an entry is checked just before its
        // own registration, when the ones before it have already been handed over.
        QELASSERT(((pClass) != 0) && QelIsValidAddress((pClass), sizeof(QelClass), false));
        // What is passed is the address of the class's own static descriptor, not of the array
        // slot. The array is local and ends with this function, but the descriptors it points to
        // live as long as the program, so the pointers stay valid after the return. No result is
        // looked at here, and the loop goes on to the next entry in any case.
        QelClassManager::RegisterClass(pClass);
    }
}
