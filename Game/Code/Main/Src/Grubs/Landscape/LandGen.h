#pragma once
// Where a round's landscape comes from, and having it built: the playable intro, two fort
// halves, a campaign level, or the random landscape generator (which may finish a level's span
// file instead of drawing a mask). LandGen keeps the land data in use in g_LandData and is the
// one place that answers the land's theme.
//
// Main thread. Generate and UpdatePreview start the generator, whose draws come from the
// logical generator: call them inside a logical update.

#include <cstdint>

class LandData;
class PreviewLandData;

namespace LandGen {

// The landscape sizes: a level's or a large random one, and a fort's or a small random one.
inline constexpr uint32_t kLargeWidth = 2048;
inline constexpr uint32_t kLargeHeight = 1024;
inline constexpr uint32_t kSmallWidth = 1536;
inline constexpr uint32_t kSmallHeight = 768;
// The round kind of the playable intro, and the fort landscapes' colour scale.
inline constexpr uint32_t kGameType_PlayableIntro = 4;
inline constexpr float kFortColourScale = 1.1f;
// The generator's span file of a level: at the root of the drive "level:".
inline constexpr const char* kLevelSpanFile = "level:/SpanArray.sam";
inline constexpr const char* kPlayableIntroBin = "common:/Missions/PlayableIntro/PlayableIntro.bin";
inline constexpr const char* kPlayableIntroSpans = "common:/missions/PlayableIntro/SpanArray.sam";

// Builds the landscape for the land data, or (null) for the current round of the match
// specification, whose landscape settings and creature placements it first copies into the
// round record g_Ms.m_Round. With create, a landscape of the right size is made; without, the
// one that exists (and its renderer) is kept.
void Generate(LandData* pLandData, bool bCreate);
// Regenerates the preview landscape only as far as the settings changed: a new theme rebinds
// the preview textures and regenerates, new land settings regenerate, new quantities only make
// the new data the one in use.
void UpdatePreview(PreviewLandData* pNewLandData, PreviewLandData* pOldLandData);
// The theme of the land data in use (reported when none was ever chosen: 0).
uint32_t GetThemeHash();
// Whether land data was ever chosen (a landscape made or a preview taken).
bool HasLandData();

// The preview the random landscape screen built becomes the match's landscape: the current
// round's landscape settings and creature starts (which the screen wrote) go into the round
// record, the match's own land data is in use again and the landscape is kept as it is.
void KeepPreviewForMatch();

void UsePreviewLandData();
void ResetLandData();
bool IsUsingCustomLandData();
// Whether the generator is running (neither idle nor finished), or, with bCheckWater, the
// dynamic water still holds add or fill-area requests.
bool IsGenerating(bool bCheckWater);

}  // namespace LandGen
