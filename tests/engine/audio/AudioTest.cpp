// The synthesizer primitives (notes, noise bursts, the clip builder, samples made on first read)
// and the audio service: its registry of recipes by path, loading once, the backend hand-over,
// plays and volumes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"

namespace engine {
namespace {

// Takes the largest magnitude, so a dip to -0.5 counts as 0.5, and gives 0 for a clip without
// samples. Reading the samples makes a deferred clip mix, so tests of laziness must check Made()
// before calling this.
float Peak(const AudioClip& clip) {
  float peak = 0.0f;
  for (float s : clip.samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// ---- clip builder ---------------------------------------------------------------------------

struct BuildCase {
  const char* name;
  float seconds;
  std::vector<Note> notes;
  std::vector<NoiseBurst> bursts;
  float peak;
  bool silent;  // nothing audible lands inside the clip
};

class ClipBuild : public testing::TestWithParam<BuildCase> {};

// Builds a clip from the row's parts and checks what holds for every clip (path, rate, length,
// finite samples), then either complete silence or the requested peak with quiet ends.
TEST_P(ClipBuild, FillsItsLengthScaledToThePeakWithSilentEnds) {
  const BuildCase& c = GetParam();
  ClipBuilder builder(c.seconds);
  for (const Note& n : c.notes) builder.Add(n);
  for (const NoiseBurst& b : c.bursts) builder.Add(b);
  const auto clip = builder.Finish("Clips/Test", c.peak);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->path, "Clips/Test");
  EXPECT_EQ(clip->sampleRate, kSynthSampleRate);
  // The length is cut to whole samples. A negative length is sorted out first, since converting a
  // negative float of that size to an unsigned type is undefined.
  const size_t expected = c.seconds > 0.0f ? static_cast<size_t>(c.seconds * kSynthSampleRate) : 0;
  EXPECT_EQ(clip->samples.size(), expected) << c.name;
  // Peak would not notice a NaN, because std::max keeps the old value when the comparison is
  // false, so each sample is checked here.
  for (float s : clip->samples) ASSERT_TRUE(std::isfinite(s)) << c.name;
  if (c.silent) {
    // Silence has no loudest sample to scale up to the peak, so it has to stay at exactly zero.
    EXPECT_EQ(Peak(*clip), 0.0f) << c.name;
    // Leaving here also keeps the checks on the first and last sample away from a clip of length
    // zero.
    return;
  }
  EXPECT_NEAR(Peak(*clip), c.peak, 1e-6f) << c.name;
  // A step at either end is heard as a click.
  EXPECT_LT(std::abs(clip->samples.front()), 1e-3f) << c.name;
  EXPECT_LT(std::abs(clip->samples.back()), 1e-3f) << c.name;
}

// The last four rows are the silent ones. In the late-start row the clip ends at 0.1 s while its
// parts start at 0.5 s and 0.2 s. The cut note has no release and runs for 2 s, so its end inside
// the 0.1 s clip must be quietened by something other than its own fade.
INSTANTIATE_TEST_SUITE_P(
    Synth, ClipBuild,
    testing::Values(
        BuildCase{"Tone", 0.2f, {Note{.length = 0.2f, .freq = 440.0f}}, {}, 0.7f, false},
        BuildCase{"NoteLongerThanTheClipIsCut",
                  0.1f,
                  {Note{.length = 2.0f, .freq = 220.0f, .release = 0.0f}},
                  {},
                  0.5f,
                  false},
        BuildCase{"GlideAndVibrato",
                  0.3f,
                  {Note{.length = 0.3f,
                        .freq = 300.0f,
                        .freqEnd = 100.0f,
                        .glide = 0.2f,
                        .vibratoRate = 5.0f,
                        .vibratoDepth = 0.01f}},
                  {},
                  0.9f,
                  false},
        BuildCase{"LowAndHighPassNoise",
                  0.2f,
                  {},
                  {NoiseBurst{.length = 0.2f, .cutoffStart = 5000.0f, .cutoffEnd = 200.0f},
                   NoiseBurst{.start = 0.05f, .length = 0.1f, .highPass = true, .seed = 9}},
                  1.0f,
                  false},
        BuildCase{"NothingAdded", 0.1f, {}, {}, 0.8f, true},
        BuildCase{"PartsStartingAfterTheEnd",
                  0.1f,
                  {Note{.start = 0.5f, .length = 0.2f}},
                  {NoiseBurst{.start = 0.2f, .length = 0.1f}},
                  0.8f,
                  true},
        BuildCase{
            "PartialsNearNyquistLeftOut", 0.1f, {Note{.length = 0.1f, .freq = 20000.0f}}, {}, 0.8f, true},
        BuildCase{"NegativeLengthIsEmpty", -1.0f, {Note{}}, {}, 0.8f, true}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

// A new builder is made for each clip, as one builder finishes only once. The note is the same in
// all of them, so a difference can come only from the noise seed.
TEST(ClipBuildTest, SameInputsSameSamplesAndTheNoiseSeedMatters) {
  auto build = [](uint32_t seed) {
    ClipBuilder b(0.1f);
    b.Add(Note{.length = 0.1f, .freq = 660.0f, .partials = {{1, 1.0f}, {2.7f, 0.3f, 0.02f}}});
    b.Add(NoiseBurst{.length = 0.08f, .seed = seed});
    return b.Finish("Clips/Seeded", 0.8f);
  };
  EXPECT_EQ(build(3)->samples, build(3)->samples);
  EXPECT_NE(build(3)->samples, build(4)->samples);
}

TEST(ClipBuildTest, LaterNotesLandAtTheirStart) {
  ClipBuilder b(1.0f);
  b.Add(Note{.start = 0.5f, .length = 0.2f, .freq = 440.0f});
  const auto clip = b.Finish("Clips/Late", 1.0f);
  // Turns a time in seconds into a sample index, cut to a whole number.
  const auto at = [&](float t) { return static_cast<size_t>(t * kSynthSampleRate); };
  float before = 0.0f, during = 0.0f;
  // Nothing is mixed before 0.5 s, so the comparison below is with exact zero and no tolerance.
  for (size_t i = 0; i < at(0.5f); ++i) before = std::max(before, std::abs(clip->samples[i]));
  // The window from 0.5 s to 0.7 s spans the note's whole 0.2 s, so the clip's peak of 1.0 must
  // fall inside it.
  for (size_t i = at(0.5f); i < at(0.7f); ++i) during = std::max(during, std::abs(clip->samples[i]));
  EXPECT_EQ(before, 0.0f);
  EXPECT_FLOAT_EQ(during, 1.0f);
}

// Follows one clip through its deferred life: finished but not made, still not made after its size
// is asked, and made once Peak reads the samples.
TEST(ClipBuildTest, MixesOnlyWhenTheSamplesAreFirstRead) {
  ClipBuilder b(0.1f);
  b.Add(Note{.length = 0.1f, .freq = 440.0f});
  const auto clip = b.Finish("Clips/Lazy", 0.5f);
  EXPECT_FALSE(clip->samples.Made());
  EXPECT_EQ(clip->samples.size(), static_cast<size_t>(0.1f * kSynthSampleRate))
      << "the length is known unmixed";
  EXPECT_FALSE(clip->samples.Made());
  EXPECT_NEAR(Peak(*clip), 0.5f, 1e-6f);
  EXPECT_TRUE(clip->samples.Made());
  EXPECT_TRUE(b.Finish("Clips/Again", 0.5f)->samples.empty()) << "a builder finishes once";
}

// Deferred samples: made by the first read of any kind, once; a plain assignment drops the maker.
TEST(ClipSamplesTest, MakerRunsOnceOnTheFirstRead) {
  // The maker captures this by reference, so copies of the maker still add to the same count.
  int made = 0;
  auto maker = [&made] {
    ++made;
    return std::vector<float>{0.0f, 0.5f, -0.25f};
  };
  // One entry for each way of reading the samples. A new accessor that reads values belongs here,
  // so that it is shown to run the maker too.
  const std::vector<std::function<void(const ClipSamples&)>> reads{
      [](const ClipSamples& s) { EXPECT_EQ(s[1], 0.5f); },
      [](const ClipSamples& s) { EXPECT_EQ(s.back(), -0.25f); },
      [](const ClipSamples& s) { EXPECT_EQ(*s.data(), 0.0f); },
      [](const ClipSamples& s) { EXPECT_EQ(std::distance(s.begin(), s.end()), 3); },
      [](const ClipSamples& s) {
        EXPECT_EQ(s, ClipSamples(std::vector<float>{0.0f, 0.5f, -0.25f}));
      },
  };
  for (size_t i = 0; i < reads.size(); ++i) {
    SCOPED_TRACE(i);
    // The count starts over for each accessor, and the samples below are new, so every accessor
    // gets its turn as the first read.
    made = 0;
    ClipSamples samples(3, maker);
    // Size and emptiness come from the count of 3 given up front, so neither may run the maker.
    EXPECT_EQ(samples.size(), 3u);
    EXPECT_FALSE(samples.empty());
    EXPECT_EQ(made, 0);
    reads[i](samples);
    // The second read must use the values already made, or the count below would be 2.
    reads[i](samples);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(samples.Values(), (std::vector<float>{0.0f, 0.5f, -0.25f}));
    EXPECT_EQ(made, 1);
  }
  made = 0;
  ClipSamples replaced(3, maker);
  // Shorter than the promised 3 on purpose: the size must follow the assigned values, not the
  // earlier count.
  replaced.assign(2, 0.0f);
  EXPECT_EQ(replaced.size(), 2u);
  EXPECT_EQ(replaced.Values(), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(made, 0);
}

// ---- audio service --------------------------------------------------------------------------

// A recipe that counts how often it ran.
ClipRecipe CountingRecipe(int& made) {
  // The counter is held by reference, so it must outlive any service the recipe is registered
  // with.
  return [&made](const std::string& path) {
    ++made;
    ClipBuilder b(0.05f);
    b.Add(Note{.length = 0.05f});
    return b.Finish(path, 0.5f);
  };
}

// Kept apart from the backend because the service takes ownership of the backend. Tests declare
// the log before the service, so it is still there when the service and its backend are destroyed.
struct BackendLog {
  std::vector<std::string> uploads;
  std::vector<std::pair<std::string, float>> plays;
  std::vector<float> masterVolumes;
};

// Notes each call in the log without reading any samples, so using it does not cause a clip to be
// mixed.
class FakeBackend : public AudioBackend {
 public:
  explicit FakeBackend(BackendLog& log) : log_(log) {}
  void Upload(const AudioClip& clip) override { log_.uploads.push_back(clip.path); }
  void PlayOneShot(const AudioClip& clip, float volume) override {
    log_.plays.emplace_back(clip.path, volume);
  }
  void SetMasterVolume(float volume) override { log_.masterVolumes.push_back(volume); }

 private:
  BackendLog& log_;
};

// The service with a counted recipe for each of the given paths.
struct RegisteredAudio {
  // All the recipes share one counter, so made is the total over every path.
  explicit RegisteredAudio(std::initializer_list<std::string> paths) {
    for (const std::string& p : paths) audio.RegisterClip(p, CountingRecipe(made));
  }
  // Declared before the service because the recipes in it refer to this counter: members are
  // destroyed in reverse order, so the counter goes last.
  int made = 0;
  Audio audio;
};

TEST(AudioTest, LoadMakesEachRegisteredClipOnceAndUploadsItOnce) {
  BackendLog log;
  RegisteredAudio r{"Clips/Bell", "Clips/Knock"};
  r.audio.SetBackend(std::make_unique<FakeBackend>(log));
  EXPECT_EQ(r.made, 0) << "recipes run on the first load, not on registration";
  const auto first = r.audio.Load("Clips/Bell");
  const auto second = r.audio.Load("Clips/Bell");
  ASSERT_NE(first, nullptr);
  // The same object, not just an equal one: the second load must hand back the clip already made.
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->path, "Clips/Bell");
  // Two recipes are registered but only the bell was loaded, so the count is 1.
  EXPECT_EQ(r.made, 1);
  EXPECT_EQ(r.audio.Load("Clips/Missing"), nullptr);
  EXPECT_EQ(r.audio.Load("Clips/Missing"), nullptr);
  EXPECT_EQ(log.uploads, std::vector<std::string>{"Clips/Bell"});
  // The knock was never loaded; being registered is enough for HasClip.
  EXPECT_TRUE(r.audio.HasClip("Clips/Knock"));
  EXPECT_FALSE(r.audio.HasClip("Clips/Missing"));
}

// Covers a bare folder, other letter case, the last part alone and a trailing space. None may be
// corrected to the registered path, and no recipe may run.
TEST(AudioTest, PathsMatchExactly) {
  RegisteredAudio r{"Clips/Bell"};
  for (const std::string path : {"", "Clips/", "clips/bell", "Bell", "Clips/Bell "}) {
    EXPECT_EQ(r.audio.Load(path), nullptr) << '"' << path << '"';
  }
  EXPECT_EQ(r.made, 0);
}

TEST(AudioTest, RegisteringAfterAMissGivesTheClipAndAfterALoadKeepsTheMadeOne) {
  BackendLog log;
  Audio audio;
  audio.SetBackend(std::make_unique<FakeBackend>(log));
  int made = 0;
  // A miss must not be remembered, or the registration that follows would have no effect on later
  // loads.
  EXPECT_EQ(audio.Load("Clips/Late"), nullptr);
  audio.RegisterClip("Clips/Late", CountingRecipe(made));
  const auto late = audio.Load("Clips/Late");
  ASSERT_NE(late, nullptr);
  int madeAgain = 0;
  // The clip is already loaded under this path, so the second recipe never runs and nothing is
  // uploaded again.
  audio.RegisterClip("Clips/Late", CountingRecipe(madeAgain));
  EXPECT_EQ(audio.Load("Clips/Late").get(), late.get());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(madeAgain, 0);
  EXPECT_EQ(log.uploads, std::vector<std::string>{"Clips/Late"});
}

TEST(AudioTest, RecipeThatMakesNothingLoadsAsNothing) {
  Audio audio;
  audio.RegisterClip("Clips/Empty", [](const std::string&) { return std::shared_ptr<const AudioClip>(); });
  // Here there is no recipe to call at all, whereas the one above runs and returns null. Both must
  // load as null.
  audio.RegisterClip("Clips/NoRecipe", nullptr);
  EXPECT_EQ(audio.Load("Clips/Empty"), nullptr);
  EXPECT_EQ(audio.Load("Clips/NoRecipe"), nullptr);
  audio.PlayOneShot(audio.Load("Clips/Empty"));
  EXPECT_TRUE(audio.Plays().empty());
}

TEST(AudioTest, LateBackendGetsLoadedClipsAndCurrentVolume) {
  BackendLog log;
  RegisteredAudio r{"Clips/Shot"};
  Audio& audio = r.audio;
  const auto clip = audio.Load("Clips/Shot");
  // No device is attached yet, so the volume has to be kept and passed on when one arrives.
  audio.SetVolume(0.0f);
  audio.SetBackend(std::make_unique<FakeBackend>(log));
  EXPECT_EQ(log.uploads, std::vector<std::string>{"Clips/Shot"});
  // Exactly one volume is sent on attaching, and it is the current one rather than the default.
  EXPECT_EQ(log.masterVolumes, std::vector<float>{0.0f});
  audio.PlayOneShot(clip, 1.0f);
  // The clip went over when the backend was attached, so playing it must not upload it again.
  EXPECT_EQ(log.uploads.size(), 1u);
  EXPECT_EQ(log.plays.size(), 1u);
}

TEST(AudioTest, PlaysAreRecordedWithVolumesAndFrameEvenWhenMuted) {
  BackendLog log;
  RegisteredAudio r{"Clips/Coin"};
  Audio& audio = r.audio;
  audio.SetBackend(std::make_unique<FakeBackend>(log));
  const auto money = audio.Load("Clips/Coin");
  // The service is told the frame from outside and stamps it on the plays that follow.
  audio.SetFrame(12);
  audio.PlayOneShot(money, 0.5f);
  audio.SetVolume(0.0f);
  audio.SetFrame(13);
  // The play's own volume and the listener's are recorded side by side and not multiplied, so this
  // one shows 0.55 next to 0.
  audio.PlayOneShot(money, 0.55f);
  audio.PlayOneShot(nullptr, 1.0f);
  audio.PlayOneShot(audio.Load("Clips/Missing"), 1.0f);

  ASSERT_EQ(audio.Plays().size(), 2u);
  EXPECT_EQ(audio.Plays()[0].path, "Clips/Coin");
  EXPECT_FLOAT_EQ(audio.Plays()[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(audio.Plays()[0].listenerVolume, 1.0f);
  EXPECT_EQ(audio.Plays()[0].frame, 12);
  EXPECT_FLOAT_EQ(audio.Plays()[1].volume, 0.55f);
  EXPECT_FLOAT_EQ(audio.Plays()[1].listenerVolume, 0.0f);
  EXPECT_EQ(audio.Plays()[1].frame, 13);
  // The device gets the muted play as well; silence comes from the master volume, not from
  // dropping the call.
  EXPECT_EQ(log.plays.size(), 2u);
  audio.ClearPlays();
  EXPECT_TRUE(audio.Plays().empty());
}

TEST(AudioTest, VolumesAreClampedToUnitRange) {
  BackendLog log;
  RegisteredAudio r{"Clips/Coin"};
  Audio& audio = r.audio;
  audio.SetBackend(std::make_unique<FakeBackend>(log));
  // Attaching already sent a volume. Dropping it means the values read in the loop come from the
  // loop's own calls.
  log.masterVolumes.clear();
  const struct {
    float given;
    float expected;
  } cases[] = {{-1.0f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {std::nanf(""), 0.0f}};
  for (const auto& c : cases) {
    audio.SetVolume(c.given);
    EXPECT_FLOAT_EQ(audio.Volume(), c.expected) << c.given;
    EXPECT_FLOAT_EQ(log.masterVolumes.back(), c.expected) << c.given;
    audio.PlayOneShot(audio.Load("Clips/Coin"), c.given);
    // The master volume is the same value by now but must not be applied to the play: 0.25 has to
    // arrive as 0.25, not as 0.0625.
    EXPECT_FLOAT_EQ(log.plays.back().second, c.expected) << c.given;
  }
}

TEST(AudioTest, HeadlessServiceOnlyRecords) {
  RegisteredAudio r{"Clips/Fanfare"};
  Audio& audio = r.audio;
  const auto clip = audio.Load("Clips/Fanfare");
  audio.PlayOneShot(clip, 1.0f);
  ASSERT_EQ(audio.Plays().size(), 1u);
  EXPECT_EQ(audio.Plays()[0].path, "Clips/Fanfare");
  EXPECT_EQ(audio.Backend(), nullptr);
  EXPECT_FALSE(clip->samples.Made()) << "nothing is synthesized without a device";
}

// A device that reads every clip it is given, as a real one converts them.
class ReadingBackend : public AudioBackend {
 public:
  // Measuring the peak reads the samples, which is what makes a deferred clip mix at upload.
  void Upload(const AudioClip& clip) override { peaks.push_back(Peak(clip)); }
  void PlayOneShot(const AudioClip&, float) override {}
  void SetMasterVolume(float) override {}
  std::vector<float> peaks;
};

// Whichever comes first, the device or the load, the clip must be mixed by the time the device has
// it, and handed over once.
TEST(AudioTest, ClipsAreSynthesizedWhenADeviceTakesThem) {
  for (bool backendFirst : {true, false}) {
    SCOPED_TRACE(backendFirst ? "device attached before the load" : "device attached after the load");
    RegisteredAudio r{"Clips/Bell"};
    auto backend = std::make_unique<ReadingBackend>();
    // Taken before the pointer is moved into the service, which owns the device from then on; the
    // reference stays good while the service keeps it.
    ReadingBackend& device = *backend;
    if (backendFirst) r.audio.SetBackend(std::move(backend));
    const auto clip = r.audio.Load("Clips/Bell");
    if (!backendFirst) {
      EXPECT_FALSE(clip->samples.Made());
      r.audio.SetBackend(std::move(backend));
    }
    EXPECT_TRUE(clip->samples.Made());
    ASSERT_EQ(device.peaks.size(), 1u);
    // 0.5 is the peak that CountingRecipe asks for, so the device has read the finished mix.
    EXPECT_NEAR(device.peaks[0], 0.5f, 1e-6f);
  }
}

}  // namespace
}  // namespace engine
