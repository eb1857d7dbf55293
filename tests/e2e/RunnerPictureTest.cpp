// The runner with a picture, end to end: screenshots rendered offscreen and read back
// from the PNGs it writes, frame measuring, and the fallback when no display is there.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/RunnerProcess.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

using testsupport::Result;
using testsupport::RunRunner;

struct Rgb {
  int r, g, b;
  int Spread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
  int Brightness() const { return (r + g + b) / 3; }
};

class Png {
 public:
  explicit Png(const fs::path& path) {
    unsigned char* data = stbi_load(path.c_str(), &width_, &height_, &channels_, 3);
    if (data) pixels_.assign(data, data + static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    stbi_image_free(data);
  }
  bool Loaded() const { return !pixels_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Rows from the top, as in the file.
  Rgb At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  // Share of the pixels in a box (fractions of the picture, from the top left) that match.
  template <class Match>
  double Share(double x0, double y0, double x1, double y1, Match match) const {
    int hits = 0, total = 0;
    for (int y = static_cast<int>(y0 * height_); y < static_cast<int>(y1 * height_); ++y) {
      for (int x = static_cast<int>(x0 * width_); x < static_cast<int>(x1 * width_); ++x) {
        hits += match(At(x, y)) ? 1 : 0;
        ++total;
      }
    }
    return total ? static_cast<double>(hits) / total : 0.0;
  }

 private:
  int width_ = 0, height_ = 0, channels_ = 0;
  std::vector<unsigned char> pixels_;
};

// Road surfaces are low-saturation greys, from dark asphalt to light concrete.
bool IsRoad(Rgb c) { return c.Spread() < 45 && c.Brightness() > 50 && c.Brightness() < 215; }
bool IsSky(Rgb c) { return c.b > c.r + 20 && c.b > 150; }

class RunnerPictureTest : public testsupport::RunnerFolderTest {};

TEST_F(RunnerPictureTest, TheFirstFrameShowsSkyAboveAndTheRoadWhereTheCameraLooks) {
  fs::path shot = dir_ / "start.png";
  Result r = RunRunner("--screenshot " + shot.string() + " " + Prefs());
  ASSERT_EQ(r.code, 0) << r.output;
  Png png(shot);
  ASSERT_TRUE(png.Loaded()) << r.output;
  EXPECT_EQ(png.Width(), 540);
  EXPECT_EQ(png.Height(), 960);

  // Neither blank nor one flat colour: a real picture has many colours.
  std::set<int> colours;
  for (int y = 0; y < png.Height(); y += 4) {
    for (int x = 0; x < png.Width(); x += 4) {
      Rgb c = png.At(x, y);
      colours.insert((c.r << 16) | (c.g << 8) | c.b);
    }
  }
  EXPECT_GT(colours.size(), 200u);
  // The strip between the top read-outs and the level label shows the sky.
  EXPECT_GT(png.Share(0, 0.093, 1, 0.107, IsSky), 0.9) << "the top of the picture is sky";
  // The camera looks down the track: below the title, between the lanes' edges, the view shows
  // road, with the pickups on it taking only part of it.
  EXPECT_GT(png.Share(0.3, 0.40, 0.7, 0.55, IsRoad), 0.5) << "the road lies where the camera looks";
  EXPECT_LT(png.Share(0.3, 0.40, 0.7, 0.55, IsSky), 0.05);
}

TEST_F(RunnerPictureTest, SizeSetsThePicturesShape) {
  for (const auto& [size, width, height] :
       {std::tuple{"390x844", 390, 844}, std::tuple{"960x540", 960, 540}}) {
    fs::path shot = dir_ / (std::string(size) + ".png");
    Result r = RunRunner("--size " + std::string(size) + " --screenshot " + shot.string() + " " + Prefs());
    ASSERT_EQ(r.code, 0) << r.output;
    Png png(shot);
    ASSERT_TRUE(png.Loaded()) << r.output;
    EXPECT_EQ(png.Width(), width);
    EXPECT_EQ(png.Height(), height);
    // Whatever the shape, the camera looks down the road.
    EXPECT_GT(png.Share(0.4, 0.55, 0.6, 0.65, IsRoad), 0.5) << size;
  }
  Result bad = RunRunner("--size 390 --screenshot " + (dir_ / "bad.png").string() + " " + Prefs());
  EXPECT_EQ(bad.code, 2) << bad.output;
}

// The scope seen on a tall phone and in landscape, in the aiming phase: outside its round
// window at the centre the mask is dark right into the corners and along the edges.
TEST_F(RunnerPictureTest, ScopeMaskIsDarkToTheScreensEdges) {
  fs::path script = dir_ / "aim.txt";
  std::ofstream(script) << "press StartButton\nwait 51.8\n";
  for (const char* size : {"390x844", "960x540"}) {
    fs::path shot = dir_ / (std::string("aim") + size + ".png");
    Result r = RunRunner("--seed 1 --size " + std::string(size) + " --script " + script.string() +
                         " --screenshot " + shot.string() + " " + Prefs());
    ASSERT_EQ(r.code, 0) << r.output;
    Png png(shot);
    ASSERT_TRUE(png.Loaded());
    auto dark = [](Rgb c) { return c.Brightness() < 30; };
    // Side strips and the screen's corners, clear of the top bar's read-outs.
    EXPECT_GT(png.Share(0, 0.3, 0.03, 0.7, dark), 0.99) << size << ": left edge";
    EXPECT_GT(png.Share(0.97, 0.3, 1, 0.7, dark), 0.99) << size << ": right edge";
    EXPECT_GT(png.Share(0, 0.96, 0.05, 1, dark), 0.99) << size << ": bottom left corner";
    EXPECT_GT(png.Share(0.95, 0.96, 1, 1, dark), 0.99) << size << ": bottom right corner";
    EXPECT_LT(png.Share(0.45, 0.45, 0.55, 0.55, dark), 0.5) << size << ": the window shows the board";
  }
}

TEST_F(RunnerPictureTest, LaterFramesAndScriptsAreCapturedToo) {
  fs::path script = dir_ / "script.txt";
  std::ofstream(script) << "wait 0.2\n";
  fs::path shot = dir_ / "later.png";
  Result r = RunRunner("--screenshot " + shot.string() + " --seconds 0.5 --script " + script.string() + " " +
                       Prefs());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("runner: 43 frames"), std::string::npos) << r.output;
  Png png(shot);
  ASSERT_TRUE(png.Loaded());
  EXPECT_GT(png.Share(0.3, 0.40, 0.7, 0.55, IsRoad), 0.5);
}

TEST_F(RunnerPictureTest, TheSameRunGivesTheSamePicture) {
  fs::path a = dir_ / "a.png", b = dir_ / "b.png";
  ASSERT_EQ(RunRunner("--seed 3 --seconds 0.25 --screenshot " + a.string() + " " + Prefs()).code, 0);
  ASSERT_EQ(RunRunner("--seed 3 --seconds 0.25 --screenshot " + b.string() + " " + Prefs()).code, 0);
  Png first(a), second(b);
  ASSERT_TRUE(first.Loaded() && second.Loaded());
  int differing = 0;
  for (int y = 0; y < first.Height(); ++y) {
    for (int x = 0; x < first.Width(); ++x) {
      Rgb p = first.At(x, y), q = second.At(x, y);
      differing += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(RunnerPictureTest, WithoutAVisibleDisplayTheGameSaysWhyAndRunsHeadless) {
  // The tests run with SDL's offscreen video driver: a window there would be seen by nobody.
  Result r = RunRunner("--seconds 0.1 " + Prefs());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("running headless"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("offscreen"), std::string::npos) << r.output;
  size_t lines = static_cast<size_t>(std::count(r.output.begin(), r.output.end(), '\n'));
  EXPECT_EQ(lines, 2u) << "one line for the fallback, one summary:\n" << r.output;
}

TEST_F(RunnerPictureTest, AnUnwritableFileIsAnErrorNamingIt) {
  Result r = RunRunner("--screenshot /proc/nowhere/shot.png " + Prefs());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("/proc/nowhere/shot.png"), std::string::npos) << r.output;
}

TEST_F(RunnerPictureTest, MeasuringPrintsFrameTimesAndDrawCalls) {
  Result r = RunRunner("--measure-frames 5 " + Prefs());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("5 frames at 540x960"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame time: median "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("draw calls per frame: median "), std::string::npos) << r.output;
}

}  // namespace
