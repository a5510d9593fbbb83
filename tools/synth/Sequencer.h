#pragma once
// A step sequencer for seamless music loops.
//
// Time is counted in sixteenth-note steps, 16 to the bar. Parts are written as short texts:
//   melodies   "A4:2 C5:2 E5:4 .:4 | ..."   note (or "." for a rest) and length in steps; "|" checks a bar
//   chords     "Am F C G_E"                 one chord per bar, "_" splits a bar into two halves
//   rhythms    "x-x-o-5-x.x.x-x-"           a note per symbol, "-" holds it, "." rests; repeats every bar
//   drums      "X.x.x.g."                   accent, normal or ghost hit; repeats
//
// Seamless looping: every note is rendered once and laid down at the loop's start in three consecutive
// passes. The middle pass then holds exactly what a listener hears when the loop repeats: the tails of
// the previous pass's last notes (and of the echoes) ring into its start, and its own tails are cut where
// the next pass would carry them on. The third pass lets us measure how well the seam matches.
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/synth/Dsp.h"
#include "tools/synth/Instruments.h"

namespace synth {

// Where a part goes in the mix: its level, whether the kick ducks it, how much feeds the echo and room.
struct Route {
    double gain = 1.0;
    bool ducked = false;
    double send = 0.0;
};

struct Chord {
    int root = 0;                // pitch class, 0 = C
    std::vector<int> intervals;  // semitones above the root
};

inline int ParsePitchClass(std::string_view text, size_t& pos) {
    static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (pos >= text.size() || text[pos] < 'A' || text[pos] > 'G') {
        throw std::runtime_error("bad note name \"" + std::string(text) + "\"");
    }
    int pc = kLetters[text[pos++] - 'A'];
    while (pos < text.size() && (text[pos] == '#' || text[pos] == 'b')) pc += text[pos++] == '#' ? 1 : -1;
    return pc;
}

// "C#5" -> 73.
inline int ParseNote(std::string_view text) {
    size_t pos = 0;
    const int pc = ParsePitchClass(text, pos);
    if (pos >= text.size()) throw std::runtime_error("note \"" + std::string(text) + "\" has no octave");
    return 12 * (std::stoi(std::string(text.substr(pos))) + 1) + pc;
}

inline Chord ParseChord(std::string_view text) {
    size_t pos = 0;
    Chord chord;
    chord.root = (ParsePitchClass(text, pos) + 12) % 12;
    const std::string_view quality = text.substr(pos);
    if (quality.empty()) chord.intervals = {0, 4, 7};
    else if (quality == "m") chord.intervals = {0, 3, 7};
    else if (quality == "7") chord.intervals = {0, 4, 7, 10};
    else if (quality == "m7") chord.intervals = {0, 3, 7, 10};
    else if (quality == "maj7") chord.intervals = {0, 4, 7, 11};
    else if (quality == "sus4") chord.intervals = {0, 5, 7};
    else if (quality == "sus2") chord.intervals = {0, 2, 7};
    else throw std::runtime_error("unknown chord \"" + std::string(text) + "\"");
    return chord;
}

// Symbols of a rhythm text without the spaces and bar lines written for readability.
inline std::string Compact(std::string_view pattern) {
    std::string out;
    for (char c : pattern) {
        if (c != ' ' && c != '|') out += c;
    }
    return out;
}

// A drum or rhythm text of `steps` rests with hits at the given steps, e.g. a crash on the first beat.
inline std::string HitsAt(int steps, std::initializer_list<int> hits, char symbol = 'x') {
    std::string out(static_cast<size_t>(steps), '.');
    for (int h : hits) out.at(static_cast<size_t>(h)) = symbol;
    return out;
}

class Song {
public:
    // `bpm` should give a whole number of samples per beat at `sr`, so the loop has an exact length.
    Song(std::string name, double bpm, int bars, double sr)
        : name_(std::move(name)), sr_(sr), bars_(bars), rng_(HashName(name_)) {
        const double samplesPerBeat = sr * 60.0 / bpm;
        loop_ = static_cast<size_t>(std::llround(samplesPerBeat * 4.0 * bars));
        stepSeconds_ = 60.0 / bpm / 4.0;
        const size_t total = 3 * loop_ + static_cast<size_t>(4.0 * sr);
        dry_.assign(total, 0.0);
        ducked_.assign(total, 0.0);
        send_.assign(total, 0.0);
        chords_.assign(static_cast<size_t>(Steps()), Chord{0, {0, 4, 7}});
        WholeSong();
    }

