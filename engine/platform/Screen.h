#pragma once
// The drawable size in pixels (the window's renderer output, or the headless canvas).
namespace ef {

enum class ScreenOrientation { Portrait, Landscape };

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static ScreenOrientation orientation() { return height_ >= width_ ? ScreenOrientation::Portrait : ScreenOrientation::Landscape; }
    static void SetSize(int w, int h) { width_ = w; height_ = h; }

private:
    static inline int width_ = 720;
    static inline int height_ = 1280;
};

} // namespace ef
