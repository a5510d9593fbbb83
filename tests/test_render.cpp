// World rendering: camera conversions, sprite loading, draw order and what actually lands on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "test_environment.h"
#include "engine/render/SpriteRenderer.h"

using namespace ef;
namespace fs = std::filesystem;

namespace {

// The parent folders are made first because an output stream does not create them. The stream is a
// temporary that closes at the end of its statement, so the text is on disk when the function
// returns.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// The viewBox repeats the width and height, so one SVG unit is one pixel and the rectangle fills
// the picture to its edges. The fill is pasted in as it stands and must be valid inside a quoted
// attribute, such as #FF0000.
std::string SolidSvg(int w, int h, const char* fill) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\"><rect width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"/></svg>";
}

// A private assets folder with the real sorting layers and a few plain sprites (100 px = 1 unit).
class RenderTest : public ::testing::Test {
protected:
    // The order matters: the real assets folder is remembered before it is replaced, the private
    // one is filled before it becomes current, and the caches are dropped after the switch so that
    // later lookups read the new files.
    void SetUp() override {
        original_ = Paths::AssetsDir();
        dir_ = test_env::UniqueTempPath("render");
        fs::create_directories(dir_ / "Settings");
        fs::copy_file(original_ / "Settings/SortingLayers.json", dir_ / "Settings/SortingLayers.json", fs::copy_options::overwrite_existing);
        WriteFile(dir_ / "Sprites/RenderTest/Red.svg", SolidSvg(100, 100, "#FF0000"));
        // A bar whose left half is green and right half blue: shows rotation and mirroring.
        WriteFile(dir_ / "Sprites/RenderTest/Bar.svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"50\"><rect width=\"100\" height=\"50\" fill=\"#00FF00\"/>"
                  "<rect x=\"100\" width=\"100\" height=\"50\" fill=\"#0000FF\"/></svg>");
        // Drawn 40 x 20 and rasterised at scale 2, this gives 80 x 40 pixels at 2 * 100 = 200
        // pixels per unit, so the world size is still 0.4 x 0.2.
        WriteFile(dir_ / "Sprites/RenderTest/Big.svg", SolidSvg(40, 20, "#FFFFFF"));
        WriteFile(dir_ / "Sprites/RenderTest/Big.meta.json", R"({"rasterScale": 2, "pivot": [0, 1], "border": [4, 3, 2, 1]})");
        WriteFile(dir_ / "Sprites/RenderTest/BadMeta.svg", SolidSvg(10, 10, "#FFFFFF"));
        // A negative pixels-per-unit value parses as JSON but is not usable, which tests the check
        // on the value rather than on the syntax.
        WriteFile(dir_ / "Sprites/RenderTest/BadMeta.meta.json", R"({"pixelsPerUnit": -3})");
        Paths::SetAssetsDir(dir_);
        // Sprites are cached by name: drop any an earlier test read from another folder (or packed
        // into an atlas page that is full by now).
        SpriteCache::Clear();
        SortingLayer::Reload();
        World::Get().Clear();
        Time::Reset();
        // The expected pixel positions in the tests are worked out for this screen size; another
        // size would change both the scale and the visible width.
        Screen::SetSize(720, 1280);
    }
    // The world goes first because its renderers hold plain pointers to cached sprites. The assets
    // path is restored before the layers reload, so the tests that follow read the real settings
    // again.
    void TearDown() override {
        World::Get().Clear();
        Paths::SetAssetsDir(original_);
        SortingLayer::Reload();
        SpriteCache::Clear();
        // With an error code, remove_all reports a failed delete here instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The size is half the visible height in world units, and the rect is given in fractions of
    // the screen. Tests put the camera at z = -10, ten units in front of the plane that holds the
    // sprites. The world owns the object; callers just borrow the pointer.
    Camera* MakeCamera(Vector3 pos, float size, Rect rect = {0, 0, 1, 1}) {
        GameObject* go = World::Get().CreateGameObject("Camera");
        go->transform()->set_position(pos);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = size;
        cam->rect = rect;
        return cam;
    }
    // A name the cache cannot find gives a renderer with a null sprite, not a failure; the culling
    // test relies on that. Callers that need the object reach it through the returned renderer.
    SpriteRenderer* MakeSprite(const std::string& name, const char* sprite, Vector3 pos, const char* layer = "Default", int order = 0) {
        GameObject* go = World::Get().CreateGameObject(name);
        go->transform()->set_position(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = SpriteCache::Get(sprite);
        sr->set_sortingLayerName(layer);
        sr->sortingOrder = order;
        return sr;
    }

    // The first is the folder to put back at teardown, the second the temporary one that is
    // deleted there.
    fs::path original_, dir_;
};

// ---- camera conversions --------------------------------------------------------------------

TEST_F(RenderTest, CameraConvertsBetweenWorldViewportAndScreen) {
    // Viewport values are fractions of the camera's own rect, while screen values are pixels of
    // the whole screen, so bars change the second and not the first. In both, z is the distance
    // from the camera: a point at z = 5 seen from z = -10 gives 15.
    struct Case {
        const char* what;
        Rect rect;
        Vector3 world, viewport, screen;
    };
    // Camera at (3, -2, -10), half height 5 on a 720 x 1280 screen: 128 px per unit, half width 2.8125.
    // With the rect (0, 0.1, 1, 0.8) the picture is 720 x 1024 from y = 128: 102.4 px per unit.
    const Case cases[] = {
        {"centre", {0, 0, 1, 1}, {3, -2, 0}, {0.5f, 0.5f, 10}, {360, 640, 10}},
        {"top right", {0, 0, 1, 1}, {5.8125f, 3, 0}, {1, 1, 10}, {720, 1280, 10}},
        {"bottom left", {0, 0, 1, 1}, {0.1875f, -7, 0}, {0, 0, 10}, {0, 0, 10}},
        {"one unit right", {0, 0, 1, 1}, {4, -2, 5}, {0.5f + 1 / 5.625f, 0.5f, 15}, {488, 640, 15}},
        {"bars: centre", {0, 0.1f, 1, 0.8f}, {3, -2, 0}, {0.5f, 0.5f, 10}, {360, 640, 10}},
        {"bars: top edge", {0, 0.1f, 1, 0.8f}, {3, 3, 0}, {0.5f, 1, 10}, {360, 1152, 10}},
        {"bars: left edge", {0, 0.1f, 1, 0.8f}, {3 - 5 * 0.703125f, -2, 0}, {0, 0.5f, 10}, {0, 640, 10}},
        {"side bars", {0.25f, 0, 0.5f, 1}, {3 + 5 * 0.28125f, -2, 0}, {1, 0.5f, 10}, {540, 640, 10}},
    };
    // Two rows traced: the full screen is 720 / 128 = 5.625 units wide, so one unit right is 360 +
    // 128 = 488 px. With side bars the picture is 360 px wide and starts at 180, so its right edge
    // is 540.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = MakeCamera({3, -2, -10}, 5, c.rect);
        const Vector3 v = cam->WorldToViewportPoint(c.world);
        const Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-4f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-4f);
        EXPECT_NEAR(v.z, c.viewport.z, 1e-4f);
        // Screen values run up to 1280, so their rounding error is larger than that of viewport
        // fractions, and the tolerance is a hundred times wider.
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
        // And back again.
        const Vector3 fromScreen = cam->ScreenToWorldPoint(c.screen);
        const Vector3 fromViewport = cam->ViewportToWorldPoint(c.viewport);
        EXPECT_NEAR(fromScreen.x, c.world.x, 1e-3f);
        EXPECT_NEAR(fromScreen.y, c.world.y, 1e-3f);
        EXPECT_NEAR(fromScreen.z, c.world.z, 1e-4f);
        EXPECT_NEAR(fromViewport.x, c.world.x, 1e-4f);
        EXPECT_NEAR(fromViewport.y, c.world.y, 1e-4f);
        // Removed at once rather than at the end of the frame, so the next row's camera is the
        // only one in the world.
        World::Get().DestroyImmediate(cam->gameObject());
    }
}

