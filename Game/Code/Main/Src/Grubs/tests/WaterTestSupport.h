#pragma once
// The dynamic water in tests: its settings written into the game options, the inverse-square-root
// table its step needs, and a manager made directly (no worker, no start), all put back
// afterwards.

#include "Grubs/Game/GameOptions.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "XBase/QelPtr.h"
#include "app/TaskManager.h"
#include "XMath/QelInvSqrt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace WaterTest {

// Both styles alike: scale 1 (simulation space is the world from x 0, D = 0), range 2.8, the
// shipped forces.
struct WaterSettings
{
    float fGravity = -0.04f;
    float fViscosity = 0.02f;
    float fPressure = 3.0f;
    float fRange = 2.8f;
    float fScale = 1.0f;
};

inline void WriteWaterOptions(const WaterSettings& settings = WaterSettings())
{
    for (const char* pszStyle : {"Old", "New"}) {
        const auto set = [pszStyle](const char* pszKey, float fValue) {
            GameOptions::SetFloat((std::string(pszStyle) + pszKey).c_str(), fValue);
        };
        set("WaterGravity", settings.fGravity);
        set("WaterViscosity", settings.fViscosity);
        set("WaterPressure", settings.fPressure);
        set("WaterPressureRange", settings.fRange);
        set("WaterBlurScaleModifier", 1.0f);
        set("WaterFrontScale", 1.0f);
        set("WaterScale", settings.fScale);
    }
    GameOptions::SetFloat("WaterExplosionPushScale", 0.2f);
}

// The options (made here when there are none) and the table, for the scope's life.
class WaterSettingsScope
{
public:
    explicit WaterSettingsScope(const WaterSettings& settings = WaterSettings())
        : m_bOwnOptions(GameOptions::GetTree() == nullptr), m_bOwnTable(QelInvSqrtTable() == nullptr)
    {
        if (m_bOwnOptions) GameOptions::Create();
        if (m_bOwnTable) QelInvSqrtStart();
        WriteWaterOptions(settings);
    }
    ~WaterSettingsScope()
    {
        if (m_bOwnTable) QelInvSqrtStop();
        if (m_bOwnOptions) GameOptions::Release();
    }
    WaterSettingsScope(const WaterSettingsScope&) = delete;
    WaterSettingsScope& operator=(const WaterSettingsScope&) = delete;

private:
    bool m_bOwnOptions;
    bool m_bOwnTable;
};

// A manager of the given class with its settings; the manager goes first.
template <class T = DynamicWaterMan>
struct WaterScope
{
    explicit WaterScope(const WaterSettings& settings = WaterSettings()) : options(settings), water(new T()) {}
    ~WaterScope() { water = nullptr; }

    WaterSettingsScope options;
    QelPtr<T> water;
};

// An engine task manager in its logical pass: the add-water requests draw from its generator.
struct LogicalTasks
{
    explicit LogicalTasks(uint32_t uSeed = 1234) : tasks(new TaskManager())
    {
        tasks->SetUpdateType(kUpdateTypeLogical);
        tasks->SeedLogicalRandom(uSeed);
    }
    QelPtr<TaskManager> tasks;
};

// The manager's live block as the task tree saves it.
inline std::vector<uint8_t> SaveWater(const DynamicWaterMan& water)
{
    std::vector<uint8_t> block(water.GetDataSize());
    water.SaveLiveData(block.data());
    return block;
}

}  // namespace WaterTest
