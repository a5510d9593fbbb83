/*
 * Synthesises one note or one drum hit at a time, sample by sample, from plain parameter structs.
 * Both renderers fix their buffer length first, then run a single loop in which oscillators and
 * noise are summed, filtered and shaped by envelopes on a time axis that starts at zero.
 * Oscillators and filters are local to a call and carry state from sample to sample, so notes
 * don't affect each other. Drum hits also draw from the caller's generator, so their order changes
 * the result.
 */
#pragma once
// The music's instruments: one subtractive/FM voice that every pitched part is a patch of, and a drum kit.
// Each renders a single note or hit into its own buffer; the sequencer places it.
#include <cmath>

#include "tools/synth/Dsp.h"

namespace synth {

// A pitched voice: a few oscillators mixed, a resonant low-pass with its own envelope, an ADSR.
struct Patch {
    double sine = 0.0;      // sine operator, frequency-modulated when fmIndex > 0 (electric piano, bells)
    double triangle = 0.0;
    double saw = 0.0;
    double pulse = 0.0;
    double sub = 0.0;       // sine an octave below
    double duty = 0.5;
    double detuneCents = 0.0;  // saw and pulse doubled this far apart (a wider, chorused sound)
    // The index is in radians at the note's start and dies away exponentially with fmDecay, which
    // must not be zero.
    double fmRatio = 1.0, fmIndex = 0.0, fmDecay = 0.3;
    // With cutoff 800, envCutoff 2000 and velocity 0.5, the filter opens at 1800 Hz and is back to
    // about 1168 Hz after cutoffDecay seconds.
    double cutoff = 8000.0, envCutoff = 0.0, cutoffDecay = 0.2, resonance = 0.7;
    double attack = 0.005, decay = 0.3, sustain = 0.6, release = 0.12;
    double vibratoSemis = 0.0, vibratoRate = 5.5, vibratoDelay = 0.25;
    double drive = 0.0;
    double gain = 1.0;
};

inline Buffer RenderNote(const Patch& p, double hz, double gate, double velocity, double sr) {
    // The note is cut at the buffer's end, so the release has to fade within seven times its
    // value: a 0.5 s gate with release 0.12 gives 1.34 s.
    Buffer out(static_cast<size_t>((gate + p.release * 7.0) * sr), 0.0);
    // Dividing by 2400 rather than 1200 gives each oscillator half the detune: 12 cents puts one 6
    // up and the other 6 down.
    const double spread = std::pow(2.0, p.detuneCents / 2400.0);
    Osc a, b(0.37), sub, mod, vib;
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double vibDepth = p.vibratoSemis * Clamp01((t - p.vibratoDelay) / 0.2);
        const double f = hz * (vibDepth > 0.0 ? std::pow(2.0, vibDepth * vib.Sine() / 12.0) : 1.0);
        const double da = f * spread / sr, db = f / spread / sr;
        const bool doubled = p.detuneCents > 0.0;
        double v = 0.0;
        if (p.sine > 0.0) {
            const double index = p.fmIndex * std::exp(-t / p.fmDecay);
            v += p.sine * std::sin(kTwoPi * a.phase() + index * mod.Sine());
        }
        if (p.triangle > 0.0) v += p.triangle * a.Triangle();
        // Halving the pair keeps its peak within that of a single saw, so detuning doesn't raise
        // the level.
        if (p.saw > 0.0) v += p.saw * (doubled ? 0.5 * (a.Saw(da) + b.Saw(db)) : a.Saw(da));
        if (p.pulse > 0.0) v += p.pulse * (doubled ? 0.5 * (a.Pulse(da, p.duty) + b.Pulse(db, p.duty)) : a.Pulse(da, p.duty));
        if (p.sub > 0.0) v += p.sub * sub.Sine();
        const double cutoff = p.cutoff + p.envCutoff * velocity * std::exp(-t / p.cutoffDecay);
        v = filter.Low(v, cutoff, p.resonance, sr);
        // Drive comes before the envelope and velocity, so a fading or soft note keeps the same
        // amount of it.
        v = Drive(v, p.drive);
        out[i] = v * Adsr(t, gate, p.attack, p.decay, p.sustain, p.release) * velocity * p.gain;
        a.Advance(da);
        b.Advance(db);
        sub.Advance(f * 0.5 / sr);
        mod.Advance(f * p.fmRatio / sr);
        vib.Advance(p.vibratoRate / sr);
    }
    return out;
}

enum class DrumKind { Kick, Snare, Clap, HatClosed, HatOpen, Crash, Tom, Shaker, Rim };

struct Drum {
    DrumKind kind = DrumKind::Kick;
    double tune = 1.0;   // scales the drum's pitches
    // Scales the buffer length too, but fixed transients such as the kick's 4 ms click stay as
    // they are.
    double decay = 1.0;  // scales its decay times
    double drive = 0.0;
    double gain = 1.0;
};

