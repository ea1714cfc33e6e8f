/*
 * Turns a text description into one encoded movie and checks a finished movie by decoding it.
 * ProduceMovie parses the source, ReadMovie fills a MovieDescription with every still already
 * drawn at full size, and WriteMovie dims those stills frame by frame and feeds them, with the
 * matching slices of sound, to the writer. The encoded bytes stay in memory until the writer has
 * finished, so a failed step puts no output in the folder. Reading and writing faults travel back
 * in the error string, while CheckMovie works apart from all this and reports its own.
 */
#include "Content/MovieContent.h"

#include "Content/ContentSourceBlock.h"
#include "Content/ContentSourceFile.h"
#include "Content/ImageRecipe.h"
#include "Content/SoundRecipe.h"

#include "media/XMovieDecoder.h"
#include "media/XMovieFrameSink.h"
#include "media/XMovieWriter.h"

#include "QelScript/QelScript.h"
#include "XBase/QelPtr.h"
#include "XBase/XFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

using QelScript::Datum;

namespace {

constexpr const char* kMovieSourceSuffix = ".movie.txt";

// The fades are not held against the shot's length. Where they overlap, the darker one counts: 1
// second with both fades at 1 peaks at half brightness in the middle.
struct MovieShot
{
    float fSeconds = 0.0f;
    float fFadeIn = 0.0f;
    float fFadeOut = 0.0f;
    RecipePixels pixels;
};

// ReadMovie must fill the frame size before it reads the shots, since each shot's image is
// compared with it.
struct MovieDescription
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    // The key is not required, so 25 holds where a description leaves it out.
    uint32_t uFramesPerSecond = 25;
    std::vector<MovieShot> shots;
    // The sound track, from the movie's start; cut at its end.
    std::optional<SoundSamples> sound;
};

bool ReadShot(const Datum& entry, uint32_t uIndex, const MovieDescription& movie, const ImageRecipeContext& context,
              MovieShot& rShot, std::string& error)
{
    // The index counts from zero, but faults count from one: index 0 is reported as "shot 1".
    const ContentSourceBlock block(entry, "shot " + std::to_string(uIndex + 1));
    const double fMax = MovieContentLimits::kMaxSeconds;
    if (!block.Accept({"Seconds", "FadeIn", "FadeOut", "Image"}, {}, error) || !block.Require("Seconds", error) ||
        !block.Require("Image", error) || !block.Number("Seconds", 0.0, fMax, rShot.fSeconds, error) ||
        !block.Number("FadeIn", 0.0, fMax, rShot.fFadeIn, error) ||
        !block.Number("FadeOut", 0.0, fMax, rShot.fFadeOut, error))
        return false;
    const Datum* pImage = block.Find("Image");
    if (!ComposeImageRecipe(*pImage, context, rShot.pixels, error)) return false;
    // The writer gets a bare pointer to each frame, whose buffer is sized from these pixels, so an
    // image of another size would not match what the writer was told to expect.
    if (rShot.pixels.uWidth != movie.uWidth || rShot.pixels.uHeight != movie.uHeight) {
        error = block.Fault(pImage, "the image is not of the movie's size");
        return false;
    }
    return true;
}

// The Sound block is a sound recipe (SoundRecipe.h) of its own; its first take is the track.
bool ReadMovieSound(const Datum& entry, const ImageRecipeContext& context, SoundSamples& rSound, std::string& error)
{
    SoundRecipe recipe;
    const SoundRecipeContext soundContext{context.folder, context.pInputs, 0};
    return ReadSoundRecipe(entry, soundContext, recipe, error) && RenderSoundRecipe(recipe, 0, rSound, error);
}

