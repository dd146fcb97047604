// Where the window goes when its stored place is off every screen.

#include "core_fixture.h"

#include "app/window_place.h"

#include <gtest/gtest.h>

namespace {

using app::WindowGeometry;
using Screens = std::vector<WindowGeometry>;

// One 1280x1024 screen with a 30 pixel panel along its top, and a second 1920x1080 to its
// right, its top 100 pixels lower.
const WindowGeometry kLeft{1280, 994, 0, 30};
const WindowGeometry kRight{1920, 1080, 1280, 100};

struct PlaceCase {
    const char* sentence;
    WindowGeometry stored;
    Screens screens;
    WindowGeometry placed;
};

const PlaceCase kPlaceCases[] = {
    {"on the screen it stays", {162, 270, 192, 107}, {kLeft}, {162, 270, 192, 107}},
    {"partly off but reachable it stays", {162, 270, 1200, -200}, {kLeft}, {162, 270, 1200, -200}},
    {"past the right edge it moves onto the edge",
     {162, 270, 2500, 107},
     {kLeft},
     {162, 270, 1118, 107}},
    {"a sliver on the screen is not enough", {162, 270, 1270, 107}, {kLeft}, {162, 270, 1118, 107}},
    {"above and left of the screen it moves to its corner",
     {162, 270, -900, -900},
     {kLeft},
     {162, 270, 0, 30}},
    {"under the panel only it moves below it", {162, 20, 192, 0}, {kLeft}, {162, 20, 192, 30}},
    {"on the second screen it stays",
     {162, 270, 2500, 500},
     {kLeft, kRight},
     {162, 270, 2500, 500}},
    {"beyond the second screen it moves onto that one",
     {162, 270, 4000, 2000},
     {kLeft, kRight},
     {162, 270, 3038, 910}},
    {"in the gap above the second screen it moves onto the nearer",
     {162, 60, 1500, 0},
     {kLeft, kRight},
     {162, 60, 1500, 100}},
    {"larger than the screen it goes to its top left",
     {2000, 2000, 5000, 5000},
     {kLeft},
     {2000, 2000, 0, 30}},
    {"with no screens known it stays", {162, 270, 2500, 107}, {}, {162, 270, 2500, 107}},
};

class OffTheScreens : public testing::TestWithParam<PlaceCase> {};

TEST_P(OffTheScreens, TheWindowComesOntoTheNearest) {
    const PlaceCase& c = GetParam();
    const WindowGeometry placed = app::OnAScreen(c.stored, c.screens);
    EXPECT_EQ(placed.width, c.placed.width);
    EXPECT_EQ(placed.height, c.placed.height);
    EXPECT_EQ(placed.left, c.placed.left);
    EXPECT_EQ(placed.top, c.placed.top);
}

INSTANTIATE_TEST_SUITE_P(Table, OffTheScreens, testing::ValuesIn(kPlaceCases),
                         SentenceName<testing::TestParamInfo<PlaceCase>>);

// The window comes up where it can be reached; the settings keep what was stored until it
// next writes its place, as hiding it does.
TEST(OffTheScreens, AtStartTheStoredPlaceIsKeptUntilTheWindowWritesItsOwn) {
    const std::string settings =
        "[PROGRAM]\nPUTTY=putty\n[LOCATION]\nWidth=200\nHeight=300\nLeft=2500\nTop=107\n";
    CoreFixture core(settings);
    core.face.screens = {kLeft};
    app::MainWindow& window = core.Start();
    EXPECT_EQ(core.face.geometry.left, 1080);
    EXPECT_EQ(core.face.geometry.top, 107);
    EXPECT_EQ(core.face.geometry.width, 200);
    EXPECT_EQ(core.face.geometry.height, 300);
    EXPECT_EQ(core.Settings(), settings);
    window.ShowMainWindow();
    window.sbtn_miniClick();
    EXPECT_NE(core.Settings().find("Left=1080\n"), std::string::npos) << core.Settings();
}

} // namespace
