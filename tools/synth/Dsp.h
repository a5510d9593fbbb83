#pragma once
// Building blocks of the sound synthesiser: seeded noise, band-limited oscillators, envelopes, filters.
// Everything is plain double-precision maths with no global state, so the same recipe and seed always
// give the same samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace synth {

using Buffer = std::vector<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// SplitMix64: tiny, fast and good enough for audio noise.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Bipolar() { return Uniform() * 2.0 - 1.0; }                                             // [-1, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint64_t state_;
};

// FNV-1a, to give every sound its own fixed seed from its name.
inline uint64_t HashName(std::string_view name, uint64_t salt = 0) {
    uint64_t h = 1469598103934665603ull ^ salt;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

inline double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
// Exponential glide from f0 to f1 over `seconds`, then held at f1.
inline double ExpSweep(double f0, double f1, double t, double seconds) {
    return f0 * std::pow(f1 / f0, Clamp01(t / seconds));
}
// Saturation normalised so that full scale stays full scale.
inline double Drive(double x, double amount) {
    if (amount <= 0.0) return x;
    return std::tanh(x * amount) / std::tanh(amount);
}

// Linear attack, then exponential decay with time constant `tau`.
inline double AttackDecay(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// ADSR with exponential decay and release; `gate` is how long the key is held.
inline double Adsr(double t, double gate, double attack, double decay, double sustain, double release) {
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    return held(gate) * std::exp(-(t - gate) / release);
}

// Correction term for band-limited steps (PolyBLEP); `t` is the phase in cycles, `dt` the phase step.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A phase accumulator with the classic wave shapes. Call a shape, then Advance.
class Osc {
public:
    explicit Osc(double phase = 0.0) : phase_(phase) {}
    double Sine() const { return std::sin(kTwoPi * phase_); }
    double Triangle() const { return 1.0 - 4.0 * std::fabs(phase_ - 0.5); }
    double Saw(double dt) const { return 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt); }
    double Pulse(double dt, double duty) const {
        double v = phase_ < duty ? 1.0 : -1.0;
        v += PolyBlep(phase_, dt);
        v -= PolyBlep(std::fmod(phase_ + 1.0 - duty, 1.0), dt);
        return v - (2.0 * duty - 1.0);  // no DC for uneven duties
    }
    void Advance(double dt) {
        phase_ += dt;
        phase_ -= std::floor(phase_);
    }
    double phase() const { return phase_; }

private:
    double phase_;
};

// Topology-preserving state-variable filter: stable under fast cutoff sweeps.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out Process(double x, double cutoff, double q, double sampleRate) {
        const double g = std::tan(kPi * std::clamp(cutoff, 10.0, sampleRate * 0.45) / sampleRate);
        const double k = 1.0 / std::max(q, 0.05);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }
    double Low(double x, double cutoff, double q, double sr) { return Process(x, cutoff, q, sr).low; }
    double Band(double x, double cutoff, double q, double sr) { return Process(x, cutoff, q, sr).band; }
    double High(double x, double cutoff, double q, double sr) { return Process(x, cutoff, q, sr).high; }

private:
    double ic1_ = 0.0, ic2_ = 0.0;
};

// One-pole low-pass, also used as a smoother.
class OnePole {
public:
    double Low(double x, double cutoff, double sr) {
        const double a = 1.0 - std::exp(-kTwoPi * cutoff / sr);
        y_ += a * (x - y_);
        return y_;
    }
    double High(double x, double cutoff, double sr) { return x - Low(x, cutoff, sr); }

private:
    double y_ = 0.0;
};

// --- whole-buffer helpers ---

inline Buffer Silence(double seconds, double sr) {
    return Buffer(static_cast<size_t>(std::llround(seconds * sr)), 0.0);
}

inline double Peak(const Buffer& b) {
    double p = 0.0;
    for (double x : b) p = std::max(p, std::fabs(x));
    return p;
}

inline double Rms(const Buffer& b) {
    if (b.empty()) return 0.0;
    double s = 0.0;
    for (double x : b) s += x * x;
    return std::sqrt(s / static_cast<double>(b.size()));
}

inline void Scale(Buffer& b, double gain) {
    for (double& x : b) x *= gain;
}

// Adds `src` into `dst` starting at sample `at`, clipped to dst's length.
inline void MixInto(Buffer& dst, const Buffer& src, size_t at, double gain = 1.0) {
    for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += src[i] * gain;
}

// Finishing for a one-shot: DC removed, short fades so it starts and ends on silence, peak normalised.
inline void FinishOneShot(Buffer& b, double sr, double peak) {
    OnePole dc;
    for (double& x : b) x = dc.High(x, 15.0, sr);
    const size_t fadeIn = static_cast<size_t>(0.001 * sr);
    const size_t fadeOut = std::min(b.size() / 4, static_cast<size_t>(0.012 * sr));
    for (size_t i = 0; i < fadeIn && i < b.size(); ++i) b[i] *= static_cast<double>(i) / fadeIn;
    for (size_t i = 0; i < fadeOut; ++i) b[b.size() - 1 - i] *= static_cast<double>(i) / fadeOut;
    if (const double p = Peak(b); p > 0.0) Scale(b, peak / p);
}

} // namespace synth
