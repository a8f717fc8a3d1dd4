// Sound: the audio facade the game calls and its mute switch, the SDL_mixer backend (on SDL's
// dummy driver, which needs no sound card), the shipped sound files, and the sounds the shipped
// levels play for their events.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/game_session.h"
#include "app/sdl_audio.h"
#include "game_flow/game_manager.h"
#include "game_flow/save_keys.h"
#include "game_flow/sound_names.h"
#include "hole/player.h"
#include "hole/swallow_effect.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/build_order.h"
#include "tests/support/level_session.h"
#include "tests/support/still_insects_content.h"
#include "tests/support/temp_dir.h"
#include "ui/sound_toggle.h"

namespace {

using platform::Audio;
using platform::AudioCapture;
using testing_support::TempDir;
namespace sounds = game::sounds;

constexpr double kFrame = platform::Time::kHeadlessFrameTime;

// The mute switch is the run's, like the sound card: every test starts and ends audible.
struct AudioStateGuard {
  AudioStateGuard() { Audio::SetMuted(false); }
  ~AudioStateGuard() {
    Audio::SetMuted(false);
    Audio::StopMusic();
  }
};

struct FakeBackend : platform::AudioBackend {
  std::vector<std::string> calls;
  void PlaySound(std::string_view name, float, float) override {
    calls.push_back("sound " + std::string(name));
  }
  void PlayMusic(std::string_view name) override { calls.push_back("music " + std::string(name)); }
  void SetMuted(bool muted) override { calls.push_back(muted ? "mute" : "unmute"); }
};

TEST(AudioFacade, MutedEffectsAreDroppedAndTheMusicIsAskedForOnce) {
  AudioStateGuard guard;
  FakeBackend backend;
  AudioCapture capture;
  Audio::PlayMusic("loop");  // before any backend: remembered
  Audio::Use(&backend);
  // A new backend is brought up to date at once.
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"unmute", "music loop"}));
  backend.calls.clear();

  Audio::PlayMusic("loop");  // the track already playing: no restart
  Audio::Play("a", 1.5f, 0.5f);
  Audio::SetMuted(true);
  Audio::Play("b");
  Audio::SetMuted(false);
  Audio::Play("c");
  Audio::StopMusic();
  EXPECT_EQ(backend.calls,
            (std::vector<std::string>{"sound a", "mute", "unmute", "sound c", "music "}));
  ASSERT_EQ(capture.sounds().size(), 2u);
  EXPECT_EQ(capture.sounds()[0].name, "a");
  EXPECT_FLOAT_EQ(capture.sounds()[0].pitch, 1.5f);
  EXPECT_FLOAT_EQ(capture.sounds()[0].volume, 0.5f);
  EXPECT_EQ(capture.Count("b"), 0);
  EXPECT_EQ(Audio::Use(nullptr), &backend);
}

TEST(SdlAudioResample, PitchStepsAndLengths) {
  struct Case {
    float pitch;
    int step;
  };
  for (Case c : {Case{1.0f, 0}, Case{2.0f, 24}, Case{0.5f, -24}, Case{1.03f, 1}, Case{0.0f, 0},
                 Case{-1.0f, 0}, Case{100.0f, 48}}) {
    EXPECT_EQ(app::SdlAudio::PitchStep(c.pitch), c.step) << c.pitch;
  }
  // Stereo frames 0, 100, 200, 300 (right channel negated).
  const std::vector<int16_t> ramp = {0, 0, 100, -100, 200, -200, 300, -300};
  EXPECT_EQ(app::SdlAudio::Resample(ramp.data(), 4, 2, 2.0f),
            (std::vector<int16_t>{0, 0, 200, -200}));
  EXPECT_EQ(
      app::SdlAudio::Resample(ramp.data(), 4, 2, 0.5f),
      (std::vector<int16_t>{0, 0, 50, -50, 100, -100, 150, -150, 200, -200, 250, -250, 300, -300}));
  EXPECT_TRUE(app::SdlAudio::Resample(ramp.data(), 0, 2, 1.0f).empty());
}