TEST_F(RenderTest, MainCameraPrefersTheTaggedOneAndForgetsDisabledCameras) {
    // The steps build on each other: no camera gives null, an untagged one will do when none is
    // tagged, the tag wins even for the camera made later, and a disabled component or an inactive
    // object takes its camera out of the choice.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({0, 0, -10}, 5);
    Camera* tagged = MakeCamera({0, 0, -10}, 5);
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    tagged->set_enabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// ---- sprites -------------------------------------------------------------------------------

TEST_F(RenderTest, SvgSpritesLoadWithTheirSidecarSettings) {
    const Sprite* red = SpriteCache::Get("RenderTest/Red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->width, 100);
    EXPECT_EQ(red->height, 100);
    EXPECT_EQ(red->pivot, Vector2(0.5f, 0.5f));
    EXPECT_EQ(red->worldSize(), Vector2(1, 1));
    EXPECT_EQ(SpriteCache::Get("RenderTest/Red"), red) << "cached";
    // The decoded pixels are the SVG's fill.
    ASSERT_NE(red->surface, nullptr);
    Uint8 r, g, b, a;
    // The pitch is in bytes, so dividing by 4 turns it into pixels of a row; 50 rows down and 50
    // across is the middle of the picture. The cast needs a surface with four bytes per pixel.
    SDL_GetRGBA(static_cast<Uint32*>(red->surface->pixels)[50 * red->surface->pitch / 4 + 50], red->surface->format, &r, &g, &b, &a);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(a, 255);

    // Rasterised twice as large, the world size stays; pivot and border come from the sidecar.
    const Sprite* big = SpriteCache::Get("RenderTest/Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->width, 80);
    EXPECT_EQ(big->height, 40);
    EXPECT_FLOAT_EQ(big->pixelsPerUnit, 200);
    EXPECT_EQ(big->worldSize(), Vector2(0.4f, 0.2f));
    EXPECT_EQ(big->pivot, Vector2(0, 1));
    // The border keeps the sidecar's order and its numbers: the first stays 4 although the picture
    // is rasterised twice as large.
    EXPECT_EQ(big->border[0], 4);
    EXPECT_EQ(big->border[3], 1);

    // A broken sidecar value falls back to the default.
    const Sprite* bad = SpriteCache::Get("RenderTest/BadMeta");
    ASSERT_NE(bad, nullptr);
    EXPECT_FLOAT_EQ(bad->pixelsPerUnit, 100);

    // Asked for twice because the second request comes after a failed one, and must give null
    // again rather than a half-made entry.
    EXPECT_EQ(SpriteCache::Get("RenderTest/Missing"), nullptr);
    EXPECT_EQ(SpriteCache::Get("RenderTest/Missing"), nullptr);
    EXPECT_FALSE(SpriteCache::Exists("RenderTest/Missing"));
}

TEST_F(RenderTest, TemplatesNameSpritesAndSortingLayers) {
    std::vector<std::string> errors;
    auto t = Template::FromJson(Json::parse(R"({"name": "Thing", "components": [
        {"type": "SpriteRenderer", "sprite": "RenderTest/Red", "sortingLayerName": "Effect", "sortingOrder": 3,
         "color": "#80FF8040", "flipX": true, "properties": {"_GhostBlend": 0.5}}]})"),
                                "test", &errors);
    // The message is streamed only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    GameObject* go = t->Instantiate();
    auto* sr = go->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    EXPECT_EQ(sr->sprite, SpriteCache::Get("RenderTest/Red"));
    EXPECT_EQ(sr->sortingLayerName(), "Effect");
    EXPECT_EQ(sr->sortingLayerValue(), SortingLayer::NameToValue("Effect"));
    EXPECT_EQ(sr->sortingOrder, 3);
    EXPECT_TRUE(sr->flipX);
    // The colour is written as red, green, blue, alpha, so the last pair, 0x40 = 64, gives an
    // alpha of about 0.25.
    EXPECT_NEAR(sr->color.a, 0x40 / 255.f, 1e-4f);
    EXPECT_FLOAT_EQ(sr->ghostBlend(), 0.5f);

    // A missing sprite or layer is logged (naming the template) and the copy still works.
    auto broken = Template::FromJson(Json::parse(R"({"name": "Broken", "components": [
        {"type": "SpriteRenderer", "sprite": "RenderTest/Nothing", "sortingLayerName": "Nowhere"}]})"),
                                     "Prefab/Broken", &errors);
    ASSERT_NE(broken, nullptr);
    auto* brokenRenderer = broken->Instantiate()->GetComponent<SpriteRenderer>();
    ASSERT_NE(brokenRenderer, nullptr);
    EXPECT_EQ(brokenRenderer->sprite, nullptr);
    EXPECT_EQ(brokenRenderer->sortingLayerValue(), SortingLayer::NameToValue("Default"));
}

