// sfxsynth: writes the game's sound effects as WAV files and its music loops as Ogg Vorbis.
//
//   sfxsynth [OUT_DIR] [--only NAME]...
//
// OUT_DIR defaults to the assets' Sound folder. Effects are short 44.1 kHz 16-bit mono WAVs (small, and
// they play without a decoder); music is 22.05 kHz mono Vorbis with loop points, a tenth of the WAV size.
// The output is the same on every run (every sound has a fixed seed). For each file it prints the length,
// peak and RMS level, and for music how cleanly the loop's end runs into its start.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Paths.h"
#include "tools/synth/Effects.h"
#include "tools/synth/Ogg.h"
#include "tools/synth/Songs.h"
#include "tools/synth/Wav.h"

namespace {

constexpr double kEffectRate = 44100.0;
constexpr double kMusicRate = 22050.0;
// Enough for synthesised music at 22 kHz mono: 45-50 kbit/s. Raise it if artefacts are ever heard.
constexpr float kMusicQuality = 0.35f;

double Db(double x) { return x > 0.0 ? 20.0 * std::log10(x) : -120.0; }

// The step across the loop point compared with the largest step anywhere near it.
double SeamJump(const synth::Buffer& loop) {
    const double jump = std::fabs(loop.front() - loop.back());
    double local = 1e-9;
    for (size_t i = 1; i < 64; ++i) {
        local = std::max(local, std::fabs(loop[i] - loop[i - 1]));
        local = std::max(local, std::fabs(loop[loop.size() - i] - loop[loop.size() - i - 1]));
    }
    return jump / local;
}

bool Write(const std::filesystem::path& file, const synth::Buffer& samples, double rate) {
    std::string error;
    if (!synth::WriteWav(file, samples, static_cast<int>(rate), error)) {
        std::fprintf(stderr, "sfxsynth: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path outDir;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--only" && i + 1 < argc) {
            only.insert(argv[++i]);
        } else if (arg == "--help" || arg == "-h") {
            std::printf("usage: sfxsynth [OUT_DIR] [--only NAME]...\n");
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "sfxsynth: unknown option %s\n", arg.c_str());
            return 2;
        } else {
            outDir = arg;
        }
    }
    if (outDir.empty()) outDir = ef::Paths::FindDefaultAssetsDir(argv[0]) / "Sound";
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (!std::filesystem::is_directory(outDir)) {
        std::fprintf(stderr, "sfxsynth: can't create %s\n", outDir.string().c_str());
        return 1;
    }
    auto wanted = [&](std::string_view name) { return only.empty() || only.count(std::string(name)) > 0; };

    bool ok = true;
    uintmax_t total = 0;
    for (const synth::EffectRecipe& recipe : synth::Effects()) {
        if (!wanted(recipe.name)) continue;
        synth::Rng rng(synth::HashName(recipe.name));
        synth::Buffer samples = recipe.make(kEffectRate, rng);
        synth::FinishOneShot(samples, kEffectRate, recipe.peak);
        const auto file = outDir / (std::string(recipe.name) + ".wav");
        ok = Write(file, samples, kEffectRate) && ok;
        total += std::filesystem::file_size(file, ec);
        std::printf("%-20s %6.3f s  peak %6.1f dB  rms %6.1f dB\n", std::string(recipe.name).c_str(),
                    samples.size() / kEffectRate, Db(synth::Peak(samples)), Db(synth::Rms(samples)));
    }
    for (const synth::SongRecipe& recipe : synth::SongList()) {
        if (!wanted(recipe.name)) continue;
        synth::Song::Result result;
        try {
            synth::Song song = recipe.make(kMusicRate);
            result = song.Render(0.2, 0.89);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sfxsynth: %s\n", e.what());
            ok = false;
            continue;
        }
        const auto file = outDir / (std::string(recipe.name) + ".ogg");
        std::string error;
        if (!synth::WriteOggLoop(file, result.loop, static_cast<int>(kMusicRate), kMusicQuality, error)) {
            std::fprintf(stderr, "sfxsynth: %s\n", error.c_str());
            ok = false;
            continue;
        }
        total += std::filesystem::file_size(file, ec);
        // The game looks for <name>.wav before <name>.ogg, so an old WAV of this track would hide the new one.
        auto oldWav = file;
        oldWav.replace_extension(".wav");
        if (std::filesystem::remove(oldWav, ec)) std::printf("removed %s\n", oldWav.string().c_str());
        std::printf("%-20s %6.3f s  peak %6.1f dB  rms %6.1f dB  seam jump %.2fx local  repeat error %.1e\n",
                    std::string(recipe.name).c_str(), result.loop.size() / kMusicRate, Db(synth::Peak(result.loop)),
                    Db(synth::Rms(result.loop)), SeamJump(result.loop), result.seamError);
    }
    std::printf("wrote %.2f MB to %s\n", total / 1048576.0, outDir.string().c_str());
    return ok ? 0 : 1;
}