// SDL's dummy driver takes the mixer's whole path, output and all, without a sound card.
TEST(SdlAudioDevice, EveryShippedSoundLoadsAndPlaysAtAnyPitch) {
  AudioStateGuard guard;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  app::SdlAudio audio;
  ASSERT_TRUE(audio.Open(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "content/sounds"));
  platform::LogCapture log;
  std::vector<std::string> effects;
  for (std::string_view name : sounds::kAll) {
    if (name == sounds::kMusic) continue;
    effects.emplace_back(name);
    audio.PlaySound(name, 0.7f, 1.0f);
    audio.PlaySound(name, 1.4f, 0.5f);
  }
  std::sort(effects.begin(), effects.end());
  EXPECT_EQ(audio.soundNames(), effects);
  audio.PlayMusic(sounds::kMusic);
  audio.SetMuted(true);
  audio.SetMuted(false);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();

  // A sound the content lacks is one line, once, and the rest plays on.
  audio.PlaySound("no_such_sound", 1.0f, 1.0f);
  audio.PlaySound("no_such_sound", 1.0f, 1.0f);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("no_such_sound.wav"), std::string::npos) << log.lines()[0];
  unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlAudioDevice, NoDeviceIsOneLineAndSilence) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  platform::LogCapture log;
  app::SdlAudio audio;
  EXPECT_FALSE(audio.Open(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "content/sounds"));
  EXPECT_FALSE(audio.isOpen());
  audio.PlaySound(sounds::kSwallow, 1.0f, 1.0f);
  audio.PlayMusic(sounds::kMusic);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].rfind("sinkhole: no audio device (", 0), 0u) << log.lines()[0];
  unsetenv("SDL_AUDIODRIVER");
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The WAVs are committed so a checkout plays without Python; they must be what the script makes.
TEST(ShippedSounds, AreWhatTheScriptWrites) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  TempDir dir;
  const std::filesystem::path source = SINKHOLE_SOURCE_DIR;
  const std::string cmd =
      "python3 " + (source / "scripts/make-sounds.py").string() + " " + dir.path;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    made.push_back(entry.path().filename().string());
    EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(source / "content/sounds" / made.back()))
        << made.back() << " differs from the script's; run scripts/make-sounds.py";
  }
  std::vector<std::string> named;
  for (std::string_view name : sounds::kAll) named.push_back(std::string(name) + ".wav");
  std::sort(made.begin(), made.end());
  std::sort(named.begin(), named.end());
  EXPECT_EQ(made, named);
}

// --- On the shipped levels -----------------------------------------------------------------

platform::Scene& Active() {
  return *platform::SceneManager::Instance().activeScene();
}

void Frames(app::GameSession& session, int n) {
  for (int i = 0; i < n; ++i) session.Frame(kFrame);
}

std::string WriteScript(const std::string& dir, const std::string& lines) {
  const std::string path = dir + "/input.jsonl";
  std::ofstream(path) << lines;
  return path;
}