// ---- draw order ----------------------------------------------------------------------------

TEST_F(RenderTest, DrawOrderIsLayerThenOrderThenHeight) {
    // A half height of 5 keeps heights from -4 to 4 in view, so a name missing from the result
    // would point to the ordering or the layers and not to culling.
    Camera* cam = MakeCamera({0, 0, -10}, 5);
    // Made in an order unrelated to the expected one.
    struct Spec { const char* name; const char* layer; int order; float y; };
    const Spec specs[] = {
        {"effect", "Effect", -5, 4},
        {"char high", "Character", 0, 2},
        {"ground", "Ground", 100, -4},
        {"char low", "Character", 0, -1},
        {"char order 1 high", "Character", 1, 3},
        {"char order -1 low", "Character", -1, -3},
        {"char low twin", "Character", 0, -1}, // same key as "char low": creation order decides
        {"unknown layer", "NoSuchLayer", 0, 0}, // counts as Default
    };
    // The numbers are chosen so that a wrong priority shows. Ground has order 100 and Effect has
    // -5, yet the layer still decides between them. Within Character the order comes next, and at
    // equal order the higher sprite is drawn first, so the lower one covers it: y = 2 before y =
    // -1.
    for (const Spec& s : specs) MakeSprite(s.name, "RenderTest/Red", {0, s.y, 0}, s.layer, s.order);
    std::vector<Renderer*> drawn;
    RenderSystem::Get().CollectVisible(*cam, drawn);
    std::vector<std::string> names;
    for (Renderer* r : drawn) names.push_back(r->gameObject()->name);
    const std::vector<std::string> expected = {"ground", "unknown layer", "char order -1 low", "char high", "char low",
                                               "char low twin", "char order 1 high", "effect"};
    EXPECT_EQ(names, expected);
}

