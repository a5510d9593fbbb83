#pragma once
// Writes 16-bit mono PCM WAV files.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/synth/Dsp.h"

namespace synth {

inline void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Samples are clamped to [-1, 1] and rounded to the nearest step. False (with `error` set) on I/O failure.
inline bool WriteWav(const std::filesystem::path& file, const Buffer& samples, int sampleRate, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "can't open " + file.string() + " for writing";
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    PutLe(out, 16, 4);                           // fmt chunk size
    PutLe(out, 1, 2);                            // PCM
    PutLe(out, 1, 2);                            // mono
    PutLe(out, static_cast<uint32_t>(sampleRate), 4);
    PutLe(out, static_cast<uint32_t>(sampleRate * 2), 4);  // byte rate
    PutLe(out, 2, 2);                            // block align
    PutLe(out, 16, 2);                           // bits per sample
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (double x : samples) {
        const long v = std::lround(std::clamp(x, -1.0, 1.0) * 32767.0);
        PutLe(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF, 2);
    }
    if (!out) {
        error = "write failed for " + file.string();
        return false;
    }
    return true;
}

} // namespace synth