namespace detail {
// The six detuned squares of the classic analogue cymbal, a cheap metallic colour.
inline double Metal(Osc* oscs, double tune, double sr) {
    // Used as Hz: at tune 1.3 the first square runs at 266.89 Hz.
    static constexpr double kRatios[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double v = 0.0;
    for (int k = 0; k < 6; ++k) {
        const double dt = kRatios[k] * tune / sr;
        v += oscs[k].Pulse(dt, 0.5);
        // Each call moves time on by one sample, so call Metal once per output sample with the
        // same six oscillators.
        oscs[k].Advance(dt);
    }
    return v / 6.0;
}
} // namespace detail

inline Buffer RenderDrum(const Drum& d, double velocity, double sr, Rng& rng) {
    const double k = d.decay;
    double seconds = 0.3;
    // A new kind needs a case here and in the loop below; without the latter, v stays 0.
    switch (d.kind) {
    case DrumKind::Kick: seconds = 0.5 * k; break;
    case DrumKind::Snare: seconds = 0.35 * k; break;
    case DrumKind::Clap: seconds = 0.4 * k; break;
    case DrumKind::HatClosed: seconds = 0.15 * k; break;
    case DrumKind::HatOpen: seconds = 0.7 * k; break;
    case DrumKind::Crash: seconds = 2.6 * k; break;
    case DrumKind::Tom: seconds = 0.6 * k; break;
    case DrumKind::Shaker: seconds = 0.12 * k; break;
    case DrumKind::Rim: seconds = 0.08 * k; break;
    }
    Buffer out = Silence(seconds, sr);
    Osc body, overtone, metal[6];
    Svf f1, f2;
    // Drawn for every kind, even those without metal, so the kind affects the generator only
    // through the buffer length.
    for (int m = 0; m < 6; ++m) metal[m] = Osc(rng.Uniform());
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / sr;
        const double noise = rng.Bipolar();
        double v = 0.0;
        switch (d.kind) {
        case DrumKind::Kick: {
            // At tune 1 the pitch drops from 168 Hz towards 48, passing 92 after 32 ms; the phase
            // is accumulated because the frequency keeps changing.
            const double f = 48.0 * d.tune + 120.0 * d.tune * std::exp(-t / 0.032);
            v = body.Sine() * AttackDecay(t, 0.001, 0.22 * k);
            v += 0.35 * f1.Low(noise, 3000.0, 0.7, sr) * std::exp(-t / 0.004);
            body.Advance(f / sr);
            break;
        }
        case DrumKind::Snare: {
            const double tone = (body.Sine() + 0.5 * overtone.Sine()) * std::exp(-t / (0.05 * k));
            body.Advance(190.0 * d.tune / sr);
            overtone.Advance(190.0 * 1.6 * d.tune / sr);
            // Two filters in series leave a band of roughly 1200 to 8000 Hz; each needs its own
            // state.
            const double rattle = f2.Low(f1.High(noise, 1200.0, 0.7, sr), 8000.0, 0.7, sr);
            v = 0.55 * tone + rattle * AttackDecay(t, 0.001, 0.12 * k);
            break;
        }
        case DrumKind::Clap: {
            double env = 0.0;
            for (double burst : {0.0, 0.011, 0.022}) {
                if (t >= burst) env += std::exp(-(t - burst) / 0.004);
            }
            if (t >= 0.022) env += 0.6 * std::exp(-(t - 0.022) / (0.09 * k));
            // At 22 ms the last burst and the tail sum to about 1.67, so the cap stops that moment
            // from jumping above the first burst.
            v = 1.6 * f1.Band(noise, 1100.0 * d.tune, 1.0, sr) * std::min(env, 1.0);
            break;
        }
        case DrumKind::HatClosed:
        case DrumKind::HatOpen: {
            const double tau = (d.kind == DrumKind::HatOpen ? 0.16 : 0.028) * k;
            const double src = 0.6 * detail::Metal(metal, d.tune, sr) + 0.6 * noise;
            v = 1.5 * f1.High(src, 7000.0, 0.9, sr) * AttackDecay(t, 0.0008, tau);
            break;
        }
        case DrumKind::Crash: {
            const double src = 0.4 * detail::Metal(metal, d.tune * 1.3, sr) + 0.8 * noise;
            v = 1.2 * f1.High(src, 4500.0, 0.7, sr) * AttackDecay(t, 0.002, 0.6 * k);
            break;
        }
        case DrumKind::Tom: {
            // The sweep is a ratio, so the tom starts 1.5 times above its resting pitch at any
            // tune: 165 Hz down to 110 at tune 1.
            const double f = 110.0 * d.tune * (1.0 + 0.5 * std::exp(-t / 0.04));
            v = body.Sine() * AttackDecay(t, 0.001, 0.18 * k) + 0.1 * noise * std::exp(-t / 0.01);
            body.Advance(f / sr);
            break;
        }
        case DrumKind::Shaker:
            v = 1.4 * f1.Band(noise, 7000.0, 0.9, sr) * AttackDecay(t, 0.008, 0.028 * k);
            break;
        case DrumKind::Rim:
            v = 1.5 * f1.Band(noise, 2000.0 * d.tune, 5.0, sr) * AttackDecay(t, 0.0005, 0.01 * k) +
                0.5 * body.Sine() * AttackDecay(t, 0.0005, 0.014 * k);
            body.Advance(820.0 * d.tune / sr);
            break;
        }
        // Velocity scales after Drive, so a ghost hit is quieter without changing its tone.
        out[i] = Drive(v, d.drive) * velocity * d.gain;
    }
    return out;
}

} // namespace synth
