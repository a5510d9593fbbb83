// Developer tool: draws sprites (SVG or PNG from assets/Sprites) side by side into one PNG, so the
// art can be looked at without starting the game.
//   contactsheet OUT.png Hero/Aren_0 Monster/Slime_Green_0 ...
#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Paths.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: contactsheet OUT.png SPRITE...\n");
        return 2;
    }
    const int cell = 200, cols = 6;
    const int count = argc - 2;
    const int rows = (count + cols - 1) / cols;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cell * cols, cell * rows, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 0x44, 0x66, 0x44));
    for (int i = 0; i < count; ++i) {
        std::string base = (ef::Paths::FindDefaultAssetsDir(argv[0]) / "Sprites" / argv[i + 2]).string();
        SDL_Surface* img = IMG_Load((base + ".svg").c_str());
        if (!img) img = IMG_Load((base + ".png").c_str());
        if (!img) {
            std::fprintf(stderr, "cannot load %s: %s\n", argv[i + 2], IMG_GetError());
            continue;
        }
        SDL_Rect dst{(i % cols) * cell + (cell - img->w) / 2, (i / cols) * cell + (cell - img->h) / 2, img->w, img->h};
        SDL_SetSurfaceBlendMode(img, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(img, nullptr, sheet, &dst);
        SDL_FreeSurface(img);
    }
    int rc = IMG_SavePNG(sheet, argv[1]) == 0 ? 0 : 1;
    SDL_FreeSurface(sheet);
    return rc;
}