TEST(LevelSounds, AnIdleLevelChimesAtHalfTimeTicksItsLastSecondsAndIsLost) {
  AudioStateGuard guard;
  TempDir dir;
  AudioCapture capture;
  // The garden with its insects standing still: a wanderer that walks into the idle hole would be
  // swallowed, and a hole with an insect to fire waits for the player rather than losing.
  auto session = testing_support::StartLevelSession(
      testing_support::BuildIndexOf("garden"), dir.path + "/data",
      testing_support::StillInsectsContent(dir.path),
      WriteScript(dir.path, "{\"t\": 0.2, \"tap\": \"StartButton\"}\n"));
  ASSERT_TRUE(session);
  Frames(*session, 2);
  EXPECT_EQ(Audio::music(), sounds::kMusic);
  // The garden runs 50 s; the level is lost a few seconds after phase two starts empty.
  Frames(*session, 60 * 62);
  EXPECT_EQ(capture.Count(sounds::kHalfTime), 1);
  EXPECT_EQ(capture.Count(sounds::kTimeUp), 1);
  EXPECT_EQ(capture.Count(sounds::kLose), 1);
  EXPECT_EQ(capture.Count(sounds::kSwallow), 0);
  std::vector<float> ticks;
  for (const auto& s : capture.sounds()) {
    if (s.name == sounds::kTick) ticks.push_back(s.pitch);
  }
  ASSERT_EQ(ticks.size(), 10u);
  // The last three ticks are higher than the seven before them.
  for (size_t i = 0; i < ticks.size(); ++i) {
    if (i < 7) {
      EXPECT_FLOAT_EQ(ticks[i], 1.0f) << i;
    } else {
      EXPECT_GT(ticks[i], 1.0f) << i;
    }
  }
}

// The bot wins the garden on nearly every seed, not on all: the first seed it wins is the one
// heard, so the test stays about the sounds of a win whichever seeds the insects favour.
TEST(LevelSounds, AWonLevelIsHeardFromTheFirstSwallowToTheCoins) {
  AudioStateGuard guard;
  AudioCapture capture;
  std::optional<app::AutoplayLevelReport> won;
  for (unsigned seed = 1; seed <= 4 && !won; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    TempDir dir;
    capture.Clear();
    app::Options options;
    options.headless = true;
    options.scene = testing_support::BuildIndexOf("garden");
    options.dataDir = dir.path + "/data";
    options.seed = seed;
    app::AutoplayBot bot;
    app::SessionExtras extras;
    extras.inputSource = [&bot](platform::InputState& input) { bot.Feed(input); };
    std::string error;
    int code = 0;
    auto session = app::GameSession::Create(options, error, code, std::move(extras));
    ASSERT_TRUE(session) << error;
    for (int i = 0; i < 60 * 90 && bot.reports().empty(); ++i) session->Frame(kFrame);
    ASSERT_FALSE(bot.reports().empty());
    if (bot.reports()[0].outcome == "won") won = bot.reports()[0];
  }
  ASSERT_TRUE(won) << "the bot lost the garden on every seed tried";
  EXPECT_EQ(capture.Count(sounds::kSwallow), won->insectsCollected);
  EXPECT_GE(capture.Count(sounds::kSizeUp), 1);
  EXPECT_EQ(capture.Count(sounds::kShot), won->insectsFired);
  EXPECT_GE(capture.Count(sounds::kEat), 1);
  EXPECT_EQ(capture.Count(sounds::kWin), 1);
  EXPECT_EQ(capture.Count(sounds::kCoins), 1);
  EXPECT_EQ(capture.Count(sounds::kLose), 0);
}