TEST_F(RenderTest, OnlyVisibleEnabledRenderersOnCulledLayersAreDrawn) {
    Camera* cam = MakeCamera({10, 0, -10}, 5);
    // Clears bit 5 alone. This mask tests the game object's layer, which is separate from the
    // sorting layer that decides the draw order.
    cam->cullingMask = ~(1 << 5);
    SpriteRenderer* inView = MakeSprite("in view", "RenderTest/Red", {11, 1, 0});
    // The view reaches 5 * 720 / 1280 = 2.8125 units to each side, and the sprite reaches 0.5 from
    // its centre. Placed 0.4 past the edge it still shows a strip 0.1 wide.
    SpriteRenderer* edge = MakeSprite("overlapping the edge", "RenderTest/Red", {10 + 2.8125f + 0.4f, 0, 0});
    // At 0.6 past the edge the sprite's near side is 0.1 outside, so it must be dropped.
    MakeSprite("outside", "RenderTest/Red", {10 + 2.8125f + 0.6f, 0, 0});
    MakeSprite("disabled", "RenderTest/Red", {10, 0, 0})->set_enabled(false);
    MakeSprite("inactive", "RenderTest/Red", {10, 0, 0})->gameObject()->SetActive(false);
    MakeSprite("no sprite", "RenderTest/Missing", {10, 0, 0});
    MakeSprite("masked layer", "RenderTest/Red", {10, 0, 0})->gameObject()->layer = 5;
    SpriteRenderer* destroyed = MakeSprite("destroyed", "RenderTest/Red", {10, 0, 0});
    // The object is gone before the collection runs, so this also checks that the render system
    // does not hold on to a dead renderer.
    World::Get().DestroyImmediate(destroyed->gameObject());

    std::vector<Renderer*> drawn;
    RenderSystem::Get().CollectVisible(*cam, drawn);
    std::vector<std::string> names;
    for (Renderer* r : drawn) names.push_back(r->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"in view", "overlapping the edge"}));

    // Re-enabling brings a renderer back.
    inView->gameObject()->SetActive(false);
    edge->set_enabled(false);
    // The vector still holds the two renderers of the first call, so finding it empty shows that
    // the call replaces its contents instead of appending.
    RenderSystem::Get().CollectVisible(*cam, drawn);
    EXPECT_TRUE(drawn.empty());
    edge->set_enabled(true);
    RenderSystem::Get().CollectVisible(*cam, drawn);
    // Just the edge sprite returns: the other one's object is still inactive.
    EXPECT_EQ(drawn.size(), 1u);
}

