#pragma once
// The application values that the game's command-line switches set: renderer options, locale,
// the lobby to join and the loading screen's update time. One record per process.

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

struct GameSwitches
{
    enum eLocale : int32_t
    {
        kLocale_Europe = 0,
        kLocale_US = 1,
        kLocale_Korea = 2,
        kLocale_Japan = 3,
    };

    enum eShadowQuality : int32_t
    {
        kShadowQuality_Off = 0,
        kShadowQuality_Low = 1,
        kShadowQuality_Medium = 2,
        kShadowQuality_High = 3,
        kShadowQuality_Undefined = 4,
    };

    enum eWaterComplexity : int32_t
    {
        kWaterComplexity_Low = 0,
        kWaterComplexity_High = 1,
        kWaterComplexity_Undefined = 2,
    };

    static constexpr int32_t kAntiAliasing_None = 0;
    static constexpr int32_t kAntiAliasing_Fxaa = 1;

    static GameSwitches& Get();
    // Back to the defaults below.
    void Reset() { *this = GameSwitches(); }

    int32_t m_Locale = kLocale_Europe;
    int32_t m_AntiAliasing = kAntiAliasing_None;
    int32_t m_ShadowQuality = kShadowQuality_Medium;
    uint8_t m_AmbientOcclusion = 1;
    int32_t m_WaterComplexity = kWaterComplexity_High;
    uint8_t m_FastLandscapeShader = 0;
    // "+connect_lobby" sets the flag; the next word is the lobby to join (0: none).
    uint8_t m_bLobbyFollows = 0;
    uint64_t m_LobbyToJoin = 0;
    // Compiler defines handed to every shader compilation, in order.
    std::vector<XString> m_ShaderDefines;
    // The loading screen's update time.
    int32_t m_LoadingScreenUpdateTime = 50;
};