// A swallow: a gulp pitched by the insect's size, and the rim's short pulse with its puff, while
// the gap itself keeps its size.
TEST(LevelSounds, ASwallowGulpsAndPulsesTheRimOnly) {
  AudioStateGuard guard;
  TempDir dir;
  auto session = testing_support::StartLevelSession(testing_support::BuildIndexOf("garden"),
                                                    dir.path + "/data");
  ASSERT_TRUE(session);
  Frames(*session, 2);
  game::Player* hole = Active().FindObjectOfType<game::Player>();
  ASSERT_TRUE(hole);
  game::SwallowEffect* rim = hole->swallowEffect.Get();
  ASSERT_TRUE(rim);
  ASSERT_TRUE(rim->puff.Get());
  game::InsectDisplay* ant = nullptr;
  game::InsectDisplay* ladybug = nullptr;
  for (game::InsectDisplay* bug : Active().FindObjectsOfType<game::InsectDisplay>()) {
    const std::string& kind = bug->insectSo.Get()->itemName;
    if (kind == "Ant" && !ant) ant = bug;
    if (kind == "Ladybug" && !ladybug) ladybug = bug;
  }
  ASSERT_TRUE(ant && ladybug);
  const glm::vec3 rest = rim->transform().localScale();
  const glm::vec3 holeScale = hole->transform().lossyScale();

  AudioCapture capture;
  // Before play nothing is offered for pickup yet; these two are, as at their size level.
  ant->isActive = true;
  hole->PickUp(*ant);
  EXPECT_TRUE(rim->puff.Get()->isPlaying());
  float widest = 0.0f;
  for (int i = 0; i < 9; ++i) {  // 0.15 s
    Frames(*session, 1);
    widest = std::max(widest, rim->transform().localScale().x / rest.x);
    EXPECT_EQ(hole->transform().lossyScale(), holeScale);
  }
  EXPECT_NEAR(widest, 1.08f, 0.01f);
  Frames(*session, 3);
  EXPECT_NEAR(rim->transform().localScale().x, rest.x, 1e-4f);

  // A ladybug goes down lower than an ant.
  ladybug->isActive = true;
  hole->PickUp(*ladybug);
  ASSERT_EQ(capture.Count(sounds::kSwallow), 2);
  EXPECT_GT(capture.sounds()[0].pitch, capture.sounds()[1].pitch * 1.2f);
}

platform::Image* SpeakerIcon() {
  game::SoundToggle* toggle = Active().FindObjectOfType<game::SoundToggle>();
  return toggle ? toggle->icon.Get() : nullptr;
}

TEST(SoundButton, MutesEveryLevelAndIsRemembered) {
  AudioStateGuard guard;
  TempDir dir;
  const std::string data = dir.path + "/data";
  for (const char* level : {"garden", "kitchen", "picnic"}) {
    SCOPED_TRACE(level);
    auto session = testing_support::StartLevelSession(testing_support::BuildIndexOf(level), data);
    ASSERT_TRUE(session);
    Frames(*session, 2);
    ASSERT_TRUE(Active().Find("Sound Button")) << "every level has the button";
    ASSERT_TRUE(SpeakerIcon());
    EXPECT_EQ(SpeakerIcon()->sprite, "icon_sound_on");
  }

  {
    auto session = testing_support::StartLevelSession(
        testing_support::BuildIndexOf("garden"), data, {},
        WriteScript(dir.path, "{\"t\": 0.1, \"tap\": \"Sound Button\"}\n"));
    ASSERT_TRUE(session);
    Frames(*session, 20);
    EXPECT_TRUE(Audio::muted());
    EXPECT_EQ(platform::Prefs::GetInt(game::save_keys::kSoundMuted), 1);
    EXPECT_EQ(SpeakerIcon()->sprite, "icon_sound_off");
    AudioCapture capture;
    game::Player* hole = Active().FindObjectOfType<game::Player>();
    hole->SizeUp(false, true);
    EXPECT_TRUE(capture.sounds().empty());
  }

  // The next run starts muted, and a second tap brings the sound back.
  Audio::SetMuted(false);
  auto session = testing_support::StartLevelSession(
      testing_support::BuildIndexOf("kitchen"), data, {},
      WriteScript(dir.path, "{\"t\": 0.5, \"tap\": \"Sound Button\"}\n"));
  ASSERT_TRUE(session);
  Frames(*session, 2);
  EXPECT_TRUE(Audio::muted());
  EXPECT_EQ(SpeakerIcon()->sprite, "icon_sound_off");
  AudioCapture capture;
  Frames(*session, 40);
  EXPECT_FALSE(Audio::muted());
  EXPECT_EQ(platform::Prefs::GetInt(game::save_keys::kSoundMuted), 0);
  EXPECT_EQ(SpeakerIcon()->sprite, "icon_sound_on");
  EXPECT_EQ(capture.Count(sounds::kTick), 1) << "the button answers with a tick";
}

}  // namespace