// ---- pixels --------------------------------------------------------------------------------

class RenderPixelsTest : public RenderTest {
protected:
    // The engine is a singleton that may be running already from an earlier test, so it is started
    // only when needed, and headless so that no visible window is required.
    void SetUp() override {
        RenderTest::SetUp();
        if (!Engine::Get().initialized()) {
            EngineConfig c;
            c.headless = true;
            std::string err;
            ASSERT_TRUE(Engine::Get().Init(c, &err)) << err;
        }
        // Set again after the engine's start, so the size the tests count on holds whatever the
        // start did to it.
        Screen::SetSize(720, 1280);
        // 100 px per unit, the camera centred on the origin, a dark grey background.
        cam_ = MakeCamera({0, 0, -10}, 6.4f);
        // Each channel of 0.2 comes out as 0.2 * 255 = 51, the value the tests expect wherever
        // nothing is drawn.
        cam_->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
    }
    // The batch is shared by the whole process, so a mode forced by one test must not reach the
    // next. The base class goes last because it clears the world and the sprites.
    void TearDown() override {
        if (shot_) SDL_FreeSurface(shot_);
        SpriteBatch::Get().set_mode(SpriteBatch::Mode::Auto);
        RenderTest::TearDown();
    }
    // Sprites go out as copies on the software renderer and as batched geometry on the others: the
    // picture is checked both ways.
    template <class Check>
    void EachWay(Check check) {
        for (SpriteBatch::Mode mode : {SpriteBatch::Mode::Copies, SpriteBatch::Mode::Geometry}) {
            SCOPED_TRACE(mode == SpriteBatch::Mode::Copies ? "as copies" : "as batched geometry");
            SpriteBatch::Get().set_mode(mode);
            // The mode is handed on for checks whose expected counts differ between the two ways.
            // A fatal assertion inside the check leaves just that call, so the other mode is still
            // tried.
            check(mode);
        }
    }
    // Draws a frame, writes it as a PNG as --screenshot does, and reads that file back.
    void Shoot() {
        if (shot_) SDL_FreeSurface(shot_);
        Engine::Get().RequestDraw();
        Engine::Get().Frame(1.f / 60);
        const std::string file = (dir_ / "shot.png").string();
        ASSERT_TRUE(Engine::Get().SaveScreenshot(file));
        SDL_Surface* raw = IMG_Load(file.c_str());
        ASSERT_NE(raw, nullptr);
        // Converted to one known layout of four bytes per pixel, whatever the PNG loader returned,
        // because the pixel lookup reads 32-bit values. The loaded surface is a separate one and
        // is freed right after.
        shot_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
    }
    // The colour at a screen point (origin bottom-left, as the cameras count).
    SDL_Color At(Vector2 screen) const {
        // Surface rows count from the top, so the height is turned over: on a 1280 px picture
        // screen y = 20 is row 1259. Fractions are cut off, and the point must lie inside the
        // picture, from 0 to one below its width and height.
        const int x = static_cast<int>(screen.x), y = shot_->h - 1 - static_cast<int>(screen.y);
        SDL_Color c{};
        SDL_GetRGBA(static_cast<Uint32*>(shot_->pixels)[y * shot_->pitch / 4 + x], shot_->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // Goes through the test's main camera, so it suits points that camera shows; a picture from
    // another camera is read by screen position instead. The tolerance of 8 steps out of 255
    // allows for rounding in blending and rasterising.
    void ExpectColour(Vector2 world, int r, int g, int b, const char* what) const {
        const Vector3 s = cam_->WorldToScreenPoint({world.x, world.y, 0});
        const SDL_Color c = At({s.x, s.y});
        EXPECT_NEAR(c.r, r, 8) << what;
        EXPECT_NEAR(c.g, g, 8) << what;
        EXPECT_NEAR(c.b, b, 8) << what;
    }

    // Owned by the world and gone once that is cleared.
    Camera* cam_ = nullptr;
    // The latest picture, owned by the fixture and null until the first shot, so a frame must be
    // taken before a colour is read.
    SDL_Surface* shot_ = nullptr;
};

TEST_F(RenderPixelsTest, ASpriteLandsWhereTheCameraPutsIt) {
    MakeSprite("red", "RenderTest/Red", {2, 3, 0});
    Shoot();
    EXPECT_GT(RenderSystem::Get().lastDrawCount(), 0);
    ExpectColour({2, 3}, 255, 0, 0, "the sprite's centre");
    // The sprite covers x from 1.5 to 2.5 and y from 2.5 to 3.5. This point is 0.1 inside two of
    // its sides, and the next one 0.1 outside its right side, which pins down size as well as
    // place.
    ExpectColour({2.4f, 2.6f}, 255, 0, 0, "inside its corner");
    ExpectColour({2.6f, 3}, 51, 51, 51, "just right of it");
    ExpectColour({0, 0}, 51, 51, 51, "the background");

    // Following the camera: it moves, the sprite moves the other way on screen.
    cam_->transform()->set_position({2, 3, -10});
    Shoot();
    // With the camera on the sprite's centre, the sprite must appear in the middle of the 720 x
    // 1280 screen.
    const SDL_Color centre = At({360, 640});
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
}

TEST_F(RenderPixelsTest, RotationFlipsTintAndGhostShowOnScreen) {
    // The expected offsets are in world units after the transforms are applied. In the skewed row,
    // the green half's centre (-0.5, 0) turned by 45 degrees is (-0.354, -0.354), and the parent's
    // stretch doubles x to -0.707. In the stretched row, 1.2 lies beyond the plain bar's end at 1,
    // so it also proves the stretch.
    struct Case {
        const char* what;
        float angle;
        Vector3 scale;
        bool flipX;
        Vector2 greenAt, blueAt; // offsets from the bar's centre, world units
        Vector3 parentScale = {1, 1, 1};
    };
    // The bar is 2 x 0.5 units: green on its left half, blue on its right.
    const Case cases[] = {
        {"upright", 0, {1, 1, 1}, false, {-0.5f, 0}, {0.5f, 0}},
        {"flipX", 0, {1, 1, 1}, true, {0.5f, 0}, {-0.5f, 0}},
        {"mirrored by scale", 0, {-1, 1, 1}, false, {0.5f, 0}, {-0.5f, 0}},
        {"turned 90 (counter-clockwise)", 90, {1, 1, 1}, false, {0, -0.5f}, {0, 0.5f}},
        {"turned 90 and flipped", 90, {1, 1, 1}, true, {0, 0.5f}, {0, -0.5f}},
        {"stretched and turned 180", 180, {1.5f, 1, 1}, false, {1.2f, 0}, {-1.2f, 0}},
        // Turned inside a parent stretched along x: a skewed quad.
        {"skewed by the parent", 45, {1, 1, 1}, false, {-0.707f, -0.354f}, {0.707f, 0.354f}, {2, 1, 1}},
    };
    GameObject* parent = World::Get().CreateGameObject("parent");
    parent->transform()->set_position({-1, -2, 0});
    SpriteRenderer* bar = MakeSprite("bar", "RenderTest/Bar", {-1, -2, 0});
    // Keeping the world position gives the bar a local position of zero, as both objects stand at
    // the same point. The parent's stretch then works around the bar's centre and does not shift
    // it.
    bar->transform()->SetParent(parent->transform(), true);
    EachWay([&](SpriteBatch::Mode) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The rows share one bar, so each sets the four values in full; one left out would
            // carry over from the row before.
            parent->transform()->set_localScale(c.parentScale);
            bar->transform()->set_localEulerAngles({0, 0, c.angle});
            bar->transform()->set_localScale(c.scale);
            bar->flipX = c.flipX;
            Shoot();
            ExpectColour(Vector2{-1, -2} + c.greenAt, 0, 255, 0, "green half");
            ExpectColour(Vector2{-1, -2} + c.blueAt, 0, 0, 255, "blue half");
        }
    });

