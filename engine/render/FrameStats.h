#pragma once
// A frame-time readout for players and engineers: the frame time of the last few hundred frames
// (p50, p99), bodies (crowd members included) and touching pairs of the physics world, sprite draws
// and texture switches.
// `--stats` prints a line every few seconds of real time; F3 toggles a small on-screen graph of the
// recent frame times (a bar per frame, the 60 fps budget as a line, p50 and p99 as ticks).
// Reading the figures never touches the simulation.
#include <array>
#include <string>

namespace ef {

class FrameStats {
public:
    static constexpr int WINDOW = 240;         // frames the percentiles look at
    static constexpr double PRINT_SECONDS = 5; // between two printed lines (unscaled game time)

    static FrameStats& Get();

    static void SetPrinting(bool on) { Get().printing_ = on; }
    static void SetOverlay(bool on) { Get().overlay_ = on; }
    bool printing() const { return printing_; }
    bool overlay() const { return overlay_; }

    // Milliseconds of the frames in the window: the median and the 99th percentile.
    double p50() const;
    double p99() const;
    int frames() const { return count_; }
    // One line of figures (what --stats prints).
    std::string Line() const;

    // The frame loop's marks (hooks); `ms` of a finished frame.
    void Record(double ms);
    void DrawOverlay() const;

private:
    double Percentile(double q) const;

    std::array<double, WINDOW> ms_{};
    int next_ = 0, count_ = 0;
    bool printing_ = false, overlay_ = false;
    double sincePrint_ = 0;
};

} // namespace ef
