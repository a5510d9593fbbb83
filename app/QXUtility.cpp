/*
 * Turns the drawable size into portrait terms by swapping width and height for landscape codes;
 * the versions without arguments feed in the current screen.
 */
#include "app/QXUtility.h"

#include "engine/platform/Screen.h"

int QXUtility::CurrentOrientation() {
    return ef::Screen::orientation() == ef::ScreenOrientation::Portrait ? 1 : 3;
}

int QXUtility::GetScreenWidth(int orientation, int width, int height) {
    switch (orientation) {
    case 1:
    case 2: return width;
    case 3:
    case 4: return height;
    default: return 0;
    }
}

int QXUtility::GetScreenHeight(int orientation, int width, int height) {
    switch (orientation) {
    case 1:
    case 2: return height;
    case 3:
    case 4: return width;
    default: return 0;
    }
}

// A 1280 x 720 window has code 3, so the width here is 720 and the height below is 1280.
int QXUtility::GetScreenWidth() { return GetScreenWidth(CurrentOrientation(), ef::Screen::width(), ef::Screen::height()); }

int QXUtility::GetScreenHeight() { return GetScreenHeight(CurrentOrientation(), ef::Screen::width(), ef::Screen::height()); }
