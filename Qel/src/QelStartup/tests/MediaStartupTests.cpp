/*
 * Checks the units for animation, particles, sound and movies: their order, their settings, and
 * the objects made through their classes. The first test reads the unit list before any start, the
 * second starts the engine and then creates objects by class id. Registration in the fixture has
 * to come before both, since the unit list and Qelmo are shared by the whole process.
 */
#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"

#include "media/XAnimChannel.h"
#include "media/XPfxEmissionEmitterGeom.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxLibrary.h"
#include "media/XAudioManager.h"
#include "media/XListener.h"
#include "media/XMovieBlackBoxPC.h"
#include "media/XMovieLibrary.h"
#include "media/XMovieManager.h"
#include "media/XMoviePlayer.h"
#include "media/XMusicInstance.h"
#include "media/XSAnimLibrary.h"
#include "media/XSoundInstance.h"
#include "media/XSoundLibrary.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class MediaStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllUnits();
        RegisterAllClasses();
    }

    void TearDown() override { StopEngineAndUnregisterAllUnits(); }
};

TEST_F(MediaStartupTest, AnimationParticleSoundAndMovieUnitsStandBetweenTheResourceAndHelpUnits)
{
    std::vector<std::string> units;
    for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = pUnit->m_pNext) units.push_back(pUnit->m_pszName);
    // Found by name, so units added before Xrm don't disturb the test.
    const auto it = std::find(units.begin(), units.end(), "Xrm");
    ASSERT_NE(it, units.end());
    // Xrm and the five units after it make six, so it + 5 is a valid element only if at least six
    // remain.
    ASSERT_GE(units.end() - it, 6);
    EXPECT_EQ(*(it + 1), "XSAnim");
    EXPECT_EQ(*(it + 2), "XPfx");
    EXPECT_EQ(*(it + 3), "XSound");
    EXPECT_EQ(*(it + 4), "XMovie");
    EXPECT_EQ(*(it + 5), "QelHelp");

    struct Row
    {
        XUnit* pUnit;
        GUID guid;
        uint8_t bEngineUnit;
        // Null means that the unit must have no module at all.
        const char* pszModule;
    } const rows[] = {
        {&g_XSAnimUnit, QelMakeGuid("{5D926D9D-FE12-4F9C-8ECE-EFC31BF4ACAC}"), 1, "XSAnimVoodoo"},
        {&g_XPfxUnit, QelMakeGuid("{D4731750-4564-4E39-A06F-E963B283A322}"), 0, "XPfxVoodoo"},
        {&g_XSoundUnit, QelMakeGuid("{102F0E06-AC35-4F8A-BDF5-E4664FFE0CC0}"), 1, nullptr},
        {&g_XMovieUnit, QelMakeGuid("{1FB19B7C-6666-4CE2-AD06-596356BB1961}"), 1, nullptr},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(QelIsEqualGUID(*row.pUnit->m_pGuid, row.guid)) << row.pUnit->m_pszName;
        EXPECT_EQ(row.pUnit->m_bEngineUnit, row.bEngineUnit) << row.pUnit->m_pszName;
        if (!row.pszModule) {
            EXPECT_EQ(row.pUnit->m_pModules, nullptr) << row.pUnit->m_pszName;
            // The checks below read through m_pModules, which is null for such a unit.
            continue;
        }
        ASSERT_NE(row.pUnit->m_pModules, nullptr);
        EXPECT_STREQ(row.pUnit->m_pModules->m_pszName, row.pszModule);
        EXPECT_EQ(row.pUnit->m_pModules->m_nPriority, 0);
        // Exactly one module is allowed per unit.
        EXPECT_EQ(row.pUnit->m_pModules->m_pNext, nullptr);
    }
}

TEST_F(MediaStartupTest, StartedEngineMakesAnimationParticleAndSoundObjectsByClassId)
{
    QelEngineStart();
    EXPECT_EQ(g_XSAnimUnit.m_bStarted, 1);
    EXPECT_EQ(g_XPfxUnit.m_bStarted, 1);
    EXPECT_EQ(g_XSoundUnit.m_bStarted, 1);
    for (const GUID* pClsid : {&CLSID_XAnimChannel, &CLSID_XPfxEmitter, &CLSID_XPfxEmissionEmitterGeom,
                               &CLSID_XListener, &CLSID_XMusicInstance, &CLSID_XSoundInstance}) {
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(*pClsid));
        EXPECT_TRUE(pObject);
    }
    // A braced list in a range-for needs one element type, so records of a type derived from
    // QelClass are cast to the base pointer.
    for (QelClass* pClass : {static_cast<QelClass*>(&XAudioManager::c_class), &XListener::c_class,
                             &XMusicInstance::c_class, &XSoundInstance::c_class})
        EXPECT_EQ(pClass->GetUnit(), &g_XSoundUnit) << pClass->GetName();
    for (QelClass* pClass : {static_cast<QelClass*>(&XMovieManager::c_class), static_cast<QelClass*>(&XMoviePlayer::c_class),
                             static_cast<QelClass*>(&XMovieBlackBoxPC::c_class)})
        EXPECT_EQ(pClass->GetUnit(), &g_XMovieUnit) << pClass->GetName();

    // The audio manager is one instance, reached by its class id.
    QelPtr<IXUnknown> pFirst(Qelmo::Get()->GetInstance(CLSID_XAudioManager));
    // For a class with a single instance, CreateObject must give back the existing object instead
    // of a second one.
    QelPtr<IXUnknown> pSecond(Qelmo::Get()->CreateObject(CLSID_XAudioManager));
    // Without this, two null pointers would compare equal and the test would pass.
    ASSERT_TRUE(pFirst);
    EXPECT_EQ(static_cast<IXUnknown*>(pFirst), static_cast<IXUnknown*>(pSecond));
}

}  // namespace
