/*
 * Checks what the start-up registration leaves behind for the game itself: the order and identity
 * of the pending classes, the place and settings of the game's unit, and two fixed values. The
 * fixture registers units and then classes before each test and undoes that afterwards, because
 * both lists are reached through static functions and are shared by the whole process. The tests
 * then only read: one follows the class list from its head, one follows the unit list to its tail.
 * No test here starts the engine, so the lists are seen as registration left them.
 */
#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"

#include "Grubs/Cameras/PeekPokeData.h"
#include "Grubs/Game/GameUnit.h"
#include "Grubs/Game/ResourceGroupMan.h"

#include "XBase/QelClass.h"
#include "XBase/QelClassManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test a fresh registration. GoogleTest builds a new fixture object per test, but the
// unit and class lists live outside that object, so their clean state depends on SetUp and
// TearDown being a matching pair. A test added here can count on both lists being filled before
// its body runs.
class GameStartupTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before the body of each test that names this fixture, so the bodies
    // hold no registration calls of their own.
    void SetUp() override
    {
        // Units go first and classes second, the same sequence as in the other start-up fixtures.
        // The class order checked below is the product of these two calls and nothing else, so a
        // change in either one shows up in the table.
        RegisterAllUnits();
        // Fills the pending list that the first test walks. Each class is put in front of those
        // already there, so the last one registered by this call becomes the head.
        RegisterAllClasses();
    }

    // GoogleTest runs this even when a fatal assertion has ended the test body early, so a failed
    // test still gives the next one empty ground to register on.
    void TearDown() override
    {
        // The same helper serves tests that start the engine and tests that don't. Without this
        // call the next SetUp would register on top of the lists left by this test, and the
        // positions checked here would no longer mean anything.
        StopEngineAndUnregisterAllUnits();
    }
};