    // Tint multiplies; the ghost blend lifts the colour toward white by its strength.
    parent->transform()->set_localScale({1, 1, 1});
    // The last row left a turned bar, so it is made upright again and the colour checks can use
    // plain offsets from its centre.
    bar->transform()->set_localEulerAngles({0, 0, 0});
    bar->transform()->set_localScale({1, 1, 1});
    bar->flipX = false;
    EachWay([&](SpriteBatch::Mode) {
        bar->color = {1, 1, 1, 0.5f};
        // An empty block takes away the ghost blend. Without it the second mode would start with
        // the 0.5 left at the end of the first.
        bar->SetPropertyBlock(MaterialPropertyBlock{});
        Shoot();
        // Half of the bar over half of the grey: green is 0.5 * 255 + 0.5 * 51 = 153, red and blue
        // are 0.5 * 51, about 26.
        ExpectColour({-1.5f, -2}, 26, 153, 26, "half-transparent green over grey");
        bar->color = Color::white();
        MaterialPropertyBlock block;
        // The current block is read first and then changed, so writing it back keeps other
        // properties the renderer may hold.
        bar->GetPropertyBlock(block);
        block.SetFloat("_GhostBlend", 0.5f);
        bar->SetPropertyBlock(block);
        Shoot();
        // Halfway to white, the channels at 0 rise to about 128 while the full one stays at 255.
        ExpectColour({-1.5f, -2}, 128, 255, 128, "ghosted green");
        ExpectColour({-0.5f, -2}, 128, 128, 255, "ghosted blue");
    });
}

