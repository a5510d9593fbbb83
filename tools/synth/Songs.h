/*
 * Turns seven themes, written out as text and numbers, into Song objects. Each theme function
 * passes its name, tempo, shortest length and a lambda to Arrange, which gets the sections from
 * Form and runs the lambda once per section on the same Song. The lambda sets the section's chords
 * first and then adds instruments and drums, choosing by Part which of them play. For the lift,
 * ChordsFor and MelodyFor turn chords and tune by the same half, so the two stay in step. SongList
 * pairs names with theme functions, and a theme is built only when its function is called.
 */
#pragma once
// The game's music: a calm lobby theme, five stage themes that grow more intense from stage to stage
// (faster, denser drums, harder bass and lead) and a boss theme. Each theme is a loop of sections of
// at least 90 s: a quiet intro, the tune (A), its lift (B: the tune and its chords from their middle),
// the tune again, a bridge on chords of its own without the tune, the
// lift, and more A and B where the tempo needs it. Tempos are chosen so that a beat is a whole number
// of samples at 22.05 kHz.
#include <array>
#include <vector>
#include <string>
#include <string_view>

#include "tools/synth/Sequencer.h"

namespace synth {

// A table entry that holds no music, so listing the themes costs next to nothing. The name is a
// view and owns no text: it must point at something that outlives the entry, as the string
// literals in SongList do.
struct SongRecipe {
    std::string_view name;
    // A plain function pointer: a theme has to be an ordinary function or a lambda without
    // captures.
    Song (*make)(double sr);
};

namespace songs {

// Tells a theme's lambda which layers to add. The tune and the main kick play in A and B, the bass
// in all parts but Intro, and the half-time kick and snare in Bridge.
enum class Part { Intro, A, B, Bridge };

// A section doesn't store where it starts. Arrange adds up the bars before it, so resizing one
// moves all that follow.
struct Section {
    Part part;
    int bars;
};

// A theme's sections, long enough for `minSeconds` at `bpm` (four beats to the bar).
inline std::vector<Section> Form(double bpm, double minSeconds) {
    // 44 bars in all. The 8-bar sections match the eight chords and eight melody bars that each
    // theme writes out; only the intro is shorter.
    std::vector<Section> form = {{Part::Intro, 4}, {Part::A, 8}, {Part::B, 8}, {Part::A, 8}, {Part::Bridge, 8}, {Part::B, 8}};
    // Four beats of 60 / bpm seconds: a bar lasts 2 s at 120 bpm and 1.6 s at 150.
    const double barSeconds = 240.0 / bpm;
    auto seconds = [&] {
        int bars = 0;
        for (const Section& f : form) bars += f.bars;
        return bars * barSeconds;
    };
    // The form ends on B, so A is added first, and B only if the length still falls short. At 120
    // bpm 44 bars last 88 s and one A makes it 104 s; at 150 bpm 70.4 s grow to 83.2 s and then,
    // with B, to 96 s. The tempo must be positive: with a negative one the sum would sink with
    // each round and the loop would not end.
    while (seconds() < minSeconds) {
        form.push_back({Part::A, 8});
        if (seconds() < minSeconds) form.push_back({Part::B, 8});
    }
    return form;
}

// The words of a text of bars (chords split by spaces, melody bars ended by "|") turned by half.
inline std::string SecondHalfFirst(std::string_view text, char separator) {
    // Each entry keeps its separator, so the entries can be joined in a new order as they are. A
    // space after a "|" goes to the front of the next bar.
    std::vector<std::string> bars;
    std::string bar;
    for (char c : text) {
        bar += c;
        if (c == separator) {
            bars.push_back(bar);
            bar.clear();
        }
    }
    // A last bar without a separator gets one, because after the turn the first half follows it
    // and the two would run together. Leftover spaces are dropped: counted as a bar, they could
    // shift the middle.
    if (bar.find_first_not_of(' ') != std::string::npos) bars.push_back(bar + separator);
    std::string out;
    // Rounds down for an odd count: bars a, b, c come out as b, c, a. Eight bars start from the
    // fifth.
    const size_t half = bars.size() / 2;
    // The modulo wraps from the last bar to the first: with eight bars, i = 4 reads (4 + 4) % 8 =
    // 0. For empty text the body doesn't run, so nothing is divided by zero and the result is
    // empty.
    for (size_t i = 0; i < bars.size(); ++i) out += bars[(i + half) % bars.size()];
    return out;
}

// Intro and A both get the tune's chords in written order, so the intro receives all eight
// although it has 4 bars.
inline std::string ChordsFor(Part part, std::string_view tune, std::string_view bridge) {
    if (part == Part::Bridge) return std::string(bridge);
    // "Am F C G Am F G E" becomes "Am F G E Am F C G ". Chords must be split by single spaces,
    // since a second space would count as a bar of its own and move the middle. An underscore
    // doesn't split: Csus4_C stays one entry.
    if (part == Part::B) return SecondHalfFirst(std::string(tune) + " ", ' ');
    return std::string(tune);
}
// Relies on the tune having as many bars as ChordsFor has chords. Then both turn by four and
// melody bar 5 still meets chord 5 at the start of B; with unequal counts they would drift apart.
inline std::string MelodyFor(Part part, std::string_view tune) {
    return part == Part::B ? SecondHalfFirst(tune, '|') : std::string(tune);
}

// Builds a theme from its parts, section by section. `parts(song, part)` adds what plays in one.
template <typename Parts> Song Arrange(std::string name, double bpm, double sr, double minSeconds, Parts&& parts) {
    // The form is settled before the Song exists because the constructor needs the total number of
    // bars.
    const std::vector<Section> form = Form(bpm, minSeconds);
    int bars = 0;
    for (const Section& f : form) bars += f.bars;
    Song s(std::move(name), bpm, bars, sr);
    int at = 0;
    for (const Section& f : form) {
        // The lambda is told the part but not the position, so the window must be set before it
        // runs. Sections start at bars 0, 4, 12, 20 and so on, each where the one before ended,
        // and together they fill the total exactly.
        s.Window(at, f.bars);
        // Runs several times, so the callable is used in place and not forwarded: a forwarded one
        // could be left moved-from after the first section.
        parts(s, f.part);
        at += f.bars;
    }
    // Comes after the loop so that the Song isn't handed back with the last section's window still
    // set.
    s.WholeSong();
    return s;
}

// Stage 3 just clears this: its 52 bars at 135 bpm last 92.4 s. A limit of 93 would add another B
// there and stretch it to 106.7 s.
constexpr double kThemeSeconds = 92.0;

// Shared drum voices; songs adjust copies.
inline Drum Kick(double gain, double decay = 1.0, double drive = 0.0) { return {DrumKind::Kick, 1.0, decay, drive, gain}; }
// The number after the gain is a tune here but a decay in Kick, so the two calls don't read alike.
// Kit fixes the drive at 0.0, Kick the tune at 1.0. Both fill Drum by position, with the gain
// last.
inline Drum Kit(DrumKind kind, double gain, double tune = 1.0, double decay = 1.0) { return {kind, tune, decay, 0.0, gain}; }

// Lobby: F major, 100 bpm. Electric piano and a soft bell tune over a warm pad; brushed, sparse rhythm.
inline Song Lobby(double sr) {
    // The basic 44 bars last 105.6 s at this tempo, so Form adds nothing. A beat is 22050 * 60 /
    // 100 = 13230 samples; a new tempo has to divide 1323000 to keep the beat whole at that rate.
    return Arrange("LobbyBGM", 100.0, sr, kThemeSeconds, [](Song& s, Part part) {
    // False for both Intro and Bridge, which therefore go without tune and main kick. Layers added
    // without a condition play in all sections and keep those two from falling silent.
    const bool full = part == Part::A || part == Part::B;
    // Has to come first: the Chords and Bass calls below name no chords of their own and depend on
    // the ones set for this section.
    s.SectionChords(ChordsFor(part, "Fmaj7 Am7 Dm7 Bbmaj7 Gm7 C Fmaj7 Csus4_C", "Bbmaj7 C Am7 Dm7 Gm7 Am7 Bbmaj7 Csus4_C"));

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
    // The numbers after the colons add up to 16 in each bar, as many as a rhythm pattern has
    // characters. Keep that sum when editing, so that a bar stays level with its chord.
    if (full) s.Melody(bell, MelodyFor(part,
             "C5:4 A4:2 C5:2 E5:6 D5:2 | E5:6 C5:2 A4:4 G4:4 | A4:4 D5:4 F5:6 E5:2 | D5:8 .:4 C5:2 D5:2 |"
             "Bb4:4 D5:4 F5:4 G5:4 | E5:6 D5:2 C5:4 G4:4 | F5:6 E5:2 C5:4 A4:4 | F4:4 G4:4 A4:4 Bb4:4 |"),
             {1.0, false, 0.45});

    Patch bass;
    bass.sine = 0.6, bass.triangle = 0.7, bass.cutoff = 900.0;
    bass.attack = 0.01, bass.decay = 0.4, bass.sustain = 0.6, bass.release = 0.12, bass.gain = 0.42;
    // Tested apart from `full`, because the bass enters with the first A and then goes on through
    // the bridge.
    if (part != Part::Intro) s.Bass(bass, "x-------5---o---", 36, {1.0});

    if (full) s.Drums(Kick(0.45, 0.8), "x.......x.x.....", {1.0});
    if (full) s.Drums(Kit(DrumKind::Rim, 0.22), "....x.......x...", {1.0, false, 0.3});
    s.Drums(Kit(DrumKind::Shaker, 0.18), "g.x.g.x.g.x.g.x.", {1.0});
    s.SetEffects(0.75, 0.35, 0.3, 0.35);
    if (part == Part::Bridge) {
        // Half time: the bridge breathes before the lift comes back.
        s.Drums(Kick(0.55, 1.1), "x...............", {1.0});
        // One hit in the middle of the bar, where the rim in A and B has two, on beats two and
        // four. That is what makes the bridge feel half as fast.
        s.Drums(Kit(DrumKind::Snare, 0.3), "........x.......", {1.0, false, 0.3}, "........x...x.xx");
    }
    });
}

// Stage 1: A minor, 120 bpm. A bright square lead and bouncy bass; the adventure starts.
inline Song Stage01(double sr) {
    return Arrange("StageBGM_01", 120.0, sr, kThemeSeconds, [](Song& s, Part part) {
    const bool full = part == Part::A || part == Part::B;
    s.SectionChords(ChordsFor(part, "Am F C G Am F G E", "F G Em Am F G C E"));

    Patch lead;
    lead.pulse = 1.0, lead.duty = 0.5, lead.cutoff = 3000.0, lead.envCutoff = 2000.0, lead.cutoffDecay = 0.15;
    lead.attack = 0.005, lead.decay = 0.2, lead.sustain = 0.7, lead.release = 0.08;
    lead.vibratoSemis = 0.15, lead.vibratoDelay = 0.2, lead.gain = 0.2;
    // The last bar puts G#4 over the E chord and so leads back to A minor. In the lift it comes
    // fourth and leads into the first half, while the lift itself ends on the G bar.
    if (full) s.Melody(lead, MelodyFor(part,
             "A4:2 C5:2 E5:4 D5:2 C5:2 B4:2 C5:2 | A4:4 F4:2 A4:2 C5:6 .:2 | G4:2 C5:2 E5:4 G5:4 E5:4 |"
             "D5:6 B4:2 G4:4 .:4 | E5:2 E5:2 A5:4 G5:2 E5:2 C5:4 | F5:4 E5:2 D5:2 C5:4 A4:4 |"
             "B4:2 D5:2 G5:4 F5:2 D5:2 B4:4 | G#4:4 B4:4 E5:4 D5:2 B4:2 |"),
             {1.0, false, 0.25});

    Patch arp;
    arp.pulse = 1.0, arp.duty = 0.25, arp.cutoff = 1800.0, arp.envCutoff = 2500.0, arp.cutoffDecay = 0.06;
    // With sustain at 0.0 a note dies away after its short decay however long it is held, which
    // gives a plucked sound that leaves room for the lead.
    arp.attack = 0.002, arp.decay = 0.12, arp.sustain = 0.0, arp.release = 0.05, arp.gain = 0.09;
    s.Arpeggio(arp, "0.1.2.3.0.1.2.3.", 57, {1.0, true, 0.35});

    Patch pad;
    pad.saw = 1.0, pad.detuneCents = 8.0, pad.cutoff = 1200.0;
    pad.attack = 0.3, pad.decay = 1.0, pad.sustain = 0.8, pad.release = 0.4, pad.gain = 0.06;
    s.Chords(pad, "x---------------", 57, {1.0, true, 0.3});

    Patch bass;
    // The bass hardens by steps up to Stage 5: drive climbs from 1.2 to 3.0 and envCutoff from 900
    // to 1600, while cutoff falls from 500 to 350 and gain from 0.4 to 0.34. Weigh a change here
    // against the neighbouring stages.
    bass.saw = 0.7, bass.sub = 0.5, bass.cutoff = 500.0, bass.envCutoff = 900.0, bass.cutoffDecay = 0.09;
    bass.resonance = 1.0, bass.drive = 1.2, bass.decay = 0.2, bass.sustain = 0.6, bass.release = 0.05, bass.gain = 0.4;
    if (part != Part::Intro) s.Bass(bass, "x-x-x-x-x-x-o-5-", 33, {1.0, true});

    if (full) s.Drums(Kick(0.7), "x.......x.x.....", {1.0});
    if (full) s.Drums(Kit(DrumKind::Snare, 0.4), "....x.......x...", {1.0, false, 0.2}, "....x.......x.xx");
    s.Drums(Kit(DrumKind::HatClosed, 0.2), "x.x.x.x.x.x.x.x.", {1.0});
    // 128 is eight bars of 16 steps, the length of each section but the intro, so the crash marks
    // the start of a section and not each bar.
    s.Drums(Kit(DrumKind::Crash, 0.22), HitsAt(128, {0}), {1.0});
    // Repeated in each section with the same numbers, so it makes no difference which section ran
    // last. Values that depended on the part would need a check of how Song keeps them.
    s.SetDucking(0.25, 0.1);
    s.SetEffects(0.75, 0.3, 0.25, 0.2);
    if (part == Part::Bridge) {
        // Half time: the bridge breathes before the lift comes back.
        s.Drums(Kick(0.55, 1.1), "x...............", {1.0});
        s.Drums(Kit(DrumKind::Snare, 0.3), "........x.......", {1.0, false, 0.3}, "........x...x.xx");
    }
    });
}

// Stage 2: D minor, 126 bpm. A wider saw lead, octave-bouncing bass and sixteenth hats.
inline Song Stage02(double sr) {
    return Arrange("StageBGM_02", 126.0, sr, kThemeSeconds, [](Song& s, Part part) {
    const bool full = part == Part::A || part == Part::B;
    s.SectionChords(ChordsFor(part, "Dm Bb Gm A Dm Bb C A", "Gm A Dm F Gm Bb C A"));

    Patch lead;
    lead.saw = 0.7, lead.pulse = 0.4, lead.detuneCents = 10.0, lead.cutoff = 2600.0, lead.envCutoff = 2500.0;
    lead.cutoffDecay = 0.12, lead.attack = 0.006, lead.decay = 0.2, lead.sustain = 0.7, lead.release = 0.08;
    lead.vibratoSemis = 0.18, lead.vibratoDelay = 0.18, lead.gain = 0.2;
    if (full) s.Melody(lead, MelodyFor(part,
             "D5:3 F5:3 A5:2 G5:2 F5:2 E5:2 F5:2 | D5:6 Bb4:2 C5:2 D5:2 F5:4 | G5:3 F5:3 D5:2 Bb4:4 D5:4 |"
             "C#5:4 E5:4 A5:6 G5:2 | F5:3 A5:3 D6:2 C6:2 A5:2 F5:4 | Bb5:4 A5:2 F5:2 D5:4 F5:4 |"
             "E5:3 G5:3 C6:2 Bb5:2 G5:2 E5:4 | A5:4 G5:2 E5:2 C#5:4 A4:4 |"),
             {1.0, false, 0.3});

    Patch arp;
    arp.pulse = 1.0, arp.duty = 0.3, arp.cutoff = 1500.0, arp.envCutoff = 3000.0, arp.cutoffDecay = 0.05;
    arp.attack = 0.002, arp.decay = 0.1, arp.sustain = 0.0, arp.release = 0.04, arp.gain = 0.08;
    // All 16 steps carry a note, where Stage 1 leaves each second one empty; this doubles the
    // motion at nearly the same tempo.
    s.Arpeggio(arp, "0121312101213121", 62, {1.0, true, 0.3});

    Patch bass;
    bass.saw = 0.8, bass.sub = 0.5, bass.cutoff = 450.0, bass.envCutoff = 1200.0, bass.cutoffDecay = 0.08;
    bass.resonance = 1.2, bass.drive = 1.6, bass.decay = 0.18, bass.sustain = 0.5, bass.release = 0.04, bass.gain = 0.4;
    if (part != Part::Intro) s.Bass(bass, "x-o-x-o-x-o-x-o-", 38, {1.0, true});

    if (full) s.Drums(Kick(0.75, 1.0, 0.5), "x.....x.x.......", {1.0});
    if (full) s.Drums(Kit(DrumKind::Snare, 0.42), "....x.......x...", {1.0, false, 0.2}, "....x.....x.xxxx");
    s.Drums(Kit(DrumKind::HatClosed, 0.15), "XxXxXxXxXxXxXxXx", {1.0});
    s.Drums(Kit(DrumKind::Crash, 0.22), HitsAt(128, {0}), {1.0});
    s.SetDucking(0.35, 0.1);
    s.SetEffects(0.75, 0.3, 0.25, 0.18);
    if (part == Part::Bridge) {
        // Half time: the bridge breathes before the lift comes back.
        s.Drums(Kick(0.55, 1.1), "x...............", {1.0});
        s.Drums(Kit(DrumKind::Snare, 0.3), "........x.......", {1.0, false, 0.3}, "........x...x.xx");
    }
    });
}

// Stage 3: E minor, 135 bpm. A galloping bass, open hats and tom fills: the tension rises.
inline Song Stage03(double sr) {
    return Arrange("StageBGM_03", 135.0, sr, kThemeSeconds, [](Song& s, Part part) {
    const bool full = part == Part::A || part == Part::B;
    s.SectionChords(ChordsFor(part, "Em C D B Em C Am B", "C D Em Am C D B B"));

    Patch lead;
    lead.pulse = 0.8, lead.saw = 0.4, lead.duty = 0.25, lead.cutoff = 2800.0, lead.envCutoff = 2500.0;
    lead.cutoffDecay = 0.1, lead.attack = 0.004, lead.decay = 0.18, lead.sustain = 0.7, lead.release = 0.07;
    lead.vibratoSemis = 0.2, lead.vibratoDelay = 0.15, lead.drive = 0.8, lead.gain = 0.19;
    if (full) s.Melody(lead, MelodyFor(part,
             "E5:2 G5:2 B5:2 E5:2 F#5:2 G5:2 F#5:2 D5:2 | E5:4 C5:2 E5:2 G5:4 E5:4 | F#5:2 A5:2 D6:4 C6:2 A5:2 F#5:4 |"
             "D#5:4 F#5:4 B5:6 A5:2 | G5:2 B5:2 E6:4 D6:2 B5:2 G5:4 | C6:4 B5:2 G5:2 E5:4 G5:4 |"
             "A5:2 C6:2 E6:4 D6:2 C6:2 A5:4 | B5:4 A5:2 F#5:2 D#5:4 B4:4 |"),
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
    if (part != Part::Intro) s.Bass(bass, "x-xxx-xxx-xxx-xo", 40, {1.0, true});

    if (full) s.Drums(Kick(0.8, 0.9, 0.8), "x.....x.x.....x.", {1.0});
    // The last pattern stops after its first hit to leave the second half of that bar to the toms
    // below.
    if (full) s.Drums(Kit(DrumKind::Snare, 0.45), "....x.......x...", {1.0, false, 0.2}, "....x...........");
    s.Drums(Kit(DrumKind::HatClosed, 0.16), "xxx.xxx.xxx.xxx.", {1.0});
    // Fills exactly the gaps of the closed hat, steps 3, 7, 11 and 15 counted from 0. Move a hit
    // in one pattern and the other has to follow. Its last pattern falls silent where the toms
    // begin.
    s.Drums(Kit(DrumKind::HatOpen, 0.12), "...x...x...x...x", {1.0}, "...x...x........");
    // The main pattern is blank, so the toms sound only through the last one. The three voices
    // take turns there, steps 8-9, 10-11 and then 12, 13 and 15, with tunes falling from 1.5 over
    // 1.15 to 0.85.
    if (full) s.Drums(Kit(DrumKind::Tom, 0.4, 1.5), "................", {1.0, false, 0.15}, "........xx......");
    if (full) s.Drums(Kit(DrumKind::Tom, 0.42, 1.15), "................", {1.0, false, 0.15}, "..........xx....");
    if (full) s.Drums(Kit(DrumKind::Tom, 0.45, 0.85), "................", {1.0, false, 0.15}, "............xx.x");
    s.Drums(Kit(DrumKind::Crash, 0.24), HitsAt(128, {0}), {1.0});
    s.SetDucking(0.4, 0.09);
    s.SetEffects(0.75, 0.28, 0.22, 0.16);
    if (part == Part::Bridge) {
        // Half time: the bridge breathes before the lift comes back.
        s.Drums(Kick(0.55, 1.1), "x...............", {1.0});
        s.Drums(Kit(DrumKind::Snare, 0.3), "........x.......", {1.0, false, 0.3}, "........x...x.xx");
    }
    });
}

// Stage 4: C minor, 140 bpm. Four-on-the-floor, a driven bass, chord stabs and a doubled saw lead.
inline Song Stage04(double sr) {
    return Arrange("StageBGM_04", 140.0, sr, kThemeSeconds, [](Song& s, Part part) {
    const bool full = part == Part::A || part == Part::B;
    s.SectionChords(ChordsFor(part, "Cm Ab Eb Bb Cm Ab Fm G", "Ab Bb Cm Eb Fm Ab G G"));

    // Kept in one place because two voices play it; separate copies could drift apart in an edit.
    const char* melody =
        "C5:2 Eb5:2 G5:3 F5:1 Eb5:2 D5:2 C5:2 D5:2 | Eb5:4 C5:2 Eb5:2 Ab5:6 G5:2 | G5:2 Bb5:2 G5:2 Eb5:2 F5:2 G5:2 Bb5:4 |"
        "D6:6 C6:2 Bb5:4 F5:4 | G5:2 G5:2 C6:4 Bb5:2 G5:2 Eb5:4 | Ab5:4 G5:2 F5:2 Eb5:4 C5:4 |"
        "F5:2 Ab5:2 C6:4 Bb5:2 Ab5:2 F5:4 | G5:4 F5:2 D5:2 F5:2 D5:2 B4:4 |";
    Patch lead;
    lead.saw = 1.0, lead.detuneCents = 14.0, lead.cutoff = 2400.0, lead.envCutoff = 3000.0, lead.cutoffDecay = 0.1;
    lead.attack = 0.004, lead.decay = 0.2, lead.sustain = 0.75, lead.release = 0.07;
    lead.vibratoSemis = 0.2, lead.vibratoDelay = 0.15, lead.drive = 1.2, lead.gain = 0.18;
    if (full) s.Melody(lead, MelodyFor(part, melody), {1.0, false, 0.3});
    // Copied once the lead is complete, so envelope, vibrato and drive carry over and both voices
    // move as one. Only what sets the tone apart is replaced. Later changes to lead would not
    // reach it.
    Patch low = lead;
    low.saw = 0.0, low.pulse = 1.0, low.duty = 0.5, low.detuneCents = 0.0, low.cutoff = 1500.0, low.gain = 0.08;
    if (full) s.Melody(low, MelodyFor(part, melody), {1.0, true}, -12);

    Patch stab;
    stab.pulse = 1.0, stab.duty = 0.4, stab.cutoff = 1400.0, stab.envCutoff = 2200.0, stab.cutoffDecay = 0.07;
    stab.attack = 0.002, stab.decay = 0.12, stab.sustain = 0.0, stab.release = 0.06, stab.gain = 0.06;
    s.Chords(stab, "x..x..x...x..x..", 60, {1.0, true, 0.35});

    Patch bass;
    bass.saw = 1.0, bass.sub = 0.6, bass.cutoff = 380.0, bass.envCutoff = 1500.0, bass.cutoffDecay = 0.07;
    bass.resonance = 1.4, bass.drive = 2.5, bass.decay = 0.15, bass.sustain = 0.5, bass.release = 0.03, bass.gain = 0.36;
    if (part != Part::Intro) s.Bass(bass, "x-x-x-xox-x-x-xo", 36, {1.0, true});

    if (full) s.Drums(Kick(0.85, 0.9, 1.2), "x...x...x...x...", {1.0});
    if (full) s.Drums(Kit(DrumKind::Clap, 0.42), "....x.......x...", {1.0, false, 0.25});
    // Blank in the main pattern because the clap already holds beats two and four; the snare is
    // heard only in the closing roll.
    if (full) s.Drums(Kit(DrumKind::Snare, 0.35), "................", {1.0, false, 0.2}, "........x.x.xxxx");
    s.Drums(Kit(DrumKind::HatClosed, 0.16), "xx.xxx.xxx.xxx.x", {1.0});
    // Sits in the gaps of the closed hat at steps 2, 6, 10 and 14, halfway between the kicks on
    // the beat.
    s.Drums(Kit(DrumKind::HatOpen, 0.12), "..x...x...x...x.", {1.0});
    s.Drums(Kit(DrumKind::Crash, 0.24), HitsAt(128, {0, 64}), {1.0});
    s.SetDucking(0.5, 0.1);
    s.SetEffects(0.75, 0.3, 0.22, 0.15);
    if (part == Part::Bridge) {
        // Half time: the bridge breathes before the lift comes back.
        s.Drums(Kick(0.55, 1.1), "x...............", {1.0});
        s.Drums(Kit(DrumKind::Snare, 0.3), "........x.......", {1.0, false, 0.3}, "........x...x.xx");
    }
    });
}

// Stage 5: F# minor, 150 bpm. The boss stage: relentless sixteenth bass, doubled lead, snare rolls.
inline Song Stage05(double sr) {
    return Arrange("StageBGM_05", 150.0, sr, kThemeSeconds, [](Song& s, Part part) {
    const bool full = part == Part::A || part == Part::B;
    s.SectionChords(ChordsFor(part, "F#m D E C# F#m D Bm C#", "D E C#m F#m Bm D C# C#"));

    // E# is the third of the C# chord under bars 4 and 8. It sounds like F but is spelled by the
    // key, so the note reader has to accept a sharp on E.
    const char* melody =
        "F#5:2 A5:2 C#6:2 A5:2 F#5:2 G#5:2 A5:2 G#5:2 | F#5:4 D5:2 F#5:2 A5:4 F#5:4 | G#5:2 B5:2 E6:4 D6:2 B5:2 G#5:4 |"
        "E#5:4 G#5:4 C#6:6 B5:2 | C#6:2 C#6:2 F#6:4 E6:2 C#6:2 A5:4 | D6:4 C#6:2 A5:2 F#5:4 A5:4 |"
        "B5:2 D6:2 F#6:4 E6:2 D6:2 B5:4 | C#6:4 B5:2 G#5:2 E#5:4 C#5:4 |";
    Patch lead;
    lead.pulse = 0.7, lead.saw = 0.5, lead.duty = 0.5, lead.detuneCents = 12.0, lead.cutoff = 2200.0;
    lead.envCutoff = 3000.0, lead.cutoffDecay = 0.09, lead.attack = 0.003, lead.decay = 0.15, lead.sustain = 0.75;
    lead.release = 0.06, lead.vibratoSemis = 0.22, lead.vibratoDelay = 0.12, lead.drive = 1.5, lead.gain = 0.16;
    if (full) s.Melody(lead, MelodyFor(part, melody), {1.0, false, 0.3});
    // The lead mixes pulse and saw; the copy drops the pulse and the detuning, which keeps the
    // lower voice steady beneath it. It plays the same text in the same sections.
    Patch low = lead;
    low.pulse = 0.0, low.saw = 1.0, low.detuneCents = 0.0, low.cutoff = 1600.0, low.drive = 1.0, low.gain = 0.09;
    if (full) s.Melody(low, MelodyFor(part, melody), {1.0, true}, -12);

    Patch arp;
    arp.pulse = 1.0, arp.duty = 0.25, arp.cutoff = 1500.0, arp.envCutoff = 3000.0, arp.cutoffDecay = 0.04;
    arp.attack = 0.002, arp.decay = 0.08, arp.sustain = 0.0, arp.release = 0.03, arp.gain = 0.07;
    s.Arpeggio(arp, "0120312001203120", 66, {1.0, true, 0.25});

    Patch pad;
    pad.saw = 1.0, pad.detuneCents = 14.0, pad.cutoff = 800.0, pad.resonance = 0.9;
    pad.attack = 0.2, pad.decay = 1.0, pad.sustain = 0.8, pad.release = 0.3, pad.gain = 0.06;
    // Struck twice a bar, where the pads of Stages 1 and 3 are struck once. The attack is shorter
    // too, 0.2 against their 0.3 and 0.4, so that the pad can swell in half the space.
    s.Chords(pad, "x-------x-------", 54, {1.0, true, 0.2});

    Patch bass;
    bass.saw = 1.0, bass.sub = 0.6, bass.cutoff = 350.0, bass.envCutoff = 1600.0, bass.cutoffDecay = 0.05;
    bass.resonance = 1.4, bass.drive = 3.0, bass.decay = 0.1, bass.sustain = 0.5, bass.release = 0.025, bass.gain = 0.34;
    if (part != Part::Intro) s.Bass(bass, "xxxoxxxoxxxoxxxo", 33, {1.0, true});

    if (full) s.Drums(Kick(0.9, 0.85, 1.5), "x...x...x...x.x.", {1.0});
    if (full) s.Drums(Kit(DrumKind::Snare, 0.45, 1.05), "....x.......x...", {1.0, false, 0.2}, "....x...ggxxxxXX");
    if (full) s.Drums(Kit(DrumKind::Clap, 0.25), "....x.......x...", {1.0, false, 0.2});
    s.Drums(Kit(DrumKind::HatClosed, 0.15), "XxXxXxXxXxXxXxXx", {1.0});
    s.Drums(Kit(DrumKind::Crash, 0.25), HitsAt(128, {0, 64}), {1.0});
    s.SetDucking(0.5, 0.09);
    s.SetEffects(0.5, 0.25, 0.2, 0.14);
    if (part == Part::Bridge) {
        // Half time: the bridge breathes before the lift comes back.
        s.Drums(Kick(0.55, 1.1), "x...............", {1.0});
        s.Drums(Kit(DrumKind::Snare, 0.3), "........x.......", {1.0, false, 0.3}, "........x...x.xx");
    }
    });
}


// Boss: A minor, 168 bpm. Takes over from the stage theme when the boss arrives: the stage's drive
// with a harsher doubled lead, a pounding sixteenth bass and a snare roll into every section.
inline Song Boss(double sr) {
    // A minimum of 0.0 means Form adds nothing: the theme keeps its 44 bars, about 62.9 s at this
    // tempo, and doesn't follow kThemeSeconds.
    return Arrange("BossBGM", 168.0, sr, 0.0, [](Song& s, Part part) {
    const bool full = part == Part::A || part == Part::B;
    s.SectionChords(ChordsFor(part, "Am Bb Am G Am Bb C E", "F G Am Am F G E E"));

    const char* melody =
        "A5:2 C6:2 E6:2 C6:2 A5:2 E5:2 A5:4 | Bb5:2 D6:2 F6:4 D6:2 Bb5:2 F5:4 | A5:2 C6:2 E6:4 D6:2 C6:2 B5:4 |"
        "G5:4 B5:4 D6:6 B5:2 | E6:2 E6:2 A6:4 G6:2 E6:2 C6:4 | F6:4 D6:2 Bb5:2 F5:4 D6:4 |"
        "E6:2 G6:2 C6:4 G5:2 C6:2 E6:4 | G#5:4 B5:4 E6:4 D6:2 B5:2 |";
    Patch lead;
    lead.saw = 0.8, lead.pulse = 0.5, lead.duty = 0.4, lead.detuneCents = 16.0, lead.cutoff = 2300.0;
    lead.envCutoff = 3000.0, lead.cutoffDecay = 0.08, lead.attack = 0.003, lead.decay = 0.15, lead.sustain = 0.75;
    lead.release = 0.06, lead.vibratoSemis = 0.25, lead.vibratoDelay = 0.1, lead.drive = 1.8, lead.gain = 0.15;
    if (full) s.Melody(lead, MelodyFor(part, melody), {1.0, false, 0.3});
    // Takes the lead's envelope and vibrato as they stand here, so this line must stay below the
    // lead's settings.
    Patch low = lead;
    low.pulse = 0.0, low.saw = 1.0, low.detuneCents = 0.0, low.cutoff = 1500.0, low.drive = 1.2, low.gain = 0.09;
    if (full) s.Melody(low, MelodyFor(part, melody), {1.0, true}, -12);

    Patch arp;
    arp.saw = 1.0, arp.cutoff = 1300.0, arp.envCutoff = 3000.0, arp.cutoffDecay = 0.04, arp.resonance = 1.4;
    arp.attack = 0.002, arp.decay = 0.08, arp.sustain = 0.0, arp.release = 0.03, arp.gain = 0.07;
    s.Arpeggio(arp, "0123210301232103", 64, {1.0, true, 0.25});

    Patch pad;
    pad.saw = 1.0, pad.detuneCents = 16.0, pad.cutoff = 700.0, pad.resonance = 1.0;
    pad.attack = 0.2, pad.decay = 1.0, pad.sustain = 0.8, pad.release = 0.3, pad.gain = 0.06;
    s.Chords(pad, "x-------x-------", 52, {1.0, true, 0.2});

    Patch bass;
    bass.saw = 1.0, bass.sub = 0.7, bass.cutoff = 330.0, bass.envCutoff = 1700.0, bass.cutoffDecay = 0.05;
    bass.resonance = 1.5, bass.drive = 3.2, bass.decay = 0.1, bass.sustain = 0.5, bass.release = 0.025, bass.gain = 0.34;
    if (part != Part::Intro) s.Bass(bass, "xxxoxxxoxxxo5-o-", 33, {1.0, true});

    if (full) s.Drums(Kick(0.9, 0.85, 1.6), "x..xx...x..xx.x.", {1.0});
    // The last pattern fills its second half without a gap, steps 8 to 15, where Stage 5 leaves
    // step 11 as the last of a softer run-up; this is the roll that leads on.
    if (full) s.Drums(Kit(DrumKind::Snare, 0.45, 1.05), "....x.......x...", {1.0, false, 0.2}, "....x...xxxxXXXX");
    if (full) s.Drums(Kit(DrumKind::Tom, 0.4, 0.9), "..........x...x.", {1.0, false, 0.15});
    s.Drums(Kit(DrumKind::HatClosed, 0.15), "XxXxXxXxXxXxXxXx", {1.0});
    s.Drums(Kit(DrumKind::Crash, 0.25), HitsAt(128, {0, 64}), {1.0});
    s.SetDucking(0.5, 0.09);
    s.SetEffects(0.5, 0.25, 0.2, 0.14);
    if (part == Part::Bridge) {
        // Two kicks a bar where the stage themes' bridges have one, so the pulse thins out less;
        // the second falls together with the snare.
        s.Drums(Kick(0.6, 1.1), "x.......x.......", {1.0});
        s.Drums(Kit(DrumKind::Snare, 0.32), "........x.......", {1.0, false, 0.3}, "........x.xxxxxx");
    }
    });
}

} // namespace songs

// Returns a reference to one shared, constant table, so callers can keep it or views of its names
// for as long as the program runs.
inline const std::array<SongRecipe, 7>& SongList() {
    // Built on the first call. The size is part of the type: a new theme needs it raised, and a
    // size larger than the entries would leave an empty name with a null make at the end. Each
    // name is written again in the theme's Arrange call, and nothing checks that the two agree.
    static const std::array<SongRecipe, 7> list = {{
        {"LobbyBGM", songs::Lobby},
        {"StageBGM_01", songs::Stage01},
        {"StageBGM_02", songs::Stage02},
        {"StageBGM_03", songs::Stage03},
        {"StageBGM_04", songs::Stage04},
        {"StageBGM_05", songs::Stage05},
        {"BossBGM", songs::Boss},
    }};
    return list;
}

} // namespace synth
