// The frame-time readout: percentiles over the recent frames and the figures it prints.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/FrameStats.h"

namespace {

TEST(FrameStats, PercentilesComeFromTheRecentFramesOnly) {
    ef::FrameStats& s = ef::FrameStats::Get();
    const bool printing = s.printing();
    ef::FrameStats::SetPrinting(false);
    // An old slow stretch falls out of the window; of the recent frames, one in eighty is slow.
    for (int i = 0; i < ef::FrameStats::WINDOW; ++i) s.Record(50);
    for (int i = 0; i < ef::FrameStats::WINDOW; ++i) s.Record(i % 80 == 79 ? 30.0 : 10.0 + (i % 3));
    EXPECT_EQ(s.frames(), ef::FrameStats::WINDOW);
    EXPECT_DOUBLE_EQ(s.p50(), 11);
    EXPECT_DOUBLE_EQ(s.p99(), 30);
    const std::string line = s.Line();
    for (const char* key : {"p50=11.00ms", "p99=30.00ms", "bodies=", "contacts=", "draws=", "texture_switches="})
        EXPECT_NE(line.find(key), std::string::npos) << key << " in " << line;
    ef::FrameStats::SetPrinting(printing);
}

} // namespace
