#pragma once
// The game's sound effects, one recipe each. Short (0.05 - 1 s), each with its own character:
// pickups are bright tones, skills are noise shaped by sweeping filters, screens get little melodies.
#include <array>
#include <string_view>

#include "tools/synth/Dsp.h"

namespace synth {

struct EffectRecipe {
    std::string_view name;
    double peak;  // normalised peak; frequent effects sit lower so they don't tire the ear
    Buffer (*make)(double sr, Rng& rng);
};

namespace fx {

// A short tonal blip: sine and triangle with an optional soft square edge, for the menu chimes.
inline void Chime(Buffer& out, double sr, double start, double hz, double tau, double gain, double squareMix = 0.0,
                  double cutoff = 6000.0, double bendSemis = 0.0) {
    Osc osc;
    Svf lp;
    const size_t first = static_cast<size_t>(start * sr);
    const size_t length = static_cast<size_t>((tau * 6.0 + 0.01) * sr);
    for (size_t i = 0; i < length && first + i < out.size(); ++i) {
        const double t = i / sr;
        const double f = hz * std::pow(2.0, bendSemis * Clamp01(t / (tau * 3.0)) / 12.0);
        const double dt = f / sr;
        double v = 0.6 * osc.Triangle() + 0.4 * osc.Sine() + squareMix * osc.Pulse(dt, 0.5);
        v = lp.Low(v, cutoff, 0.7, sr);
        out[first + i] += gain * v * AttackDecay(t, 0.003, tau);
        osc.Advance(dt);
    }
}

// A two-operator FM bell: ratio 3.5 gives the glassy, slightly inharmonic shimmer of a glockenspiel.
inline void Bell(Buffer& out, double sr, double start, double hz, double tau, double gain, double ratio = 3.5,
                 double index = 2.0) {
    Osc carrier, modulator;
    const size_t first = static_cast<size_t>(start * sr);
    const size_t length = static_cast<size_t>((tau * 6.0 + 0.01) * sr);
    for (size_t i = 0; i < length && first + i < out.size(); ++i) {
        const double t = i / sr;
        const double mod = modulator.Sine() * index * std::exp(-t / (tau * 0.5));
        out[first + i] += gain * std::sin(kTwoPi * carrier.phase() + mod) * AttackDecay(t, 0.002, tau);
        carrier.Advance(hz / sr);
        modulator.Advance(hz * ratio / sr);
    }
}

} // namespace fx

// Coin: the two rising notes every player knows, B5 then E6, on a soft square.
inline Buffer MakeGetCoin(double sr, Rng&) {
    Buffer out = Silence(0.36, sr);
    Osc osc;
    Svf lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const bool second = t >= 0.07;
        const double f = second ? MidiHz(88) : MidiHz(83);
        const double dt = f / sr;
        const double amp = second ? std::exp(-(t - 0.07) / 0.09) : Clamp01(t / 0.002) * 0.85;
        double v = 0.55 * osc.Pulse(dt, 0.5) + 0.45 * osc.Sine();
        out[i] = lp.Low(v, 5000.0, 0.8, sr) * amp;
        osc.Advance(dt);
    }
    return out;
}

// Experience gem: a tiny upward FM chirp, soft because it is heard constantly.
inline Buffer MakeGetExp(double sr, Rng&) {
    Buffer out = Silence(0.14, sr);
    Osc carrier, modulator;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double f = ExpSweep(880.0, 1760.0, t, 0.05);
        const double index = 1.4 * std::exp(-t / 0.03);
        out[i] = std::sin(kTwoPi * carrier.phase() + index * modulator.Sine()) * AttackDecay(t, 0.003, 0.03);
        carrier.Advance(f / sr);
        modulator.Advance(2.0 * f / sr);
    }
    return out;
}

// Button touch: a short wooden tick, a falling sine with a breath of noise on the attack.
inline Buffer MakeTouch(double sr, Rng& rng) {
    Buffer out = Silence(0.06, sr);
    Osc osc;
    Svf hp;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double f = ExpSweep(1600.0, 1050.0, t, 0.02);
        const double tone = osc.Sine() * AttackDecay(t, 0.001, 0.011);
        const double tick = hp.High(rng.Bipolar(), 3000.0, 0.7, sr) * AttackDecay(t, 0.0005, 0.0025);
        out[i] = tone + 0.5 * tick;
        osc.Advance(f / sr);
    }
    return out;
}

// Trait raised: a quick major arpeggio up to the octave, the last note held a little.
inline Buffer MakeAbilityUp(double sr, Rng&) {
    Buffer out = Silence(0.5, sr);
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int n = 0; n < 4; ++n) {
        const bool last = n == 3;
        fx::Chime(out, sr, 0.055 * n, MidiHz(notes[n]), last ? 0.11 : 0.06, last ? 0.8 : 0.6, 0.18, 5500.0);
    }
    fx::Chime(out, sr, 0.165, MidiHz(96), 0.07, 0.12);  // a faint sparkle two octaves up
    return out;
}

