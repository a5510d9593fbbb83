#pragma once
// Writes mono Ogg Vorbis files through libvorbisenc, with loop points for music.
//
// A lossy codec smears each block over its neighbours, so the first and last samples of a file are
// decoded against silence that is not there in a loop. WriteOggLoop therefore stores the loop with a
// little of its own end before it and a little of its start after it, and tags LOOPSTART/LOOPLENGTH
// (in samples) so the player jumps between two points that were both encoded in their real context:
//   [ tail lead-in | loop ... | head run-out ]
//               LOOPSTART     LOOPSTART + LOOPLENGTH
// The game starts a tagged track at LOOPSTART, so the lead-in is only ever decoded, never heard.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/synth/Dsp.h"

namespace synth {

// Samples of context on each side of the loop: well over one long Vorbis block (2048 samples).
constexpr size_t kOggLoopContext = 4096;

namespace detail {

// Owns every libvorbis/libogg state of one encode, in the order they have to be torn down.
class VorbisEncoder {
public:
    VorbisEncoder() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisEncoder() {
        if (streamReady_) ogg_stream_clear(&stream_);
        if (blockReady_) vorbis_block_clear(&block_);
        if (dspReady_) vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    bool Encode(std::FILE* out, const Buffer& samples, int sampleRate, float quality,
                const std::vector<std::pair<std::string, std::string>>& tags, std::string& error) {
        if (vorbis_encode_init_vbr(&info_, 1, sampleRate, quality) != 0) {
            error = "the Vorbis encoder refuses " + std::to_string(sampleRate) + " Hz at quality " + std::to_string(quality);
            return false;
        }
        for (const auto& [key, value] : tags) vorbis_comment_add_tag(&comment_, key.c_str(), value.c_str());
        if (vorbis_analysis_init(&dsp_, &info_) != 0) {
            error = "can't start the Vorbis encoder";
            return false;
        }
        dspReady_ = true;
        vorbis_block_init(&dsp_, &block_);
        blockReady_ = true;
        ogg_stream_init(&stream_, 0x45464D55);  // a fixed serial keeps the output the same on every run
        streamReady_ = true;
        out_ = out;

        ogg_packet id, commentPacket, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &commentPacket, &codebooks);
        ogg_stream_packetin(&stream_, &id);
        ogg_stream_packetin(&stream_, &commentPacket);
        ogg_stream_packetin(&stream_, &codebooks);
        // The headers end on a page of their own, so the audio starts on a fresh page.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) WritePage(page);

        constexpr size_t kChunk = 4096;
        for (size_t at = 0; at < samples.size(); at += kChunk) {
            const size_t n = std::min(kChunk, samples.size() - at);
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buffer[0][i] = static_cast<float>(std::clamp(samples[at + i], -1.0, 1.0));
            vorbis_analysis_wrote(&dsp_, static_cast<int>(n));
            Drain();
        }
        vorbis_analysis_wrote(&dsp_, 0);  // end of stream
        Drain();
        if (std::ferror(out_)) {
            error = "write failed";
            return false;
        }
        return true;
    }

private:
    void WritePage(const ogg_page& page) {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out_);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out_);
    }

    void Drain() {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&stream_, &packet);
                while (ogg_stream_pageout(&stream_, &page) != 0) WritePage(page);
            }
        }
        if (ogg_stream_eos(&stream_)) {
            while (ogg_stream_flush(&stream_, &page) != 0) WritePage(page);
        }
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    bool dspReady_ = false;
    bool blockReady_ = false;
    bool streamReady_ = false;
    std::FILE* out_ = nullptr;
};

} // namespace detail

// Encodes `samples` (mono, clamped to [-1, 1]) at Vorbis `quality` (-0.1..1). False (with `error` set)
// when the encoder refuses the settings or the file can't be written.
inline bool WriteOgg(const std::filesystem::path& file, const Buffer& samples, int sampleRate, float quality,
                     const std::vector<std::pair<std::string, std::string>>& tags, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!out) {
        error = "can't open " + file.string() + " for writing";
        return false;
    }
    detail::VorbisEncoder encoder;
    if (!encoder.Encode(out.get(), samples, sampleRate, quality, tags, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    if (std::fclose(out.release()) != 0) {
        error = "write failed for " + file.string();
        return false;
    }
    return true;
}

// Writes a seamless loop as described at the top of this file.
inline bool WriteOggLoop(const std::filesystem::path& file, const Buffer& loop, int sampleRate, float quality,
                         std::string& error) {
    const size_t context = std::min(kOggLoopContext, loop.size());
    Buffer padded;
    padded.reserve(loop.size() + 2 * context);
    padded.insert(padded.end(), loop.end() - static_cast<long>(context), loop.end());
    padded.insert(padded.end(), loop.begin(), loop.end());
    padded.insert(padded.end(), loop.begin(), loop.begin() + static_cast<long>(context));
    return WriteOgg(file, padded, sampleRate, quality,
                    {{"ENCODER", "Emberfield sfxsynth"},
                     {"LOOPSTART", std::to_string(context)},
                     {"LOOPLENGTH", std::to_string(loop.size())}},
                    error);
}

} // namespace synth