    // Sections: parts added after Window() sound only in those bars, and their patterns, melodies and
    // fills start at its first bar. WholeSong() lifts the limit.
    void Window(int firstBar, int bars) {
        if (firstBar < 0 || bars <= 0 || firstBar + bars > bars_) Fail("section window outside the song");
        windowFirst_ = firstBar * 16;
        windowEnd_ = (firstBar + bars) * 16;
    }
    void WholeSong() {
        windowFirst_ = 0;
        windowEnd_ = Steps();
    }
    // The chords of the window's bars, one per bar as in SetChords (repeated to fill the window).
    void SectionChords(std::string_view text) {
        std::vector<Chord> bars;
        for (const std::string& bar : Split(text)) {
            const size_t split = bar.find('_');
            const Chord first = ParseChord(std::string_view(bar).substr(0, split));
            const Chord second = split == std::string::npos ? first : ParseChord(std::string_view(bar).substr(split + 1));
            for (int s = 0; s < 16; ++s) bars.push_back(s < 8 ? first : second);
        }
        if (bars.empty()) Fail("a section without chords");
        for (int step = windowFirst_; step < windowEnd_; ++step)
            chords_[static_cast<size_t>(step)] = bars[static_cast<size_t>(step - windowFirst_) % bars.size()];
    }

    const std::string& name() const { return name_; }
    int Steps() const { return bars_ * 16; }
    size_t LoopSamples() const { return loop_; }
    double StepSeconds() const { return stepSeconds_; }
    size_t StepSample(long step) const {
        return static_cast<size_t>(std::llround(static_cast<double>(step) * loop_ / Steps()));
    }

    void SetChords(std::string_view text) {
        chords_.clear();
        for (const std::string& bar : Split(text)) {
            const size_t split = bar.find('_');
            const Chord first = ParseChord(std::string_view(bar).substr(0, split));
            const Chord second = split == std::string::npos ? first : ParseChord(std::string_view(bar).substr(split + 1));
            for (int s = 0; s < 16; ++s) chords_.push_back(s < 8 ? first : second);
        }
        if (static_cast<int>(chords_.size()) != Steps()) Fail("the chord list doesn't have one chord per bar");
    }
    const Chord& ChordAt(int step) const { return chords_.at(static_cast<size_t>(step % Steps())); }

    // A written melody. `legato` is the share of each note's length that the key is held.
    void Melody(const Patch& patch, std::string_view text, Route route, int transpose = 0, double legato = 0.92) {
        int step = windowFirst_;
        for (const std::string& token : Split(text)) {
            if (token == "|") {
                if (step % 16 != 0) Fail("melody bar line at step " + std::to_string(step) + " is not on a bar");
                continue;
            }
            const size_t colon = token.find(':');
            if (colon == std::string::npos) Fail("melody token \"" + token + "\" has no length");
            const int length = std::stoi(token.substr(colon + 1));
            const std::string note = token.substr(0, colon);
            if (note != ".") {
                const double hz = MidiHz(ParseNote(note) + transpose);
                Place(RenderNote(patch, hz, length * stepSeconds_ * legato, 1.0, sr_), step, route);
            }
            step += length;
        }
        if (step != windowEnd_)
            Fail("melody is " + std::to_string(step - windowFirst_) + " steps long, not " + std::to_string(windowEnd_ - windowFirst_));
    }

    // A bass line over the chords: x root, o octave, 5 fifth, 3 third, 7 seventh; placed from `low` up.
    void Bass(const Patch& patch, std::string_view rhythm, int low, Route route) {
        ForEachNote(rhythm, [&](int step, char symbol, int length) {
            const Chord& chord = ChordAt(step);
            int note = low + ((chord.root - low) % 12 + 12) % 12;
            switch (symbol) {
            case 'x': break;
            case 'o': note += 12; break;
            case '5': note += 7; break;
            case '3': note += chord.intervals.at(1); break;
            case '7': note += chord.intervals.size() > 3 ? chord.intervals[3] : 10; break;
            default: Fail(std::string("unknown bass symbol '") + symbol + "'");
            }
            Place(RenderNote(patch, MidiHz(note), length * stepSeconds_ * 0.9, Velocity(symbol), sr_), step, route);
        });
    }