// Pins the registration order of the game's classes along with each one's name, category and class
// id. Adding, removing or moving a registration means making the matching change in the table, at
// the mirrored position: a class registered after FeNewsTicker needs a new first row, and one
// registered between XBitmapLandscape and XPCBitmapLandscape needs a row between the last two.
TEST_F(GameStartupTest, GameClassesCloseThePendingListInTheGamesOrder)
{
    // Rows stand in list order, which is registration order reversed. Reading from the bottom up
    // gives the order of the calls: XBitmapLandscape first, the other landscape containers next,
    // then XCustomDraw, TaskObject, TaskMan and so on up to FeNewsTicker.
    const struct
    {
        // Compared with the name the class record reports, and also printed by the other checks so
        // that a failure can be traced to its row.
        const char* name;
        // The number the class was registered with. The rows use 0, 2, 9 and 10, and the category
        // is independent of position: classes with 9 and 10 are mixed throughout the list, so it
        // can't be worked out from the neighbours when a row is added.
        uint32_t category;
        // Kept as text in the braced form and parsed inside the loop. The ids are therefore
        // written out a second time here rather than taken from the constants the classes use, and
        // a changed constant can't pass unnoticed.
        const char* guid;
    } expected[] = {
        // Pushed last, so first in the list.
        {"FeNewsTicker", 9, "{3C7A51E2-86D4-4B19-A0F3-5E92C1D7B648}"},
        {"PCTextChat", 10, "{6D2B9A41-3E7C-4F15-8A60-C4B1D93E2F07}"},
        {"SaveGameMan", 10, "{6F216E62-FB55-43E6-8E56-9AA474A6EC58}"},
        {"InfluenceWorkGrid", 9, "{5C3E9A71-2D4B-4F8E-A6C0-7B19E2D4F358}"},
        {"HudProxy", 9, "{F255EB3C-8F5B-4990-8247-A12CC457B63B}"},
        {"EffectsHelper", 10, "{FE2F336D-199F-4BEF-A3E8-200051F24BE5}"},
        {"ShadowMan", 10, "{E1CB5F5C-BC86-4E16-9D07-E305260883D0}"},
        {"UFOGadget", 9, "{24F884C1-85E0-42CE-8CE1-011B8966B0B8}"},
        {"TelekinesisGadget", 9, "{CAA51362-EE8F-4C8C-82F6-4740EA35D4C5}"},
        {"GirderGadget", 9, "{425C829E-F302-4910-A896-96A3A72D19DB}"},
        {"MarshyGadget", 9, "{E455759D-E106-4992-BC4B-AF1320DEE655}"},
        {"RandomStrikeGadget", 9, "{86DFB607-055D-4DB6-AA22-49076A46885C}"},
        {"TeleSwapGadget", 9, "{C8E40419-EB87-4D45-9550-86DDC5F9A85B}"},
        {"TeleShieldGadget", 9, "{41725090-AE62-4CBE-980B-AA3C1361FAD3}"},
        {"TeleportGadget", 9, "{BD0FCF47-BF57-413C-A431-5A7B71C21720}"},
        {"KamikazeGadget", 9, "{31D965D8-80C0-4827-A3A0-98F13D2DE486}"},
        {"DrillGadget", 9, "{288B7438-4FD6-48F7-B4FD-F81173A64D6E}"},
        {"JetpackGadget", 9, "{3DB3ECF1-0F9D-4E48-8B67-132AE127CC9D}"},
        {"GrubSelectGadget", 9, "{5033AC94-4ABD-49F8-B5F9-D821F6BBB0DB}"},
        {"SurrenderGadget", 9, "{0549700D-2B42-4ACD-93FA-0487B2C31E4A}"},
        {"PassTurnGadget", 9, "{DCB4DCBF-BDAE-4F17-9E28-B8392860D541}"},
        {"ExplosionToolGadget", 9, "{7E3B3BD9-71BE-4906-ABF4-ACAD4C5C8180}"},
        {"SecondaryDropGadget", 9, "{779F7942-50A9-4F8A-905D-405791D2B12F}"},
        {"LightningStrikeGadget", 9, "{747E9DEE-7104-466C-8983-5D2E6D29CF79}"},
        {"CrateStrikeGadget", 9, "{79DB1BDB-562A-4845-B9B0-9BDCF2D1CC3D}"},
        {"BombDropGadget", 9, "{72848942-1DAE-4597-8C0F-ECC0FF43655E}"},
        {"PlugHoleTossGadget", 9, "{77DBE59C-8CD6-4C99-8E2B-D1E1AFB3705F}"},
        {"MoleTossGadget", 9, "{ABB1EC9A-F831-4E72-A231-7337C9094D9B}"},
        {"MagnetTossGadget", 9, "{2C4FE760-0384-44CA-AC51-D6FB7977F763}"},
        {"TossGadget", 9, "{B0AAE84E-F7A4-4DA4-A7DF-3AD958B92205}"},
        {"GrappleRopeGadget", 9, "{4E3B8E85-425D-4468-B9C9-B419BF6C4799}"},
        {"ParachuteGadget", 9, "{A0A4B01B-ED53-4259-A5D6-27B27C14F44D}"},
        {"WrenchGadget", 9, "{34CFD1FF-84E5-497D-8B99-C37284669730}"},
        {"StickUpGadget", 9, "{8F556A87-E1AD-42B0-9C33-6A1E1F08F753}"},
        {"RisingPunchGadget", 9, "{BD3DF6CD-5464-49B5-8519-0C136E9AA475}"},
        {"BlowTorchGadget", 9, "{ED9EC6C8-01D1-4A4C-B688-EEFB58BDA9DB}"},
        {"ProdGadget", 9, "{E015E091-FF67-4755-A3A5-4B1C025D0C8F}"},
        {"KnockoutGadget", 9, "{BABEE264-08FE-4356-9356-30AC1A33429A}"},
        {"HammerGadget", 9, "{742E87E1-53E9-4292-B483-A0B1535F536F}"},
        {"BaseballBatGadget", 9, "{727B8AF5-81C5-40B9-9D49-CDAB95214A29}"},
        {"MeleeGadget", 9, "{C820178B-226B-4AC6-93D0-52CF909ED872}"},
        {"PoisonGunGadget", 9, "{EACA725F-BA7F-4102-BE7B-72DFAB64078F}"},
        {"UnpoweredProjectileGadget", 9, "{3BBC6768-CACC-4455-8C4B-B4690A224600}"},
        {"HomingGadget", 9, "{D2B44C8F-02F4-4F77-A6FD-347CA62C7796}"},
        {"WaterPistolGadget", 9, "{79DEA5C9-F8A1-4D7A-B3BA-14ACD112235C}"},
        {"GrubSelectHelper", 9, "{7C0D4323-F6FC-4F8F-B16C-978D5A0B38D3}"},
        {"FuseTimeHelper", 9, "{5ABB0E3C-258F-4527-A2B5-7F9173CC781D}"},
        {"AimAngleHelper", 9, "{607949EB-A4CC-4211-BE7A-E6CE0273B9E4}"},
        {"GrubCharmTossGadget", 9, "{58E30660-F718-44DB-8161-51BA7F3EBE2E}"},
        {"PoisonBombGadget", 9, "{399F5646-B88B-4A0A-96AC-C509C73017F5}"},
        {"WaterJetpackGadget", 9, "{A28CE170-44D4-478B-9299-B87EF7A961C7}"},
        {"TeleportGunGadget", 9, "{D67BB789-66ED-4D07-A82B-C1D0F8A067E4}"},
        {"PobjectSpawnerGadget", 9, "{7644F611-6D98-417E-AFA6-5D4078BD336B}"},
        {"SnorkelGadget", 9, "{C0B781CA-1389-44B7-A5A7-8B909CC7E560}"},
        {"HealthSplitterGadget", 9, "{53563776-1A92-4061-A56C-EEBF39A85632}"},
        {"GraveDiggerGadget", 9, "{A952B945-5A03-4994-932C-37AB5AA8C0CE}"},
        {"ControlledStrikeGadget", 9, "{FD3F4E29-C531-4834-800C-4E55C2F0951E}"},
        {"ExplosionPayload", 9, "{0251142B-CFA8-4FA0-A369-12BD077C08CD}"},
        {"SkunkPayload", 9, "{3A038B4F-8CA2-4BA3-ABF4-7C7B19E017A1}"},
        {"WandererPayload", 9, "{D8046BF5-12C8-45E4-8468-51913B8F31B9}"},
        {"MolePayload", 9, "{F0DD5094-224C-42D1-B296-340FB758BC84}"},
        {"FlameOrbPayload", 9, "{B87D63BA-D97C-4438-B7A7-7457BE27CA65}"},
        {"GrubCharmPayload", 9, "{DBEC337A-86F6-4E68-898C-7F9E3B93570B}"},
        {"WaterStrikePayload", 9, "{1EC444AF-59AE-435A-A589-997F9ECC392C}"},
        {"WaterBombPayload", 9, "{90939D6B-2269-4794-B22A-EA56905BE374}"},
        {"PoisonPayload", 9, "{A74FD3B4-0573-4E85-BFCB-0E288A8E8BA3}"},
        {"PoisonBombPayload", 9, "{CF09E89E-EDCB-41F9-A2AC-E68238CD268C}"},
        {"MegaMortarPayload", 9, "{606111C9-E106-459C-8E9D-9C28A7E017FD}"},
        {"HomingPayload", 9, "{3C96261E-DBF8-4666-ADA0-0CDDA92C2E41}"},
        {"FlameThrowerPayload", 9, "{43B7B465-F7A9-4035-956E-71BC1972566E}"},
        {"SkydiverStrikePayload", 9, "{B4656928-0F09-41F0-9A9E-202A543183DB}"},
        {"DirectorService", 9, "{0E495C9F-B331-4AE8-9897-7C3C4BEE361C}"},
        {"BadCameraMan", 9, "{D868CE39-BC68-4CA0-BE79-E031C8D8CEB6}"},
        {"ReplayZoomCam", 9, "{CC9B0733-163B-466B-8A5C-18FB93235DE6}"},
        {"ReplayStaticPosCam", 9, "{4B6F6D56-A30C-433D-8D69-0B1169D0BD0C}"},
        {"ReplayLandscapeCam", 9, "{48A3C5B3-5520-450C-A1EA-5CB7298B255D}"},
        {"ReplayCamera", 9, "{5E6A6323-6318-40F0-AB73-E93148850AC8}"},
        {"IntroCam", 9, "{0C22705F-2B98-49F1-8082-7CED35E2689D}"},
        {"TargetCam", 9, "{31DEFFD5-6A1D-4E83-9817-051582050B3F}"},
        {"CropToFitCamera", 9, "{792FA47F-48CF-4E80-92CF-D17FDD238439}"},
        {"TrackingCamera", 9, "{7E0BC64D-5FAC-44DF-AB73-D7B821FDD294}"},
        {"FreeViewCam", 9, "{52914DAD-6574-48CD-95AC-40D5B8C25547}"},
        {"LocalSpectatorCam", 9, "{13244396-370A-4FE5-B5AF-A71302FFCD06}"},
        {"LogicalCamera", 9, "{E8BB50C5-32A8-4541-AC8D-6C814853EF7A}"},
        {"LocalCamera", 9, "{6F05C8E1-C4E2-4D0C-B595-B916245E3A61}"},
        {"BaseCamera", 9, "{228D386E-9D29-46B5-8D74-7CF1B3A2FD4F}"},
        {"UISettings", 9, "{DA26FE87-B0CD-42FD-8AF5-D8CC905DFCB8}"},
        {"KnockOutHelper", 9, "{17CBB01B-B844-4EB0-95AE-0841AA03A7A5}"},
        {"CampaignRoundEndScreen", 9, "{F5085C4B-FD40-4B7B-AD92-F677AE610D73}"},
        {"PuzzleRoundEndScreen", 9, "{936B1407-A63A-4D57-A412-4DA5A13490FE}"},
        {"RoundEndScreen", 9, "{51A7F1DE-1744-48CF-984D-2A247591AAC5}"},
        {"RoundEndScreenWithTally", 9, "{6A7DA204-259B-4BB9-807A-977EDC44923D}"},
        {"TallyMan", 9, "{B2D302E2-5A57-44B2-BD41-C2A64CDC2A45}"},
        {"BaseTurnEnder", 9, "{6F983133-7A70-4EDD-8F2A-552DB254EA19}"},
        {"BaseGrubPlacerLogic", 9, "{867A0392-9010-42EF-8BB4-748E85CCAD00}"},
        {"GrubStats", 9, "{F62262B7-ACD2-464E-9DC8-E41A920945E3}"},
        {"GrubPoserCore", 9, "{2534C0F9-B66A-4D0A-8F4E-05BCA3AFE334}"},
        {"GrubPoser", 9, "{61C470B9-227F-447A-A92E-6030F698A3ED}"},
        {"EffectsMan", 9, "{170EF64B-9203-4A6F-ACDA-DB2D79351146}"},
        {"TransientParticleEffect", 9, "{593B6380-62AA-4815-B4DD-DFCAF026DB9C}"},
        {"SceneScriptMan", 10, "{72E37517-3FE7-4619-9C35-C666D9495DBD}"},
        {"SoundResourceMan", 10, "{BB6FD984-E58D-430A-8106-E100A1B000B7}"},
        {"ResourceGroupMan", 10, "{114B09AC-0577-4543-A118-9A48006C58BC}"},
        {"GirderMan", 9, "{C543E8F5-5D00-4A1B-92AA-96C3BABE7031}"},
        {"Girder", 9, "{AD827ED9-D56A-45EE-9CFB-16868B582B49}"},
        {"RandomLandObjectMan", 9, "{8C73CDE9-8919-4D45-919E-0C475FB661C0}"},
        {"SceneryMan", 9, "{A6E40325-C62C-4561-9DB5-DFE07E05EDF0}"},
        {"SoundInteractionBot", 9, "{3605C919-89CB-4396-814F-754769D3AA7A}"},
        {"GadgetInteractionBot", 9, "{1AA30192-BAC8-4C90-85CB-C9BAAF770300}"},
        {"CrateInteractionBot", 9, "{6FADDA56-A146-4DF2-8965-D2191A84DD40}"},
        {"CrateDestructionBot", 9, "{35B38D33-9B4B-432C-B163-261BC5126AAE}"},
        {"CrateCollectionBot", 9, "{56558D60-2990-42AA-ACE4-12226983C3DF}"},
        {"BarrelDestructionBot", 9, "{B5CECE02-3211-4BA9-90E1-FDC0ED0C3988}"},
        {"PhysicsChain", 9, "{3FD87C49-F59E-46E5-9390-5200413D35C7}"},
        {"DynamicWaterEmitterMan", 9, "{2D959D07-B2A7-4289-A78B-74DD8DFCAB84}"},
        {"DynamicWaterDrainMan", 9, "{5696DF51-A6A7-4B08-80BF-DFA15638F411}"},
        {"Anchor", 9, "{7FA5C7A3-7988-4B60-BE51-07FEDDE41065}"},
        {"PhysicsObject", 9, "{5FAD6B4B-7AF7-4CB4-A1C1-E7F99F658A08}"},
        {"PhysicalEntity", 9, "{9785C5E4-145B-4B57-A49F-BEE95E509ED8}"},
        {"Postmaster", 9, "{ECE94830-971E-4A1F-A2B5-E1B088389BAE}"},
        {"SentryGunPayload", 9, "{104A31E1-687E-4CD2-BB5C-35B2AC190E7C}"},
        {"CrateWeapon", 9, "{65177154-E8C9-44AA-9F77-E1696A657739}"},
        {"CrateUtility", 9, "{A56EF54F-E33B-4F3C-AB1F-8D0F95CFF40E}"},
        {"CrateHealth", 9, "{653A0389-95A4-409F-AEE2-3C241BC6A83C}"},
        {"CrateCoin", 9, "{15528391-609C-4BF0-8AA2-531E1CA94169}"},
        {"CrateVital", 9, "{68F70CDF-FE32-4CE9-AE83-D2E05CC55D72}"},
        {"CratePayload", 9, "{5BA941E1-7499-4A69-9F4D-D9435C57029C}"},
        {"PlugHolePayload", 9, "{3DA95393-A687-4FEB-9797-0610CCA4FAE5}"},
        {"ElectromagnetPayload", 9, "{02849AA0-D3CB-4D35-9E71-6BD5202C5247}"},
        {"BunkerBusterPayload", 9, "{BA830304-5B1C-4401-8297-0FC6BA3ECC4A}"},
        {"MinePayload", 9, "{B9F914A3-DEDE-40FB-BE86-50CE1697B314}"},
        {"EmpPayload", 9, "{030AF8BB-E1A4-4CFC-A150-E32B56D136F7}"},
        {"TargetHelper", 9, "{A1218E42-466A-4D8A-A9CC-20DED5B6EDD0}"},
        {"MonolithPayload", 9, "{E7B705F3-7AD9-43DE-B045-F7461BBA9963}"},
        {"AutomaticFireGadget", 9, "{38CA65A0-CC67-4F32-8E0B-D85B3878F7BC}"},
        {"DirectFireGadget", 9, "{BD160215-B7BD-42AB-BF4C-4535378AD3DC}"},
        {"ShotgunGadget", 9, "{325C15B6-9CA0-4883-9AD6-82C590EACCD4}"},
        {"BisonPayload", 9, "{2EF58BFC-B862-4E27-A204-EEE76DEC6705}"},
        {"AnimalPayload", 9, "{6CBC720F-516F-4EDB-932B-C4E4F31BB27D}"},
        {"GoatPayload", 9, "{0CF4A714-EC0A-4B02-9EAB-4432FAF7F868}"},
        {"AlbatrossPayload", 9, "{DC89B0FA-81F1-4304-875B-92FF3A32BAEC}"},
        {"PetrolBombPayload", 9, "{D912FD7C-56CA-464D-B959-10CE99ED9418}"},
        {"NapalmStrikePayload", 9, "{F08664DC-98DB-453F-A906-748814479559}"},
        {"DynamitePayload", 9, "{20662881-5D45-4CEB-A905-F9C2D8C71942}"},
        {"GrubGroupMan", 9, "{C5C6B04D-F946-4157-A95B-B9F20CD858A2}"},
        {"AngledGadget", 9, "{48FDDBEF-B455-40EA-9E88-E8BA0B5339E5}"},
        {"ClusterBombPayload", 9, "{B4D6F988-C25E-4491-8C8F-F8BE566B34F2}"},
        {"PodBombPayload", 9, "{36A987A4-9E49-454A-AF0A-6E77E4D1CC5A}"},
        {"ArmageddonPayload", 9, "{544589E5-0A23-417D-80FD-EC2CDDB87491}"},
        {"AirStrikePayload", 9, "{0523BEF7-E142-484D-BA0B-4523C5B7993A}"},
        {"BellChargePayload", 9, "{9F01520D-F4C3-4738-A6F2-2C57FB4ED77C}"},
        {"GrenadePayload", 9, "{61DD3960-EC47-4F3F-931B-434E43B06D43}"},
        {"TimeBombPayload", 9, "{7E05193D-C753-4B9F-A907-ABF82E524803}"},
        {"ProjectileGadget", 9, "{6E0DFB93-1D65-4738-B4E9-2C876779EF1D}"},
        {"ProjectilePayload", 9, "{03047148-1367-4F03-AA57-0A122B994E3E}"},
        {"BazookaPayload", 9, "{197C8968-8D69-42AC-92D3-D285C2ABDE56}"},
        {"PhysicsBench", 9, "{318F0DA2-CB4C-47B0-BC30-C130B8C2189F}"},
        {"PhysicsMan", 9, "{7D9ED6EF-16E4-4094-81BC-959B653DBD30}"},
        {"AIInfluenceMapCell", 9, "{0E0A6C2B-7B6F-4C1E-9D35-2E8B1A4C6F10}"},
        {"NullGadget", 9, "{6BBD7A0A-D4EF-4E21-BF91-4C32CA16A26A}"},
        {"AIInfluenceMap", 9, "{85872E5D-97B3-4B37-9EC6-AEAE2CC25D1D}"},
        {"BaseGadget", 9, "{022A3895-1B0E-4F0D-AA9B-8F464607EA1E}"},
        {"BasePayload", 9, "{7AD715F9-76B3-43DF-BE23-1D428827FFE3}"},
        {"GadgetMan", 9, "{CDB87237-9D4D-457D-905C-8BE5F6E32EE9}"},
        {"PayloadMan", 9, "{D7CF0B1F-15E2-40D2-8D1B-59BBDEC4550C}"},
        {"GrubTracker", 9, "{5E0C7A3B-2D41-4F86-9B17-C3E8A4D2F619}"},
        {"RoundEnderCrates", 9, "{98678F0B-974A-40CB-868B-5E9C295A5D54}"},
        {"RoundEnderFastest", 9, "{8B719BDB-4E8D-4119-8CCD-F511B3D8E9DA}"},
        {"BaseBriefLogic", 9, "{E6CA6DB0-3975-4072-B8E4-1DEA659E6EB5}"},
        {"BaseTurnStats", 9, "{A02764ED-8463-4503-AC6E-0C80B531C7B4}"},
        {"BaseTurnLogic", 9, "{9D995382-C2F3-4A25-9886-CC5FDD3E15DF}"},
        {"BaseRoundStats", 9, "{8114A115-2DCA-44DE-9617-0ADC8ECB602C}"},
        {"BaseRoundEnder", 9, "{230F8D83-7DFF-42C6-BDCD-ADCDF4E89009}"},
        {"BaseRoundLogic", 9, "{5999F1E0-8061-4949-9A46-2A45DAAF453D}"},
        {"BaseMatchStats", 9, "{23650B37-8EA1-40E5-81C0-ECE585AE2D3E}"},
        {"BaseMatchEnder", 9, "{5E4591C7-E112-4991-8BF8-04D01E3DBCFA}"},
        {"BaseMatchLogic", 9, "{4644A97A-B7C4-4673-AE18-59724A61F382}"},
        {"BaseFlowEnder", 9, "{FE5D023E-D458-40A8-AE0C-342568C3751A}"},
        {"BaseFlowLogic", 9, "{3372F724-C240-4830-A92A-39DB4371A951}"},
        {"ActivityMan", 9, "{7B968E79-0126-430D-9AB2-0CDC8D14CA0F}"},
        {"AIPayloadMan", 9, "{CCE38A02-57C9-40C3-BE0E-1591E12DE27E}"},
        {"AIMan", 9, "{E380D5A0-53DE-47DA-B825-FF9259AA442A}"},
        {"ToyParticle", 9, "{4B949A68-96B0-4C3D-8755-138653860AA0}"},
        {"ToyGrub", 9, "{44BAB96B-1913-4B31-BCA8-756EBF03EE42}"},
        {"ToyGrubPoser", 9, "{9D2F6C31-5B7E-4A40-8E1D-7C3A2B19F054}"},
        {"ToyMesh", 9, "{F471AD5C-CF5F-42EF-BA0C-481B4CD417F6}"},
        {"ToyLight", 9, "{58CCC431-66D7-48C6-A4E1-B5CC21CD7631}"},
        {"ToyCamera", 9, "{59BFC550-2BC3-4626-A746-0F97231FE48F}"},
        {"ToyCursor", 9, "{07D97730-98E4-412E-9F00-5D3BA5D9C071}"},
        {"ToyLocator", 9, "{E7CCCF68-B0D0-475A-BA53-EDEEC5615733}"},
        {"ToyMoody", 9, "{05B04CCD-8C12-4DB6-86C0-A584B076F39D}"},
        {"ToyPositioned", 9, "{CF6B36EF-5CA3-45C0-AD32-1F143A5FDD42}"},
        {"ToyBase", 9, "{FA9A3A3C-3C39-4F4D-A12E-42657E01FCB4}"},
        {"ToyMan", 9, "{BA33DE81-A406-429B-B989-F831CEEDB51F}"},
        {"BackgroundMan", 9, "{78608DF4-051F-4D32-9698-C4F2C09E4028}"},
        {"BackgroundParticleEffectManager", 9, "{1AA425B8-E4C8-4D4A-93E9-97D8D09DA756}"},
        {"Barrel", 9, "{2EBD07AB-DC43-4E82-BB62-8FCFCDCC23CA}"},
        {"BaseBackground", 9, "{15C7043D-1D06-4762-A50A-573BEA7C38BC}"},
        {"BaseParticleEffect", 9, "{A84879D3-DA43-4694-8239-9494001201AB}"},
        {"CameraMan", 9, "{B3D27EF6-27FA-43D6-894F-59AE496D3046}"},
        {"DynamicWaterMan", 9, "{DB030969-7225-41EE-B8AC-0B43DC0D46F9}"},
        {"LandscapeLights", 9, "{6B811FB8-3634-412F-A5E7-2D3D2DD74393}"},
        {"ExitPointMan", 9, "{3951D9EF-71C8-4BD4-ADAA-96FB4DB02E32}"},
        {"ExplosionMan", 9, "{6DA5BF8A-5999-4FCE-AFC3-DBEDB8307CFB}"},
        {"FlameMan", 9, "{6FF507A8-83A6-432E-9318-A785B7014D9D}"},
        {"Flame", 9, "{05D3FCB9-CCC3-43AA-9752-372AAB4AC3C0}"},
        {"HudMan", 9, "{3BCF187E-C032-423A-809E-E66B42E922A9}"},
        {"DynamicWaterPC", 9, "{B873E600-7D09-4FE3-AC4A-C6785FA8B928}"},
        {"RandomSound", 9, "{513BF1F1-FCF1-4335-83AF-A6B78E92DB09}"},
        {"RandomStereoSound", 9, "{36D8C23A-0450-46FE-B6DA-2B3C9BA9515C}"},
        {"ReplayMan", 10, "{034F0835-3708-4E02-9775-A754ADD3D166}"},
        {"StatsMan", 9, "{21231F5F-013C-438C-9FDA-76A357C7B5AE}"},
        {"TeamLogic", 9, "{00C6BEC0-CF31-4DA6-A130-96BCA7DA845E}"},
        {"TurnLogic", 9, "{2C401AFA-ECEC-47A4-AF5C-6B7B1C8C933A}"},
        {"Grub", 9, "{1C24BD99-10EF-4406-B40C-7647F9BDC0A2}"},
        {"GrubMan", 9, "{3A9E4C61-8B27-4F0D-A5D3-7C12E9B84F06}"},
        {"LandscapeMan", 10, "{6752C758-B4DE-45ED-9BEE-8DF21BBD79BF}"},
        {"BaseEntity", 9, "{C762E8D8-4800-430C-90F2-F62908471B1B}"},
        {"BaseManager", 9, "{E9F8AE17-A585-485D-942E-69271C661507}"},
        {"BaseMesh", 9, "{DF43C783-7E5C-491C-9C7C-E41B9396FFC1}"},
        {"BaseSound", 9, "{C39F5B8C-C3FA-4C9B-ABD6-E482FE5340F5}"},
        {"CustomDraw", 9, "{01348041-42B9-4858-B942-DD20B2431F04}"},
        {"FadeMan", 10, "{DF1BE5DD-3CBD-4135-8D99-60CEA81BBAD1}"},
        {"GameFlow", 9, "{39CF27EE-5AE1-455C-8CE6-0A65039B66FD}"},
        {"ParticleMan", 10, "{9015A2D9-70A0-4E6F-9636-8E127EDEBD6A}"},
        {"RandomLandscape", 10, "{475FFFAF-41BB-4C70-9B4A-612977213AB2}"},
        {"RawInputTranslator", 10, "{A3CCFE02-85B1-421F-A607-41435248BC63}"},
        {"SoundMan", 9, "{631419A2-1F14-474F-B11F-93909ECBFFD7}"},
        {"TaskMan", 10, "{29BCC281-3EEC-4120-85FC-F9CBB12FCBF5}"},
        {"TaskObject", 0, "{846B3F4F-A13B-4F77-9D8C-7394D6BFE1F0}"},
        {"XCustomDraw", 2, "{E7001468-301D-4D80-8806-6FE002A6E155}"},
        // The landscape's draw containers come right before the game's classes.
        {"XXenonBitmapLandscape", 2, "{C8FBFE3B-2388-4B8C-A947-AB150A1618CF}"},
        {"XPC3DLandscape", 2, "{8C135278-3C4C-46BD-9322-FAAD26E8CBD1}"},
        {"XXenon3DLandscape", 2, "{769CC251-24E3-4527-BAAE-CEB6D74262E1}"},
        {"X3DLandscape", 2, "{733A4676-E87D-44E0-A95E-A250D004CB69}"},
        {"XPCBitmapLandscape", 2, "{DF581461-C236-469C-B2FE-493B1E46043A}"},
        {"XBitmapLandscape", 2, "{A70BE9AD-52DF-4DF2-9810-A5D1AF98681D}"},
    };
    // The walk begins at the head, so the game's classes have to be the most recent registrations.
    // A class registered after them from anywhere else would become the head and put the first row
    // out of step.
    QelClass* pClass = QelClassManager::GetFirstPending();
    // The table drives the loop, not the list. The list may go on after the last row, and what
    // follows there is not looked at by this test.
    for (const auto& e : expected) {
        // Has to be fatal, since the checks below go through the pointer. If the list is shorter
        // than the table, the test stops here and prints the name of the first class that has no
        // entry.
        ASSERT_NE(pClass, nullptr) << e.name;
        // Compares the characters, not the pointers. The check is not fatal, so one missing class
        // gives a long run of failures: without PCTextChat, the second row would meet SaveGameMan,
        // the third InfluenceWorkGrid, and each later row would be one off as well. The first
        // failure reported is the one that tells where the order changed.
        EXPECT_STREQ(pClass->GetName(), e.name);
        // A wrong category leaves the walk in step, so the remaining rows are still checked and
        // one run can report several wrong categories.
        EXPECT_EQ(pClass->GetCategory(), e.category) << e.name;
        // Declared inside the loop so that every row starts from a zeroed id and nothing is
        // carried over from the row before.
        GUID id{};
        // Separates a mistyped string in the table from a class with the wrong id. If the text
        // doesn't parse there is nothing meaningful to compare, so the test ends at this point.
        ASSERT_TRUE(QelParseGuid(e.guid, &id));
        // The record hands out its id by pointer, and the next check dereferences it. A class
        // registered without an id is therefore reported by name here instead of bringing the test
        // program down.
        ASSERT_NE(pClass->GetGuid(), nullptr) << e.name;
        // Compares the ids by value. The record's id and the parsed one are separate objects, so
        // comparing addresses would fail for every row.
        EXPECT_TRUE(QelIsEqualGUID(*pClass->GetGuid(), id)) << e.name;
        // Moves the list on by one for each row, after the checks have used the current class. The
        // position in the table and the position in the list stay equal only because this is the
        // one place where the pointer advances.
        pClass = pClass->GetNextClass();
    }
}

