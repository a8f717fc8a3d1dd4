#include "app/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace app {
namespace {

// The music sits under the effects: it is the room the game plays in, not a signal.
constexpr int kEffectsVolume = MIX_MAX_VOLUME * 7 / 8;
constexpr int kMusicVolume = MIX_MAX_VOLUME * 3 / 8;
// Enough for a swallow streak over a tick, a shot and the music's own stream.
constexpr int kChannels = 24;
// A dozen insects swallowed in one frame are heard as one swallow, not as one loud one.
constexpr uint32_t kRetriggerMs = 35;

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA writes half a page of its own lookups to standard error before SDL
// gives up; SDL hands us the reason anyway, and the one line below says it. The handler is set
// in the library SDL itself loads, which stays loaded for the run.
void QuietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&IgnoreAlsaMessage);
  }
}

}  // namespace

SdlAudio::~SdlAudio() {
  Close();
}

bool SdlAudio::Open(const std::filesystem::path& soundDir) {
  Close();
  dir_ = soundDir;
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    platform::Log::Write(std::string("sinkhole: no audio device (") + SDL_GetError() +
                         "); the game plays silent");
    return false;
  }
  // No format changes allowed: SDL converts to the device behind our back, so every chunk is
  // 16-bit stereo and the resampler needs to know one layout only.
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    platform::Log::Write(std::string("sinkhole: no audio device (") + Mix_GetError() +
                         "); the game plays silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  open_ = true;
  channels_ = 2;
  Mix_AllocateChannels(kChannels);
  Mix_VolumeMusic(muted_ ? 0 : kMusicVolume);
  return true;
}

void SdlAudio::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  musicName_.clear();
  sounds_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

std::vector<std::string> SdlAudio::soundNames() const {
  std::vector<std::string> names;
  for (const auto& [name, sound] : sounds_) names.push_back(name);
  return names;
}

int SdlAudio::PitchStep(float pitch) {
  if (!(pitch > 0.0f)) return 0;
  pitch = std::clamp(pitch, 0.25f, 4.0f);
  return static_cast<int>(std::lround(24.0f * std::log2(pitch)));
}

std::vector<int16_t> SdlAudio::Resample(const int16_t* samples, size_t frames, int channels,
                                        float pitch) {
  std::vector<int16_t> out;
  if (frames == 0 || channels <= 0 || !(pitch > 0.0f)) return out;
  const size_t outFrames = static_cast<size_t>(double(frames - 1) / pitch) + 1;
  out.resize(outFrames * size_t(channels));
  for (size_t i = 0; i < outFrames; ++i) {
    const double at = double(i) * pitch;
    const size_t i0 = std::min(static_cast<size_t>(at), frames - 1);
    const size_t i1 = std::min(i0 + 1, frames - 1);
    const double t = at - double(i0);
    for (int c = 0; c < channels; ++c) {
      const double a = samples[i0 * channels + c];
      const double b = samples[i1 * channels + c];
      out[i * channels + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
    }
  }
  return out;
}

Mix_Chunk* SdlAudio::ChunkFor(Sound& sound, float pitch) {
  const int step = PitchStep(pitch);
  if (step == 0) return sound.chunk.get();
  auto it = sound.pitched.find(step);
  if (it != sound.pitched.end()) return it->second.chunk.get();
  Pitched p;
  const auto* samples = reinterpret_cast<const int16_t*>(sound.chunk->abuf);
  const size_t frames = sound.chunk->alen / (sizeof(int16_t) * size_t(channels_));
  p.samples = Resample(samples, frames, channels_, std::exp2(float(step) / 24.0f));
  if (p.samples.empty()) return sound.chunk.get();
  p.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(p.samples.data()),
                                  Uint32(p.samples.size() * sizeof(int16_t))));
  if (!p.chunk) return sound.chunk.get();
  return sound.pitched.emplace(step, std::move(p)).first->second.chunk.get();
}

void SdlAudio::PlaySound(std::string_view name, float pitch, float volume) {
  if (!open_ || muted_) return;
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    // Read on first use: a handful of small files, and a sound never played is never read.
    const std::filesystem::path file = dir_ / (std::string(name) + ".wav");
    ChunkPtr chunk(Mix_LoadWAV(file.string().c_str()));
    if (!chunk) {
      if (reportedMissing_.emplace(name).second) {
        platform::Log::Write("sinkhole: " + file.string() + ": " + Mix_GetError());
      }
      return;
    }
    it = sounds_.emplace(std::string(name), Sound{}).first;
    it->second.chunk = std::move(chunk);
  }
  Sound& sound = it->second;
  const uint32_t now = SDL_GetTicks();
  if (sound.started && now - sound.lastStart < kRetriggerMs) return;
  const int channel = Mix_PlayChannel(-1, ChunkFor(sound, pitch), 0);
  if (channel < 0) return;  // every channel busy: this one is dropped
  sound.started = true;
  sound.lastStart = now;
  Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * kEffectsVolume));
}

void SdlAudio::PlayMusic(std::string_view name) {
  if (!open_) return;
  if (name == musicName_ && music_) return;
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  musicName_ = name;
  if (name.empty()) return;
  const std::filesystem::path file = dir_ / (std::string(name) + ".wav");
  music_ = Mix_LoadMUS(file.string().c_str());
  if (!music_) {
    platform::Log::Write("sinkhole: " + file.string() + ": " + Mix_GetError());
    return;
  }
  Mix_VolumeMusic(muted_ ? 0 : kMusicVolume);
  Mix_PlayMusic(music_, -1);
}

void SdlAudio::SetMuted(bool muted) {
  muted_ = muted;
  if (!open_) return;
  Mix_VolumeMusic(muted ? 0 : kMusicVolume);
  if (muted) Mix_HaltChannel(-1);
}

}  // namespace app