    // Chord tones in turn: digit n is the n-th tone of the chord voiced upward from `low`.
    void Arpeggio(const Patch& patch, std::string_view rhythm, int low, Route route) {
        ForEachNote(rhythm, [&](int step, char symbol, int length) {
            if (!std::isdigit(static_cast<unsigned char>(symbol))) Fail(std::string("arpeggio symbol '") + symbol + "'");
            const std::vector<int> tones = Voicing(ChordAt(step), low);
            const int n = symbol - '0';
            const int note = tones[static_cast<size_t>(n) % tones.size()] + 12 * (n / static_cast<int>(tones.size()));
            Place(RenderNote(patch, MidiHz(note), length * stepSeconds_ * 0.8, 1.0, sr_), step, route);
        });
    }

    // Whole chords (pads, stabs) voiced within the octave from `low`.
    void Chords(const Patch& patch, std::string_view rhythm, int low, Route route) {
        ForEachNote(rhythm, [&](int step, char symbol, int length) {
            for (int note : Voicing(ChordAt(step), low)) {
                Place(RenderNote(patch, MidiHz(note), length * stepSeconds_ * 0.95, Velocity(symbol), sr_), step, route);
            }
        });
    }

    // A drum part; `lastBar`, when given, replaces the pattern in the final bar (a fill).
    void Drums(const Drum& drum, std::string_view pattern, Route route, std::string_view lastBar = {}) {
        const std::string steps = Compact(pattern);
        const std::string fill = Compact(lastBar);
        if (steps.empty()) Fail("empty drum pattern");
        if (!fill.empty() && fill.size() != 16) Fail("a drum fill must be one bar (16 steps)");
        for (int step = windowFirst_; step < windowEnd_; ++step) {
            const int local = step - windowFirst_;
            const bool inFill = !fill.empty() && step >= windowEnd_ - 16;
            const char symbol = inFill ? fill[static_cast<size_t>(local % 16)] : steps[static_cast<size_t>(local) % steps.size()];
            if (symbol == '.') continue;
            Place(RenderDrum(drum, Velocity(symbol), sr_, rng_), step, route);
            if (drum.kind == DrumKind::Kick) {
                for (int pass = 0; pass < 3; ++pass) kicks_.push_back(pass * loop_ + StepSample(step));
            }
        }
    }

    void SetDucking(double depth, double seconds) {
        duckDepth_ = depth;
        duckSeconds_ = seconds;
    }
    // A feedback echo (delay in beats) followed by a small room, both fed by the parts' sends.
    void SetEffects(double delayBeats, double feedback, double echoLevel, double roomLevel) {
        delayBeats_ = delayBeats;
        feedback_ = feedback;
        echoLevel_ = echoLevel;
        roomLevel_ = roomLevel;
    }

    struct Result {
        Buffer loop;
        double seamError = 0.0;  // largest difference between a pass and the next, as a share of the peak
    };

    // The finished loop, levelled to `targetRms` but never above `peakLimit`.
    Result Render(double targetRms, double peakLimit) {
        ApplyDucking();
        const Buffer wet = Effects();
        Buffer mix(dry_.size());
        for (size_t i = 0; i < mix.size(); ++i) mix[i] = dry_[i] + ducked_[i] + wet[i];

        Result result;
        result.loop.assign(mix.begin() + static_cast<long>(loop_), mix.begin() + static_cast<long>(2 * loop_));
        const double peak = Peak(result.loop);
        double worst = 0.0;
        for (size_t i = 0; i < loop_; ++i) worst = std::max(worst, std::fabs(mix[2 * loop_ + i] - mix[loop_ + i]));
        result.seamError = peak > 0.0 ? worst / peak : 0.0;
        const double rms = Rms(result.loop);
        if (rms > 0.0) Scale(result.loop, std::min(targetRms / rms, peakLimit / peak));
        return result;
    }

private:
    [[noreturn]] void Fail(const std::string& why) const { throw std::runtime_error(name_ + ": " + why); }

    static std::vector<std::string> Split(std::string_view text) {
        std::vector<std::string> out;
        std::string word;
        for (char c : text) {
            if (std::isspace(static_cast<unsigned char>(c)) || c == '|') {
                if (!word.empty()) out.push_back(word);
                word.clear();
                if (c == '|') out.emplace_back("|");
            } else {
                word += c;
            }
        }
        if (!word.empty()) out.push_back(word);
        return out;
    }

    static double Velocity(char symbol) {
        if (symbol == 'X') return 1.0;
        if (symbol == 'g') return 0.4;
        return 0.75;
    }

    static std::vector<int> Voicing(const Chord& chord, int low) {
        std::vector<int> tones;
        for (int interval : chord.intervals) tones.push_back(low + ((chord.root + interval - low) % 12 + 12) % 12);
        std::sort(tones.begin(), tones.end());
        return tones;
    }