// Pins the unit that the game adds to the engine's own units. Its place is the opposite of that of
// the game's classes: they stand at the head of their list, while the unit stands at the tail of
// the unit list.
TEST_F(GameStartupTest, TheGameUnitIsLastAndKeepsItsOwnLog)
{
    // The loop stops at the unit whose m_pNext is null. It tests pLast as well, so an empty list
    // leaves the pointer null rather than reading through it.
    XUnit* pLast = XAutoInit::GetFirstUnit();
    while (pLast && pLast->m_pNext) pLast = pLast->m_pNext;
    // Compares addresses, so another unit with the same name and id in last place would not do. It
    // is fatal because the lines below read the members of this unit, and their results would be
    // misleading for a different one.
    ASSERT_EQ(pLast, GetGameUnit());
    // The name is compared as text; the address check above has already settled which unit this
    // is.
    EXPECT_STREQ(pLast->m_pszName, "Game");
    // The game's unit carries 0 here, while units such as QelInput, XSAnim, XSound and XMovie are
    // expected to carry 1 in the tests beside this one.
    EXPECT_EQ(pLast->m_bEngineUnit, 0);
    // The hook must be the very object that GetGameUnitContext returns by reference, so its
    // address is compared. A hook pointing to another unit's context would have the same type and
    // could only be told apart this way.
    EXPECT_EQ(pLast->m_pHook, &GetGameUnitContext());
    // Starts zeroed and is filled by the parse on the next line.
    GUID id{};
    // Fatal for the same reason as in the class walk: an id that didn't parse would make the
    // comparison below meaningless.
    ASSERT_TRUE(QelParseGuid("{FDBB87B6-4815-4BD1-B7EB-9C1093B8139D}", &id));
    // This id belongs to the unit and is separate from the ids of the classes registered with it;
    // it does not occur in the class table above.
    EXPECT_TRUE(QelIsEqualGUID(*pLast->m_pGuid, id));
}

