#pragma once
// The game options: one configuration tree per process that command-line switches write into,
// the options file "scripts:/Scripts/GameOptions.txt" is merged into, and the rest of the game
// reads its tuning values from.
//
// Every write raises the options generation. The "Camera" and "Interest" sub-trees are found
// once and kept with the generation at which they were found; a lookup after any write finds
// them again.

#include "QelScript/Datum.h"

#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>

class GameOptions
{
public:
    static constexpr const char* kFileName = "scripts:/Scripts/GameOptions.txt";

    // Replaces the tree by a new empty one (holding a reference to the tree pools).
    static void Create();
    // Drops the tree and the pool reference.
    static void Release();
    // Merges the options file: each top-level entry of the file replaces the first entry of the
    // tree with the same name (or is appended), so a later entry replaces an earlier one and a
    // switch of the same name. Then copies the flame and gravestone values, each reported when it
    // cannot be read. A missing file is reported and merges nothing.
    static void Load();

    // The tree's root (null before Create).
    static QelScript::Datum* GetTree();
    static HRESULT FindOption(const char* pszPath, const QelScript::Datum*& pOut);

    // The typed readers of the configuration trees (QelScript/Utils.h) on the tree, with their
    // '?' and '+' path rules.
    static HRESULT GetText(const char* pszPath, XString& out);
    static HRESULT GetFloat(const char* pszPath, float& out);
    static HRESULT GetInt32(const char* pszPath, int32_t& out);
    static HRESULT GetUnsigned(const char* pszPath, uint32_t& out);
    static HRESULT GetBool(const char* pszPath, bool& out);

    // Writes make the path's missing entries.
    static void SetFloat(const char* pszName, float fValue);  // "%f"
    static void SetInt(const char* pszName, int32_t nValue);  // "%d"
    static void SetUnsigned(const char* pszName, uint32_t uValue);  // "%u"
    static void SetTrue(const char* pszName);
    static void SetText(const char* pszName, const char* pszValue);
    // "ShowMovies" = "0".
    static void DisableMovies();

    static uint32_t GetGeneration() { return s_uGeneration; }

    // The entry for a camera tweak: Camera.kind.sub.value when it exists, else Camera.kind.value,
    // else Camera.kind; a variant child refines it when present. Any name may be null. No entry
    // without "Camera", or without the named kind.
    static const QelScript::Datum* GetCameraTweak(const char* pszKind, const char* pszSub = nullptr,
                                                  const char* pszValue = nullptr, const char* pszVariant = nullptr);
    // The tweak's text read as a boolean, an unsigned or a float. Without an entry the output is
    // left as it was and the answer is E_FAIL.
    static HRESULT GetCameraBool(bool& out, const char* pszKind, const char* pszSub = nullptr,
                                 const char* pszValue = nullptr, const char* pszVariant = nullptr);
    static HRESULT GetCameraUnsigned(uint32_t& out, const char* pszKind, const char* pszSub = nullptr,
                                     const char* pszValue = nullptr, const char* pszVariant = nullptr);
    static HRESULT GetCameraFloat(float& out, const char* pszKind, const char* pszSub = nullptr,
                                  const char* pszValue = nullptr, const char* pszVariant = nullptr);

    // The "Interest" sub-tree, or its child of that name (null when either is missing).
    static const QelScript::Datum* GetInterestTree(const char* pszName = nullptr);

    // An exploding barrel's fire: the number of flames and their life in ms. A value the tree does
    // not give is reported and read as 0.
    static uint32_t GetNumFireFromBarrels();
    static uint32_t GetLifeFireFromBarrels();
    // The percent chance that a mine the game drops is a dud (with the round's "DudMines"),
    // reported and 0 when the tree does not give it.
    static int32_t GetDudMineChance();
    // The health a Scientist's health crate gives each other creature of its team (0: none),
    // reported and 0 when the tree does not give it.
    static int32_t GetScienceHealthCrateBuff();

    // The values that Load copies out of the tree.
    static float GetFlameInitialSpeed() { return s_FlameInitialSpeed; }
    static uint32_t GetFlameObjectDamage() { return s_FlameObjectDamage; }
    static float GetFlameObjectPush() { return s_FlameObjectPush; }
    static uint32_t GetFlameLandBurnTime() { return s_FlameLandBurnTime; }
    static float GetFlameLandBurnSpeed() { return s_FlameLandBurnSpeed; }
    static float GetFlameMass() { return s_FlameMass; }
    // Stored as 1 - the value read.
    static float GetFlameAirResistance() { return s_FlameAirResistance; }
    static float GetFlameCollisionRadius() { return s_FlameCollisionRadius; }
    static float GetFlameDamageRadius() { return s_FlameDamageRadius; }
    static float GetFlameEmberGravityFactor() { return s_FlameEmberGravityFactor; }
    static float GetFlameEmberWindFactor() { return s_FlameEmberWindFactor; }
    static int32_t GetFlameInitialEnergy() { return s_FlameInitialEnergy; }
    static float GetFlameFriction() { return s_FlameFriction; }
    static float GetGraveMass() { return s_GraveMass; }
    static float GetGraveRestitution() { return s_GraveRestitution; }

private:
    static void Write(const char* pszName, const char* pszValue);
    static void MergeTopLevelEntries(const QelScript::Datum* pLoaded);
    static void ReadCopiedValues();
    // The named child of the tree's root, found again when the generation has moved on.
    static const QelScript::Datum* FindCached(const char* pszName, QelPtr<const QelScript::Datum>& cache,
                                              uint32_t& uCachedGeneration);

    static inline QelPtr<QelScript::Datum> s_pTree;
    static inline uint32_t s_uGeneration = 0;
    static inline QelPtr<const QelScript::Datum> s_pCamera;
    static inline uint32_t s_uCameraGeneration = 0xFFFFFFFF;
    static inline QelPtr<const QelScript::Datum> s_pInterest;
    static inline uint32_t s_uInterestGeneration = 0xFFFFFFFF;

    static inline float s_FlameInitialSpeed = 0;
    static inline uint32_t s_FlameObjectDamage = 0;
    static inline float s_FlameObjectPush = 0;
    static inline uint32_t s_FlameLandBurnTime = 0;
    static inline float s_FlameLandBurnSpeed = 0;
    static inline float s_FlameMass = 0;
    static inline float s_FlameAirResistance = 0;
    static inline float s_FlameCollisionRadius = 0;
    static inline float s_FlameDamageRadius = 0;
    static inline float s_FlameEmberGravityFactor = 0;
    static inline float s_FlameEmberWindFactor = 0;
    static inline int32_t s_FlameInitialEnergy = 0;
    static inline float s_FlameFriction = 0;
    static inline float s_GraveMass = 0;
    static inline float s_GraveRestitution = 0;
};

// The interest number of the "Interest" tweak of that name (Interest.h); kInterestMax when the
// tweak is missing.
uint32_t GetInterestTweak(const char* pszName);