// Trait lowered: the same voice falling, darker and sinking a semitone at the end.
inline Buffer MakeAbilityDown(double sr, Rng&) {
    Buffer out = Silence(0.42, sr);
    const int notes[] = {76, 72, 69};  // E5 C5 A4
    for (int n = 0; n < 3; ++n) {
        const bool last = n == 2;
        fx::Chime(out, sr, 0.075 * n, MidiHz(notes[n]), last ? 0.1 : 0.06, 0.7, 0.1, 2600.0, last ? -1.0 : 0.0);
    }
    return out;
}

// Dagger: a fast swish of band-passed noise and a thin metallic glint.
inline Buffer MakeDaggerEffect(double sr, Rng& rng) {
    Buffer out = Silence(0.2, sr);
    Svf bp;
    Osc carrier, modulator;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double cutoff = t < 0.05 ? ExpSweep(1500.0, 7000.0, t, 0.05) : ExpSweep(7000.0, 2500.0, t - 0.05, 0.15);
        const double swish = bp.Band(rng.Bipolar(), cutoff, 1.8, sr) * AttackDecay(t, 0.018, 0.045);
        const double ting = t < 0.02 ? 0.0
                                     : std::sin(kTwoPi * carrier.phase() + 1.6 * modulator.Sine()) *
                                           AttackDecay(t - 0.02, 0.001, 0.04);
        carrier.Advance(3200.0 / sr);
        modulator.Advance(3200.0 * 1.41 / sr);
        out[i] = swish + 0.22 * ting;
    }
    return out;
}

// Fireball: a roaring whoosh over a falling, saturated body, with crackles of flame.
inline Buffer MakeFireball(double sr, Rng& rng) {
    Buffer out = Silence(0.7, sr);
    Svf lp, crackleHp;
    Osc body;
    double crackle = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double cutoff = t < 0.15 ? ExpSweep(400.0, 3200.0, t, 0.15) : ExpSweep(3200.0, 500.0, t - 0.15, 0.55);
        const double roar = lp.Low(rng.Bipolar(), cutoff, 1.3, sr) * AttackDecay(t, 0.04, 0.22);
        const double f = ExpSweep(220.0, 55.0, t, 0.5);
        const double thump = Drive(body.Sine() * 1.0, 2.5) * AttackDecay(t, 0.01, 0.18);
        body.Advance(f / sr);
        if (rng.Uniform() < 0.0025 * std::exp(-t / 0.3)) crackle = rng.Range(0.5, 1.0);
        crackle *= 0.93;
        const double crack = crackleHp.High(crackle * rng.Bipolar(), 2500.0, 0.7, sr);
        out[i] = 0.9 * roar + 0.45 * thump + 0.5 * crack;
    }
    return out;
}

// Arrow rain: a volley of whistling arrows, each landing with a dull thock.
inline Buffer MakeArrowRain(double sr, Rng& rng) {
    Buffer out = Silence(0.95, sr);
    for (int k = 0; k < 6; ++k) {
        const double start = 0.11 * k + rng.Range(0.0, 0.03);
        const double gain = rng.Range(0.6, 1.0);
        const double pitch = rng.Range(0.85, 1.15);
        Svf whistle, thockFilter;
        Osc thockTone;
        const size_t first = static_cast<size_t>(start * sr);
        const size_t length = static_cast<size_t>(0.24 * sr);
        for (size_t i = 0; i < length && first + i < out.size(); ++i) {
            const double t = i / sr;
            const double cutoff = ExpSweep(5200.0 * pitch, 2200.0 * pitch, t, 0.13);
            const double air = whistle.Band(rng.Bipolar(), cutoff, 5.0, sr) * AttackDecay(t, 0.05, 0.04) *
                               (t < 0.13 ? 1.0 : std::exp(-(t - 0.13) / 0.01));
            const double tl = t - 0.13;
            double thock = 0.0;
            if (tl >= 0.0) {
                thock = thockFilter.Band(rng.Bipolar(), 900.0, 1.5, sr) * AttackDecay(tl, 0.001, 0.02) +
                        0.6 * thockTone.Sine() * AttackDecay(tl, 0.001, 0.03);
                thockTone.Advance(ExpSweep(260.0, 150.0, tl, 0.03) / sr);
            }
            out[first + i] += gain * (1.4 * air + 0.8 * thock);
        }
    }
    return out;
}