    // Calls fn(step, symbol, lengthInSteps) for every note of a repeating rhythm text.
    template <typename Fn> void ForEachNote(std::string_view rhythm, Fn&& fn) const {
        const std::string steps = Compact(rhythm);
        if (steps.empty()) Fail("empty rhythm");
        for (int step = windowFirst_; step < windowEnd_; ++step) {
            const size_t at = static_cast<size_t>(step - windowFirst_) % steps.size();
            const char symbol = steps[at];
            if (symbol == '.' || symbol == '-') continue;
            int length = 1;
            while (at + length < steps.size() && steps[at + length] == '-') ++length;
            fn(step, symbol, length);
        }
    }

    void Place(const Buffer& note, int step, const Route& route) {
        Buffer& bus = route.ducked ? ducked_ : dry_;
        for (int pass = 0; pass < 3; ++pass) {
            const size_t at = pass * loop_ + StepSample(step);
            MixInto(bus, note, at, route.gain);
            if (route.send > 0.0) MixInto(send_, note, at, route.gain * route.send);
        }
    }

    // The kick pushes the ducked parts down for a moment, so it punches through a dense mix.
    void ApplyDucking() {
        if (duckDepth_ <= 0.0 || kicks_.empty()) return;
        std::sort(kicks_.begin(), kicks_.end());
        size_t next = 0;
        double last = -1e9;
        for (size_t i = 0; i < ducked_.size(); ++i) {
            while (next < kicks_.size() && kicks_[next] <= i) last = static_cast<double>(kicks_[next++]);
            const double since = (static_cast<double>(i) - last) / sr_;
            ducked_[i] *= 1.0 - duckDepth_ * std::exp(-since / duckSeconds_);
        }
    }

    Buffer Effects() const {
        Buffer wet(send_.size(), 0.0);
        if (echoLevel_ <= 0.0 && roomLevel_ <= 0.0) return wet;
        // Echo with a darkening feedback path.
        const size_t delay = std::max<size_t>(1, static_cast<size_t>(std::llround(delayBeats_ * stepSeconds_ * 4.0 * sr_)));
        Buffer line(send_.size(), 0.0), echo(send_.size(), 0.0);
        OnePole damp;
        for (size_t i = 0; i < send_.size(); ++i) {
            echo[i] = i >= delay ? damp.Low(line[i - delay], 3500.0, sr_) : 0.0;
            line[i] = send_[i] + feedback_ * echo[i];
        }
        // A small room: four damped combs into two all-passes.
        const double scale = sr_ / 44100.0;
        const size_t combLengths[4] = {1116, 1188, 1277, 1356};
        const size_t allpassLengths[2] = {556, 441};
        Buffer room(send_.size(), 0.0);
        for (size_t c = 0; c < 4; ++c) {
            const size_t n = static_cast<size_t>(combLengths[c] * scale);
            Buffer buf(n, 0.0);
            double low = 0.0;
            for (size_t i = 0; i < send_.size(); ++i) {
                const double out = buf[i % n];
                low = out * 0.7 + low * 0.3;
                buf[i % n] = (send_[i] + echo[i]) * 0.25 + low * 0.8;
                room[i] += out;
            }
        }
        for (size_t a = 0; a < 2; ++a) {
            const size_t n = static_cast<size_t>(allpassLengths[a] * scale);
            Buffer buf(n, 0.0);
            for (size_t i = 0; i < room.size(); ++i) {
                const double delayed = buf[i % n];
                const double in = room[i];
                buf[i % n] = in + delayed * 0.5;
                room[i] = delayed - in * 0.5;
            }
        }
        for (size_t i = 0; i < wet.size(); ++i) wet[i] = echoLevel_ * echo[i] + roomLevel_ * room[i];
        return wet;
    }

    std::string name_;
    double sr_;
    int bars_;
    Rng rng_;
    size_t loop_ = 0;
    double stepSeconds_ = 0.0;
    std::vector<Chord> chords_;
    int windowFirst_ = 0, windowEnd_ = 0;  // steps the parts being added may sound in
    Buffer dry_, ducked_, send_;
    std::vector<size_t> kicks_;
    double duckDepth_ = 0.0, duckSeconds_ = 0.1;
    double delayBeats_ = 0.75, feedback_ = 0.3, echoLevel_ = 0.0, roomLevel_ = 0.0;
};

} // namespace synth