TEST_F(RenderPixelsTest, CamerasDrawByDepthIntoTheirRectsWithBlackBars) {
    // The picture runs from 128 to 1152 px of the 1280, so the points at y = 20 and y = 1270 fall
    // in the bars.
    cam_->rect = {0, 0.1f, 1, 0.8f};
    // Placed 100 units away so that neither camera sees the other's surroundings. Its rect is the
    // upper right quarter, from (360, 640), so the point (600, 1000) lies in both pictures and
    // shows which camera drew last.
    Camera* overlay = MakeCamera({100, 0, -10}, 1, {0.5f, 0.5f, 0.5f, 0.5f});
    overlay->depth = 1;
    overlay->backgroundColor = {0, 0, 1, 1};
    Shoot();
    EXPECT_EQ(At({100, 20}).r, 0) << "bar below";
    EXPECT_EQ(At({100, 20}).g, 0);
    EXPECT_EQ(At({100, 1270}).r, 0) << "bar above";
    EXPECT_NEAR(At({100, 300}).r, 51, 2) << "the main camera's background";
    EXPECT_EQ(At({600, 1000}).b, 255) << "the overlay camera drew after it";
    overlay->depth = -1;
    Shoot();
    EXPECT_NEAR(At({600, 1000}).r, 51, 2) << "drawn first, the overlay is covered";
}