bool ReadMovie(const Datum& root, const ImageRecipeContext& context, MovieDescription& rMovie, std::string& error)
{
    const ContentSourceBlock block(root, "movie");
    const unsigned kSide = MovieContentLimits::kMaxSide;
    if (!block.Accept({"Width", "Height", "FramesPerSecond", "Sound"}, {"Shot"}, error) || !block.Require("Width", error) ||
        !block.Require("Height", error) || !block.Integer("Width", 2, kSide, rMovie.uWidth, error) ||
        !block.Integer("Height", 2, kSide, rMovie.uHeight, error) ||
        !block.Integer("FramesPerSecond", 1, MovieContentLimits::kMaxFramesPerSecond, rMovie.uFramesPerSecond, error))
        return false;
    // The lowest bit of the combined value is set if either side is odd: 320 | 181 is 501, so 320
    // by 181 is refused.
    if ((rMovie.uWidth | rMovie.uHeight) & 1u) {
        error = block.Fault(nullptr, "width and height must be even");
        return false;
    }
    const std::vector<const Datum*> shots = block.All("Shot");
    // The count is checked before the first shot is read, so a description with too many draws no
    // image at all.
    if (shots.empty() || shots.size() > MovieContentLimits::kMaxShots) {
        error = block.Fault(nullptr, "a movie has 1 to " + std::to_string(MovieContentLimits::kMaxShots) + " shots");
        return false;
    }
    double fTotal = 0.0;
    for (const Datum* pShot : shots) {
        MovieShot shot;
        if (!ReadShot(*pShot, static_cast<uint32_t>(rMovie.shots.size()), rMovie, context, shot, error)) return false;
        fTotal += shot.fSeconds;
        rMovie.shots.push_back(std::move(shot));
    }
    if (fTotal > MovieContentLimits::kMaxSeconds) {
        error = block.Fault(nullptr, "the shots last longer than a minute");
        return false;
    }
    // The sound is made present first and then filled in place; if reading it fails, the caller
    // drops the whole description.
    if (const Datum* pSound = block.Find("Sound")) {
        if (!ReadMovieSound(*pSound, context, rMovie.sound.emplace(), error)) return false;
    }
    return true;
}

// The track's frames from uFrom up to uTo as 16-bit samples, silence past its end.
void TrackSamples(const SoundSamples& sound, size_t uFrom, size_t uTo, std::vector<int16_t>& rSamples)
{
    // Filling with zeros first is what gives silence past the track's end. uTo must not lie below
    // uFrom, as the difference is unsigned.
    rSamples.assign((uTo - uFrom) * sound.uChannels, 0);
    // Positions are frames, but the loop counts single samples: frames 3 up to 5 of a stereo track
    // are samples 6 to 9, stored at 0 to 3. The clamp keeps a sample beyond full scale from
    // overflowing 16 bits.
    for (size_t n = uFrom * sound.uChannels; n < std::min(uTo * sound.uChannels, sound.samples.size()); ++n)
        rSamples[n - uFrom * sound.uChannels] =
            static_cast<int16_t>(std::lround(std::clamp(sound.samples[n], -1.0f, 1.0f) * 32767.0f));
}

// The shot's brightness at a time into it: up from black over the fade-in, down over the fade-out.
float FadeAt(const MovieShot& shot, float fTime)
{
    float fLevel = 1.0f;
    // A fade of zero length is skipped, which also avoids dividing by zero. With 2 seconds, fades
    // of 0.5 and 25 frames a second, the first frame lies at 0.02 and the last at 1.98, and both
    // get a level of 0.04.
    if (shot.fFadeIn > 0.0f) fLevel = std::min(fLevel, fTime / shot.fFadeIn);
    if (shot.fFadeOut > 0.0f) fLevel = std::min(fLevel, (shot.fSeconds - fTime) / shot.fFadeOut);
    return std::clamp(fLevel, 0.0f, 1.0f);
}

// The recipe's R, G, B, A as the writer's B, G, R, A at a brightness.
void ShadeFrame(const RecipePixels& pixels, float fLevel, std::vector<uint8_t>& rBgra)
{
    rBgra.resize(pixels.rgba.size());
    // Red and blue change places, and the source's alpha is neither used nor kept: every pixel
    // leaves opaque. A level of at most 1 keeps each product within a byte.
    for (size_t n = 0; n + 3 < pixels.rgba.size(); n += 4) {
        rBgra[n + 0] = static_cast<uint8_t>(std::lround(pixels.rgba[n + 2] * fLevel));
        rBgra[n + 1] = static_cast<uint8_t>(std::lround(pixels.rgba[n + 1] * fLevel));
        rBgra[n + 2] = static_cast<uint8_t>(std::lround(pixels.rgba[n + 0] * fLevel));
        rBgra[n + 3] = 255;
    }
}

