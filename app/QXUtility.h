#pragma once
// Screen size as seen in portrait.
//
// Orientation codes: 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right,
// 0 unknown, 5 automatic rotation. Portrait codes give width and height as they are, landscape
// codes swap them, the others give 0.
class QXUtility {
public:
    static int GetScreenWidth();
    static int GetScreenHeight();
    static int GetScreenWidth(int orientation, int width, int height);
    static int GetScreenHeight(int orientation, int width, int height);
    // The current orientation code of the drawable area (1 when it is taller than wide, else 3).
    static int CurrentOrientation();
};