// Snake: a rattling hiss that swells and fades.
inline Buffer MakeSnake(double sr, Rng& rng) {
    Buffer out = Silence(0.55, sr);
    Svf bp, hp;
    Osc rattle;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double swell = Adsr(t, 0.38, 0.06, 0.2, 0.7, 0.05);
        const double rate = ExpSweep(22.0, 15.0, t, 0.5);
        const double tremolo = 0.55 + 0.45 * std::pow(0.5 + 0.5 * rattle.Sine(), 2.0);
        rattle.Advance(rate / sr);
        const double noise = rng.Bipolar();
        const double hiss = bp.Band(noise, 5800.0, 1.4, sr) + 0.35 * hp.High(noise, 9000.0, 0.7, sr);
        out[i] = hiss * swell * tremolo;
    }
    return out;
}

// Stone crash: a heavy thump, crunching gravel and scattering debris.
inline Buffer MakeStoneCrash(double sr, Rng& rng) {
    Buffer out = Silence(0.8, sr);
    Svf crunch;
    Osc thump;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double boom = Drive(thump.Sine(), 2.0) * AttackDecay(t, 0.002, 0.12);
        thump.Advance(ExpSweep(140.0, 40.0, t, 0.15) / sr);
        const double gravel = crunch.Low(rng.Bipolar(), ExpSweep(2600.0, 350.0, t, 0.3), 0.9, sr) *
                              AttackDecay(t, 0.002, 0.09);
        out[i] = 0.8 * boom + 0.9 * gravel;
    }
    for (int k = 0; k < 16; ++k) {
        const double u = rng.Uniform();
        const double start = 0.03 + 0.6 * u * u;  // denser right after the impact
        const double hz = rng.Range(800.0, 3600.0);
        const double tau = rng.Range(0.006, 0.018);
        const double gain = 0.5 * (1.0 - 0.7 * u) * rng.Range(0.5, 1.0);
        Svf grain;
        const size_t first = static_cast<size_t>(start * sr);
        const size_t length = static_cast<size_t>(tau * 7.0 * sr);
        for (size_t i = 0; i < length && first + i < out.size(); ++i) {
            const double t = i / sr;
            out[first + i] += gain * grain.Band(rng.Bipolar(), hz, 4.0, sr) * 2.5 * AttackDecay(t, 0.0005, tau);
        }
    }
    return out;
}

// Web: an elastic "thwip", a falling FM zip that wobbles like a stretched strand, and a soft splat.
inline Buffer MakeWeb(double sr, Rng& rng) {
    Buffer out = Silence(0.5, sr);
    Osc carrier, modulator, strand, wobble;
    Svf splatFilter;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double f = ExpSweep(1400.0, 300.0, t, 0.12);
        const double index = Lerp(3.0, 0.5, Clamp01(t / 0.12));
        const double zip = std::sin(kTwoPi * carrier.phase() + index * modulator.Sine()) * AttackDecay(t, 0.003, 0.06);
        carrier.Advance(f / sr);
        modulator.Advance(f / sr);
        double twang = 0.0;
        if (t >= 0.08) {
            const double tt = t - 0.08;
            const double vibrato = 1.0 + 0.06 * std::exp(-tt / 0.15) * wobble.Sine();
            twang = strand.Triangle() * AttackDecay(tt, 0.01, 0.13);
            strand.Advance(260.0 * vibrato / sr);
            wobble.Advance(14.0 / sr);
        }
        double splat = 0.0;
        if (t >= 0.1) splat = splatFilter.Low(rng.Bipolar(), 1800.0, 0.8, sr) * AttackDecay(t - 0.1, 0.002, 0.03);
        out[i] = 0.8 * zip + 0.6 * twang + 0.7 * splat;
    }
    return out;
}

// Box opened: a soft lid thunk, then a glittering arpeggio of bells over a shimmer.
inline Buffer MakeGetBox(double sr, Rng& rng) {
    Buffer out = Silence(1.0, sr);
    Osc lid;
    for (size_t i = 0; i < static_cast<size_t>(0.15 * sr); ++i) {
        const double t = i / sr;
        out[i] += 0.5 * lid.Sine() * AttackDecay(t, 0.002, 0.04);
        lid.Advance(ExpSweep(180.0, 90.0, t, 0.06) / sr);
    }
    const int notes[] = {67, 72, 76, 79, 84, 88};  // G4 C5 E5 G5 C6 E6
    for (int n = 0; n < 6; ++n) fx::Bell(out, sr, 0.06 + 0.05 * n, MidiHz(notes[n]), n == 5 ? 0.3 : 0.2, 0.35, 3.5, 1.2);
    for (int n = 0; n < 6; ++n) fx::Chime(out, sr, 0.06 + 0.05 * n, MidiHz(notes[n]), 0.12, 0.25);
    Svf shimmer;
    Osc flutter;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double env = t < 0.1 ? 0.0 : Adsr(t - 0.1, 0.45, 0.15, 0.3, 0.6, 0.12);
        const double glitter = shimmer.Band(rng.Bipolar(), 8000.0, 3.0, sr) * (0.6 + 0.4 * flutter.Sine());
        flutter.Advance(23.0 / sr);
        out[i] += 0.25 * glitter * env;
    }
    return out;
}