// bWritten carries the first failure through both loops: nothing more is added after it, and
// Finish is not called, so the text in failure is still that of the step that failed.
bool WriteMovie(const MovieDescription& movie, std::string& bytes, std::string& error)
{
    XMovieWriter writer;
    XString failure;
    std::vector<uint8_t> frame;
    std::vector<int16_t> samples;
    const SoundSamples* pSound = movie.sound ? &*movie.sound : nullptr;
    bool bWritten = writer.Begin(movie.uWidth, movie.uHeight, movie.uFramesPerSecond, failure,
                                 pSound ? pSound->uRate : 0, pSound ? pSound->uChannels : 0);
    // Counts frames over the whole movie, not the shot, because the sound runs on across shots.
    uint64_t nMovieFrame = 0;
    size_t uSoundWritten = 0;
    for (const MovieShot& shot : movie.shots) {
        // Each shot is rounded to whole frames by itself, so half a second at 25 frames a second
        // becomes 13 frames, not 12.5.
        const uint32_t uFrames = static_cast<uint32_t>(std::lround(shot.fSeconds * movie.uFramesPerSecond));
        for (uint32_t n = 0; bWritten && n < uFrames; ++n) {
            // Each frame shows the shot at the middle of its time, so a fade never ends on pure black.
            const float fTime = (static_cast<float>(n) + 0.5f) / static_cast<float>(movie.uFramesPerSecond);
            ShadeFrame(shot.pixels, FadeAt(shot, fTime), frame);
            bWritten = writer.AddFrame(frame.data(), failure);
            // The sound of the frame's time follows it, so the two interleave in the file.
            ++nMovieFrame;
            if (!pSound || !bWritten) continue;
            // The end is worked out from the movie's start, so rounding never adds up. At 44100 Hz
            // and 24 frames a second the first slice ends at 1837 and the second at 3675, giving
            // 1837 and then 1838 frames of sound.
            const size_t uSoundEnd = static_cast<size_t>(nMovieFrame * pSound->uRate / movie.uFramesPerSecond);
            TrackSamples(*pSound, uSoundWritten, uSoundEnd, samples);
            if (uSoundEnd > uSoundWritten)
                bWritten = writer.AddSound(samples.data(), static_cast<uint32_t>(uSoundEnd - uSoundWritten), failure);
            uSoundWritten = uSoundEnd;
        }
    }
    if (bWritten && writer.Finish(bytes, failure)) return true;
    error = failure.CStr();
    return false;
}

void ReportMovieContent(const std::string& reason)
{
    QelScript::ReportFailure("ContentCheck::Movie : *** FAILURE ***\n\t...%s\n", reason.c_str());
}

}  // namespace

bool ProduceMovie(const std::string& source, const std::string& folder, std::string& error,
                  std::vector<std::string>& inputs)
{
    const std::filesystem::path path(source);
    const std::string fileName = path.filename().string();
    // This test also guarantees that the name is long enough for the suffix to be cut off below.
    if (!fileName.ends_with(kMovieSourceSuffix)) {
        error = std::string("a movie's source is named <name>") + kMovieSourceSuffix;
        return false;
    }
    std::string text;
    if (!ReadContentFile(source, text)) {
        error = "cannot be read";
        return false;
    }
    const ContentSourceTree tree(text, source.c_str());
    if (!tree.Get()) {
        error = tree.GetError();
        return false;
    }
    MovieDescription movie;
    // Files named in the recipes are looked up from the source's own folder, and the inputs list
    // is handed down so that the readers can add to it.
    const ImageRecipeContext context{path.parent_path(), &inputs, 0};
    std::string bytes;
    // The reader's faults name the file and line; the build names the source besides.
    if (!ReadMovie(*tree.Get(), context, movie, error) || !WriteMovie(movie, bytes, error)) return false;
    // "Corvid.movie.txt" gives "Corvid.wmv".
    const std::string name = fileName.substr(0, fileName.size() - std::char_traits<char>::length(kMovieSourceSuffix));
    return WriteContentOutput(folder, name + ".wmv", bytes, error);
}

void CheckMovie(const char* pszName)
{
    QelPtr<XFile> pFile(new XFile);
    if (XFAILED(pFile->Open(pszName, kStorageMode_Read | kStorageMode_Quiet))) {
        ReportMovieContent(std::string("'") + pszName + "' does not open");
        return;
    }
    // The decoder is built on the sink, so the sink is declared first and outlives it.
    XMovieFrameSink sink;
    XMovieDecoder decoder(sink);
    XString failure;
    if (XFAILED(decoder.Open(pFile, failure))) {
        ReportMovieContent(std::string("'") + pszName + "' is no movie the player reads: " + failure.CStr());
        return;
    }
    // Only the first frame is asked for; later frames and the sound are not tried.
    if (!decoder.DeliverNextFrame()) ReportMovieContent(std::string("'") + pszName + "' has no frame that decodes");
}