// The development scene is content too: every sprite it names must exist.
TEST(RenderDemoScene, LoadsWithACameraAndEverySprite) {
    // There is no fixture here to empty the world, so the test does it before loading and again at
    // the end.
    World::Get().Clear();
    ASSERT_TRUE(SceneManager::LoadScene("EngineDemo"));
    ASSERT_NE(Camera::main(), nullptr);
    const auto renderers = World::Get().FindObjectsOfType<SpriteRenderer>();
    // A lower bound on the count keeps the loop below from passing on a scene that loaded with few
    // or no sprites.
    EXPECT_GT(renderers.size(), 80u);
    for (SpriteRenderer* r : renderers) EXPECT_NE(r->sprite, nullptr) << r->gameObject()->name;
    World::Get().Clear();
}

} // namespace

TEST_F(RenderPixelsTest, WorldSpritesShareAnAtlasPageSoInterleavedDrawsKeepOneTexture) {
    // Red squares and green-blue bars in alternating rows: each its own file, one texture on screen.
    for (int i = 0; i < 10; ++i) {
        // Reds stand at whole heights and bars half a unit lower, so sorting by height gives red,
        // bar, red, bar. With a texture for each file that order would force a switch at nearly
        // each draw. The heights from -5.5 to 4 fit in the view's half height of 6.4, so 20
        // sprites are drawn.
        MakeSprite("red", "RenderTest/Red", {-2, -5.f + static_cast<float>(i), 0});
        MakeSprite("bar", "RenderTest/Bar", {2, -5.5f + static_cast<float>(i), 0});
    }
    const Sprite* red = SpriteCache::Get("RenderTest/Red");
    const Sprite* bar = SpriteCache::Get("RenderTest/Bar");
    EachWay([&](SpriteBatch::Mode mode) {
        Shoot();
        // Checked by itself first, since two null textures would pass the comparison below.
        ASSERT_TRUE(red->atlasTexture);
        EXPECT_EQ(red->atlasTexture, bar->atlasTexture);
        // Two rectangles do not overlap when one ends at or before the start of the other along x
        // or along y. Sizes are in raster pixels, the unit the atlas positions are compared in.
        const bool apart = red->atlasX + red->width <= bar->atlasX || bar->atlasX + bar->width <= red->atlasX ||
                           red->atlasY + red->height <= bar->atlasY || bar->atlasY + bar->height <= red->atlasY;
        EXPECT_TRUE(apart) << "each keeps its own rectangle";
        EXPECT_EQ(RenderSystem::Get().lastSpriteDraws(), 20);
        // The one switch is the first binding of the page; the 19 draws after it need no other.
        EXPECT_EQ(RenderSystem::Get().lastTextureSwitches(), 1);
        if (mode == SpriteBatch::Mode::Geometry) EXPECT_EQ(RenderSystem::Get().lastGeometryCalls(), 1) << "one page, one call";
        else EXPECT_EQ(RenderSystem::Get().lastGeometryCalls(), 0) << "copies, one call each";
        // Each shows its own pixels and none of its neighbour's.
        ExpectColour({-2, -1}, 255, 0, 0, "a red square");
        // The square starts at x = -2.5, so this point is 5 px inside. Points near an edge are
        // where a wrong atlas rectangle or a neighbour's pixels would show first.
        ExpectColour({-2.45f, -1}, 255, 0, 0, "near its left edge");
        ExpectColour({1.5f, -1.5f}, 0, 255, 0, "the bar's green half");
        ExpectColour({2.5f, -1.5f}, 0, 0, 255, "the bar's blue half");
        // The bar ends at x = 3, again 5 px further on.
        ExpectColour({2.95f, -1.5f}, 0, 0, 255, "near the bar's right edge");
    });
}