// New hero: a short brass fanfare, "ta-ta-taaa" into a C major chord, with a timpani hit.
inline Buffer MakeGetHero(double sr, Rng&) {
    Buffer out = Silence(1.0, sr);
    struct Blast {
        double start, gate;
        int midi;
        double gain;
    };
    // The pick-up notes alone carry as much weight as the chord's three voices together.
    const Blast blasts[] = {{0.0, 0.09, 67, 0.55}, {0.12, 0.08, 67, 0.55}, {0.24, 0.5, 72, 0.3}, {0.24, 0.5, 76, 0.3},
                            {0.24, 0.5, 79, 0.3}};
    for (const Blast& b : blasts) {
        Osc a(0.0), c(0.37), vibrato;
        Svf lp;
        const double hz = MidiHz(b.midi);
        const size_t first = static_cast<size_t>(b.start * sr);
        for (size_t i = 0; first + i < out.size(); ++i) {
            const double t = i / sr;
            const double vib = t > 0.3 ? 1.0 + 0.004 * vibrato.Sine() : 1.0;
            vibrato.Advance(5.5 / sr);
            const double f1 = hz * vib * 1.0023, f2 = hz * vib / 1.0023;  // two saws a few cents apart
            const double saw = 0.5 * (a.Saw(f1 / sr) + c.Saw(f2 / sr));
            a.Advance(f1 / sr);
            c.Advance(f2 / sr);
            const double cutoff = 1400.0 + 3000.0 * std::exp(-t / 0.08) * Clamp01(t / 0.015);
            out[first + i] += b.gain * lp.Low(saw, cutoff, 0.9, sr) * Adsr(t, b.gate, 0.015, 0.1, 0.7, 0.09);
        }
    }
    Osc timpani;
    for (size_t i = static_cast<size_t>(0.24 * sr); i < out.size(); ++i) {
        const double t = i / sr - 0.24;
        out[i] += 0.3 * timpani.Sine() * AttackDecay(t, 0.003, 0.22);
        timpani.Advance(ExpSweep(110.0, 98.0, t, 0.1) / sr);
    }
    return out;
}

// Level-up scroll: paper unrolling under a rising glissando, ending on a bright two-bell chime.
inline Buffer MakeLevelUpScroll(double sr, Rng& rng) {
    Buffer out = Silence(0.78, sr);
    Svf paper;
    OnePole flutter;
    Osc gliss;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double rustleEnv = Adsr(t, 0.3, 0.03, 0.2, 0.6, 0.05);
        const double grain = 0.4 + 2.5 * std::fabs(flutter.Low(rng.Bipolar(), 40.0, sr));
        const double rustle = paper.Band(rng.Bipolar(), ExpSweep(1800.0, 4200.0, t, 0.3), 0.8, sr) * grain;
        const double f = ExpSweep(MidiHz(60), MidiHz(84), t, 0.34);
        const double up = t < 0.42 ? gliss.Triangle() * Adsr(t, 0.34, 0.02, 0.3, 0.8, 0.03) : 0.0;
        gliss.Advance(f / sr);
        out[i] = 0.55 * rustle * rustleEnv + 0.3 * up;
    }
    fx::Bell(out, sr, 0.34, MidiHz(84), 0.22, 0.4, 2.0, 1.0);
    fx::Bell(out, sr, 0.34, MidiHz(91), 0.2, 0.3, 2.0, 0.8);
    fx::Chime(out, sr, 0.34, MidiHz(96), 0.1, 0.12);
    return out;
}

inline const std::array<EffectRecipe, 14>& Effects() {
    static const std::array<EffectRecipe, 14> recipes = {{
        {"AbilityDownSound", 0.7, MakeAbilityDown},
        {"AbilityUpSound", 0.75, MakeAbilityUp},
        {"ArrowRainSound", 0.75, MakeArrowRain},
        {"DaggerEffectSound", 0.6, MakeDaggerEffect},
        {"FireballSound", 0.75, MakeFireball},
        {"GetBoxSound", 0.8, MakeGetBox},
        {"GetCoinSound", 0.6, MakeGetCoin},
        {"GetExpSound", 0.45, MakeGetExp},
        {"GetHeroSound", 0.85, MakeGetHero},
        {"LevelUpScrollSound", 0.75, MakeLevelUpScroll},
        {"SnakeSound", 0.55, MakeSnake},
        {"StoneCrashSound", 0.85, MakeStoneCrash},
        {"TouchSound", 0.55, MakeTouch},
        {"WebSound", 0.7, MakeWeb},
    }};
    return recipes;
}

} // namespace synth
