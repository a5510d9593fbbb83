#pragma once
// The game's music: a calm lobby theme and five stage themes that grow more intense from stage to stage
// (faster, denser drums, harder bass and lead). Each is an 8-bar loop in its own key.
// Tempos are chosen so that a beat is a whole number of samples at 22.05 kHz.
#include <array>
#include <string>
#include <string_view>

#include "tools/synth/Sequencer.h"

namespace synth {

struct SongRecipe {
    std::string_view name;
    Song (*make)(double sr);
};

namespace songs {

// Shared drum voices; songs adjust copies.
inline Drum Kick(double gain, double decay = 1.0, double drive = 0.0) { return {DrumKind::Kick, 1.0, decay, drive, gain}; }
inline Drum Kit(DrumKind kind, double gain, double tune = 1.0, double decay = 1.0) { return {kind, tune, decay, 0.0, gain}; }

// Lobby: F major, 100 bpm. Electric piano and a soft bell tune over a warm pad; brushed, sparse rhythm.
inline Song Lobby(double sr) {
    Song s("LobbyBGM", 100.0, 8, sr);
    s.SetChords("Fmaj7 Am7 Dm7 Bbmaj7 Gm7 C Fmaj7 Csus4_C");

    Patch pad;
    pad.saw = 1.0, pad.detuneCents = 9.0, pad.cutoff = 1000.0, pad.resonance = 0.6;
    pad.attack = 0.6, pad.decay = 1.0, pad.sustain = 0.85, pad.release = 0.7, pad.gain = 0.11;
    s.Chords(pad, "x---------------", 53, {1.0, false, 0.5});

    Patch epiano;
    epiano.sine = 1.0, epiano.fmRatio = 1.0, epiano.fmIndex = 1.6, epiano.fmDecay = 0.25;
    epiano.attack = 0.004, epiano.decay = 0.6, epiano.sustain = 0.25, epiano.release = 0.3, epiano.gain = 0.16;
    s.Chords(epiano, "x-----x---x-----", 60, {1.0, false, 0.35});

    Patch bell;
    bell.sine = 1.0, bell.triangle = 0.25, bell.fmRatio = 2.0, bell.fmIndex = 1.1, bell.fmDecay = 0.4;
    bell.attack = 0.01, bell.decay = 0.5, bell.sustain = 0.5, bell.release = 0.35;
    bell.vibratoSemis = 0.12, bell.vibratoDelay = 0.35, bell.gain = 0.36;
    s.Melody(bell,
             "C5:4 A4:2 C5:2 E5:6 D5:2 | E5:6 C5:2 A4:4 G4:4 | A4:4 D5:4 F5:6 E5:2 | D5:8 .:4 C5:2 D5:2 |"
             "Bb4:4 D5:4 F5:4 G5:4 | E5:6 D5:2 C5:4 G4:4 | F5:6 E5:2 C5:4 A4:4 | F4:4 G4:4 A4:4 Bb4:4 |",
             {1.0, false, 0.45});

    Patch bass;
    bass.sine = 0.6, bass.triangle = 0.7, bass.cutoff = 900.0;
    bass.attack = 0.01, bass.decay = 0.4, bass.sustain = 0.6, bass.release = 0.12, bass.gain = 0.42;
    s.Bass(bass, "x-------5---o---", 36, {1.0});

    s.Drums(Kick(0.45, 0.8), "x.......x.x.....", {1.0});
    s.Drums(Kit(DrumKind::Rim, 0.22), "....x.......x...", {1.0, false, 0.3});
    s.Drums(Kit(DrumKind::Shaker, 0.18), "g.x.g.x.g.x.g.x.", {1.0});
    s.SetEffects(0.75, 0.35, 0.3, 0.35);
    return s;
}

// Stage 1: A minor, 120 bpm. A bright square lead and bouncy bass; the adventure starts.
inline Song Stage01(double sr) {
    Song s("StageBGM_01", 120.0, 8, sr);
    s.SetChords("Am F C G Am F G E");

    Patch lead;
    lead.pulse = 1.0, lead.duty = 0.5, lead.cutoff = 3000.0, lead.envCutoff = 2000.0, lead.cutoffDecay = 0.15;
    lead.attack = 0.005, lead.decay = 0.2, lead.sustain = 0.7, lead.release = 0.08;
    lead.vibratoSemis = 0.15, lead.vibratoDelay = 0.2, lead.gain = 0.2;
    s.Melody(lead,
             "A4:2 C5:2 E5:4 D5:2 C5:2 B4:2 C5:2 | A4:4 F4:2 A4:2 C5:6 .:2 | G4:2 C5:2 E5:4 G5:4 E5:4 |"
             "D5:6 B4:2 G4:4 .:4 | E5:2 E5:2 A5:4 G5:2 E5:2 C5:4 | F5:4 E5:2 D5:2 C5:4 A4:4 |"
             "B4:2 D5:2 G5:4 F5:2 D5:2 B4:4 | G#4:4 B4:4 E5:4 D5:2 B4:2 |",
             {1.0, false, 0.25});

    Patch arp;
    arp.pulse = 1.0, arp.duty = 0.25, arp.cutoff = 1800.0, arp.envCutoff = 2500.0, arp.cutoffDecay = 0.06;
    arp.attack = 0.002, arp.decay = 0.12, arp.sustain = 0.0, arp.release = 0.05, arp.gain = 0.09;
    s.Arpeggio(arp, "0.1.2.3.0.1.2.3.", 57, {1.0, true, 0.35});

    Patch pad;
    pad.saw = 1.0, pad.detuneCents = 8.0, pad.cutoff = 1200.0;
    pad.attack = 0.3, pad.decay = 1.0, pad.sustain = 0.8, pad.release = 0.4, pad.gain = 0.06;
    s.Chords(pad, "x---------------", 57, {1.0, true, 0.3});

    Patch bass;
    bass.saw = 0.7, bass.sub = 0.5, bass.cutoff = 500.0, bass.envCutoff = 900.0, bass.cutoffDecay = 0.09;
    bass.resonance = 1.0, bass.drive = 1.2, bass.decay = 0.2, bass.sustain = 0.6, bass.release = 0.05, bass.gain = 0.4;
    s.Bass(bass, "x-x-x-x-x-x-o-5-", 33, {1.0, true});

    s.Drums(Kick(0.7), "x.......x.x.....", {1.0});
    s.Drums(Kit(DrumKind::Snare, 0.4), "....x.......x...", {1.0, false, 0.2}, "....x.......x.xx");
    s.Drums(Kit(DrumKind::HatClosed, 0.2), "x.x.x.x.x.x.x.x.", {1.0});
    s.Drums(Kit(DrumKind::Crash, 0.22), HitsAt(128, {0}), {1.0});
    s.SetDucking(0.25, 0.1);
    s.SetEffects(0.75, 0.3, 0.25, 0.2);
    return s;
}

// Stage 2: D minor, 126 bpm. A wider saw lead, octave-bouncing bass and sixteenth hats.
inline Song Stage02(double sr) {
    Song s("StageBGM_02", 126.0, 8, sr);
    s.SetChords("Dm Bb Gm A Dm Bb C A");

    Patch lead;
    lead.saw = 0.7, lead.pulse = 0.4, lead.detuneCents = 10.0, lead.cutoff = 2600.0, lead.envCutoff = 2500.0;
    lead.cutoffDecay = 0.12, lead.attack = 0.006, lead.decay = 0.2, lead.sustain = 0.7, lead.release = 0.08;
    lead.vibratoSemis = 0.18, lead.vibratoDelay = 0.18, lead.gain = 0.2;
    s.Melody(lead,
             "D5:3 F5:3 A5:2 G5:2 F5:2 E5:2 F5:2 | D5:6 Bb4:2 C5:2 D5:2 F5:4 | G5:3 F5:3 D5:2 Bb4:4 D5:4 |"
             "C#5:4 E5:4 A5:6 G5:2 | F5:3 A5:3 D6:2 C6:2 A5:2 F5:4 | Bb5:4 A5:2 F5:2 D5:4 F5:4 |"
             "E5:3 G5:3 C6:2 Bb5:2 G5:2 E5:4 | A5:4 G5:2 E5:2 C#5:4 A4:4 |",
             {1.0, false, 0.3});

    Patch arp;
    arp.pulse = 1.0, arp.duty = 0.3, arp.cutoff = 1500.0, arp.envCutoff = 3000.0, arp.cutoffDecay = 0.05;
    arp.attack = 0.002, arp.decay = 0.1, arp.sustain = 0.0, arp.release = 0.04, arp.gain = 0.08;
    s.Arpeggio(arp, "0121312101213121", 62, {1.0, true, 0.3});

    Patch bass;
    bass.saw = 0.8, bass.sub = 0.5, bass.cutoff = 450.0, bass.envCutoff = 1200.0, bass.cutoffDecay = 0.08;
    bass.resonance = 1.2, bass.drive = 1.6, bass.decay = 0.18, bass.sustain = 0.5, bass.release = 0.04, bass.gain = 0.4;
    s.Bass(bass, "x-o-x-o-x-o-x-o-", 38, {1.0, true});

    s.Drums(Kick(0.75, 1.0, 0.5), "x.....x.x.......", {1.0});
    s.Drums(Kit(DrumKind::Snare, 0.42), "....x.......x...", {1.0, false, 0.2}, "....x.....x.xxxx");
    s.Drums(Kit(DrumKind::HatClosed, 0.15), "XxXxXxXxXxXxXxXx", {1.0});
    s.Drums(Kit(DrumKind::Crash, 0.22), HitsAt(128, {0}), {1.0});
    s.SetDucking(0.35, 0.1);
    s.SetEffects(0.75, 0.3, 0.25, 0.18);
    return s;
}

// Stage 3: E minor, 135 bpm. A galloping bass, open hats and tom fills: the tension rises.
inline Song Stage03(double sr) {
    Song s("StageBGM_03", 135.0, 8, sr);
    s.SetChords("Em C D B Em C Am B");

    Patch lead;
    lead.pulse = 0.8, lead.saw = 0.4, lead.duty = 0.25, lead.cutoff = 2800.0, lead.envCutoff = 2500.0;
    lead.cutoffDecay = 0.1, lead.attack = 0.004, lead.decay = 0.18, lead.sustain = 0.7, lead.release = 0.07;
    lead.vibratoSemis = 0.2, lead.vibratoDelay = 0.15, lead.drive = 0.8, lead.gain = 0.19;
    s.Melody(lead,
             "E5:2 G5:2 B5:2 E5:2 F#5:2 G5:2 F#5:2 D5:2 | E5:4 C5:2 E5:2 G5:4 E5:4 | F#5:2 A5:2 D6:4 C6:2 A5:2 F#5:4 |"
             "D#5:4 F#5:4 B5:6 A5:2 | G5:2 B5:2 E6:4 D6:2 B5:2 G5:4 | C6:4 B5:2 G5:2 E5:4 G5:4 |"
             "A5:2 C6:2 E6:4 D6:2 C6:2 A5:4 | B5:4 A5:2 F#5:2 D#5:4 B4:4 |",
             {1.0, false, 0.28});

    Patch arp;
    arp.saw = 1.0, arp.cutoff = 1200.0, arp.envCutoff = 2800.0, arp.cutoffDecay = 0.05, arp.resonance = 1.4;
    arp.attack = 0.002, arp.decay = 0.09, arp.sustain = 0.0, arp.release = 0.04, arp.gain = 0.08;
    s.Arpeggio(arp, "0123012301230123", 64, {1.0, true, 0.3});

    Patch pad;
    pad.saw = 1.0, pad.detuneCents = 12.0, pad.cutoff = 900.0;
    pad.attack = 0.4, pad.decay = 1.0, pad.sustain = 0.8, pad.release = 0.3, pad.gain = 0.06;
    s.Chords(pad, "x---------------", 52, {1.0, true, 0.3});

    Patch bass;
    bass.saw = 0.9, bass.sub = 0.5, bass.cutoff = 400.0, bass.envCutoff = 1400.0, bass.cutoffDecay = 0.06;
    bass.resonance = 1.3, bass.drive = 2.0, bass.decay = 0.12, bass.sustain = 0.5, bass.release = 0.03, bass.gain = 0.38;
    s.Bass(bass, "x-xxx-xxx-xxx-xo", 40, {1.0, true});

    s.Drums(Kick(0.8, 0.9, 0.8), "x.....x.x.....x.", {1.0});
    s.Drums(Kit(DrumKind::Snare, 0.45), "....x.......x...", {1.0, false, 0.2}, "....x...........");
    s.Drums(Kit(DrumKind::HatClosed, 0.16), "xxx.xxx.xxx.xxx.", {1.0});
    s.Drums(Kit(DrumKind::HatOpen, 0.12), "...x...x...x...x", {1.0}, "...x...x........");
    s.Drums(Kit(DrumKind::Tom, 0.4, 1.5), "................", {1.0, false, 0.15}, "........xx......");
    s.Drums(Kit(DrumKind::Tom, 0.42, 1.15), "................", {1.0, false, 0.15}, "..........xx....");
    s.Drums(Kit(DrumKind::Tom, 0.45, 0.85), "................", {1.0, false, 0.15}, "............xx.x");
    s.Drums(Kit(DrumKind::Crash, 0.24), HitsAt(128, {0}), {1.0});
    s.SetDucking(0.4, 0.09);
    s.SetEffects(0.75, 0.28, 0.22, 0.16);
    return s;
}

// Stage 4: C minor, 140 bpm. Four-on-the-floor, a driven bass, chord stabs and a doubled saw lead.
inline Song Stage04(double sr) {
    Song s("StageBGM_04", 140.0, 8, sr);
    s.SetChords("Cm Ab Eb Bb Cm Ab Fm G");

    const char* melody =
        "C5:2 Eb5:2 G5:3 F5:1 Eb5:2 D5:2 C5:2 D5:2 | Eb5:4 C5:2 Eb5:2 Ab5:6 G5:2 | G5:2 Bb5:2 G5:2 Eb5:2 F5:2 G5:2 Bb5:4 |"
        "D6:6 C6:2 Bb5:4 F5:4 | G5:2 G5:2 C6:4 Bb5:2 G5:2 Eb5:4 | Ab5:4 G5:2 F5:2 Eb5:4 C5:4 |"
        "F5:2 Ab5:2 C6:4 Bb5:2 Ab5:2 F5:4 | G5:4 F5:2 D5:2 F5:2 D5:2 B4:4 |";
    Patch lead;
    lead.saw = 1.0, lead.detuneCents = 14.0, lead.cutoff = 2400.0, lead.envCutoff = 3000.0, lead.cutoffDecay = 0.1;
    lead.attack = 0.004, lead.decay = 0.2, lead.sustain = 0.75, lead.release = 0.07;
    lead.vibratoSemis = 0.2, lead.vibratoDelay = 0.15, lead.drive = 1.2, lead.gain = 0.18;
    s.Melody(lead, melody, {1.0, false, 0.3});
    Patch low = lead;
    low.saw = 0.0, low.pulse = 1.0, low.duty = 0.5, low.detuneCents = 0.0, low.cutoff = 1500.0, low.gain = 0.08;
    s.Melody(low, melody, {1.0, true}, -12);

    Patch stab;
    stab.pulse = 1.0, stab.duty = 0.4, stab.cutoff = 1400.0, stab.envCutoff = 2200.0, stab.cutoffDecay = 0.07;
    stab.attack = 0.002, stab.decay = 0.12, stab.sustain = 0.0, stab.release = 0.06, stab.gain = 0.06;
    s.Chords(stab, "x..x..x...x..x..", 60, {1.0, true, 0.35});

    Patch bass;
    bass.saw = 1.0, bass.sub = 0.6, bass.cutoff = 380.0, bass.envCutoff = 1500.0, bass.cutoffDecay = 0.07;
    bass.resonance = 1.4, bass.drive = 2.5, bass.decay = 0.15, bass.sustain = 0.5, bass.release = 0.03, bass.gain = 0.36;
    s.Bass(bass, "x-x-x-xox-x-x-xo", 36, {1.0, true});

    s.Drums(Kick(0.85, 0.9, 1.2), "x...x...x...x...", {1.0});
    s.Drums(Kit(DrumKind::Clap, 0.42), "....x.......x...", {1.0, false, 0.25});
    s.Drums(Kit(DrumKind::Snare, 0.35), "................", {1.0, false, 0.2}, "........x.x.xxxx");
    s.Drums(Kit(DrumKind::HatClosed, 0.16), "xx.xxx.xxx.xxx.x", {1.0});
    s.Drums(Kit(DrumKind::HatOpen, 0.12), "..x...x...x...x.", {1.0});
    s.Drums(Kit(DrumKind::Crash, 0.24), HitsAt(128, {0, 64}), {1.0});
    s.SetDucking(0.5, 0.1);
    s.SetEffects(0.75, 0.3, 0.22, 0.15);
    return s;
}

// Stage 5: F# minor, 150 bpm. The boss stage: relentless sixteenth bass, doubled lead, snare rolls.
inline Song Stage05(double sr) {
    Song s("StageBGM_05", 150.0, 8, sr);
    s.SetChords("F#m D E C# F#m D Bm C#");

    const char* melody =
        "F#5:2 A5:2 C#6:2 A5:2 F#5:2 G#5:2 A5:2 G#5:2 | F#5:4 D5:2 F#5:2 A5:4 F#5:4 | G#5:2 B5:2 E6:4 D6:2 B5:2 G#5:4 |"
        "E#5:4 G#5:4 C#6:6 B5:2 | C#6:2 C#6:2 F#6:4 E6:2 C#6:2 A5:4 | D6:4 C#6:2 A5:2 F#5:4 A5:4 |"
        "B5:2 D6:2 F#6:4 E6:2 D6:2 B5:4 | C#6:4 B5:2 G#5:2 E#5:4 C#5:4 |";
    Patch lead;
    lead.pulse = 0.7, lead.saw = 0.5, lead.duty = 0.5, lead.detuneCents = 12.0, lead.cutoff = 2200.0;
    lead.envCutoff = 3000.0, lead.cutoffDecay = 0.09, lead.attack = 0.003, lead.decay = 0.15, lead.sustain = 0.75;
    lead.release = 0.06, lead.vibratoSemis = 0.22, lead.vibratoDelay = 0.12, lead.drive = 1.5, lead.gain = 0.16;
    s.Melody(lead, melody, {1.0, false, 0.3});
    Patch low = lead;
    low.pulse = 0.0, low.saw = 1.0, low.detuneCents = 0.0, low.cutoff = 1600.0, low.drive = 1.0, low.gain = 0.09;
    s.Melody(low, melody, {1.0, true}, -12);

    Patch arp;
    arp.pulse = 1.0, arp.duty = 0.25, arp.cutoff = 1500.0, arp.envCutoff = 3000.0, arp.cutoffDecay = 0.04;
    arp.attack = 0.002, arp.decay = 0.08, arp.sustain = 0.0, arp.release = 0.03, arp.gain = 0.07;
    s.Arpeggio(arp, "0120312001203120", 66, {1.0, true, 0.25});

    Patch pad;
    pad.saw = 1.0, pad.detuneCents = 14.0, pad.cutoff = 800.0, pad.resonance = 0.9;
    pad.attack = 0.2, pad.decay = 1.0, pad.sustain = 0.8, pad.release = 0.3, pad.gain = 0.06;
    s.Chords(pad, "x-------x-------", 54, {1.0, true, 0.2});

    Patch bass;
    bass.saw = 1.0, bass.sub = 0.6, bass.cutoff = 350.0, bass.envCutoff = 1600.0, bass.cutoffDecay = 0.05;
    bass.resonance = 1.4, bass.drive = 3.0, bass.decay = 0.1, bass.sustain = 0.5, bass.release = 0.025, bass.gain = 0.34;
    s.Bass(bass, "xxxoxxxoxxxoxxxo", 33, {1.0, true});

    s.Drums(Kick(0.9, 0.85, 1.5), "x...x...x...x.x.", {1.0});
    s.Drums(Kit(DrumKind::Snare, 0.45, 1.05), "....x.......x...", {1.0, false, 0.2}, "....x...ggxxxxXX");
    s.Drums(Kit(DrumKind::Clap, 0.25), "....x.......x...", {1.0, false, 0.2});
    s.Drums(Kit(DrumKind::HatClosed, 0.15), "XxXxXxXxXxXxXxXx", {1.0});
    s.Drums(Kit(DrumKind::Crash, 0.25), HitsAt(128, {0, 64}), {1.0});
    s.SetDucking(0.5, 0.09);
    s.SetEffects(0.5, 0.25, 0.2, 0.14);
    return s;
}

} // namespace songs

inline const std::array<SongRecipe, 6>& SongList() {
    static const std::array<SongRecipe, 6> list = {{
        {"LobbyBGM", songs::Lobby},
        {"StageBGM_01", songs::Stage01},
        {"StageBGM_02", songs::Stage02},
        {"StageBGM_03", songs::Stage03},
        {"StageBGM_04", songs::Stage04},
        {"StageBGM_05", songs::Stage05},
    }};
    return list;
}

} // namespace synth