// Holds two constants in place that other code can depend on by value. Neither check needs the
// lists, but the test shares the fixture and so runs after a full registration.
TEST_F(GameStartupTest, TheNullHandleAndTheResourceGroupManagersRecordHoldTheirValues)
{
    // The whole 32-bit value is pinned first, including the top byte 0x01, which the next check
    // masks away. The unsigned suffix keeps the comparison between unsigned values.
    EXPECT_EQ(g_NullTrackable, 0x0100FFFFu);
    // Shows how the low 24 bits divide: 0x0100FFFF & 0x00FFFFFF gives 0x0000FFFF, so the low 16
    // bits hold the index 0xFFFF and the 8 bits above them hold the generation 0. A generation of
    // 1 with the same index would give 0x01FFFF and fail.
    EXPECT_EQ(g_NullTrackable & 0xFFFFFFu, 0xFFFFu) << "index 0xFFFF, generation 0";
    // Zeroed first, like the other ids parsed in these tests.
    GUID id{};
    // The same text as in the ResourceGroupMan row of the class table. There it is compared with
    // the id in the registered record, here with the named constant, so together the two tests
    // make sure that both carry one and the same id.
    ASSERT_TRUE(QelParseGuid("{114B09AC-0577-4543-A118-9A48006C58BC}", &id));
    // Code that asks for the manager by this constant finds the registered class only while the
    // two ids agree, so a change to one has to be made to the other and to both strings here.
    EXPECT_TRUE(QelIsEqualGUID(CLSID_ResourceGroupMan, id));
}

}  // namespace
