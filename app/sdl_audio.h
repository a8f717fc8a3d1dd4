#pragma once
// The sound card behind platform::Audio: SDL_mixer plays the effects on a pool of channels and
// streams the music. Every sound of the content's sounds/ folder is read when the device opens;
// a pitched effect is resampled once per pitch step and kept. Without a device (no sound card,
// a server without one, CI) Open logs one line and the backend stays silent: the game runs the
// same with or without it.

#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace app {

class SdlAudio : public platform::AudioBackend {
 public:
  SdlAudio() = default;
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the default output and loads `soundDir`/*.wav. False (one line logged) when there is
  // no device; a sound that fails to load is one line too, and the others still play.
  bool Open(const std::filesystem::path& soundDir);
  bool isOpen() const { return open_; }
  // Names of the sounds loaded, sorted.
  std::vector<std::string> soundNames() const;

  void PlaySound(std::string_view name, float pitch, float volume) override;
  void PlayMusic(std::string_view name) override;
  void SetMuted(bool muted) override;

  // The pitch step a pitch is played at: quarter tones, so a few dozen copies at most.
  static int PitchStep(float pitch);
  // `frames` frames of interleaved 16-bit samples with `channels` channels, resampled to play
  // `pitch` times faster (linear interpolation).
  static std::vector<int16_t> Resample(const int16_t* samples, size_t frames, int channels,
                                       float pitch);

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
  struct Pitched {
    std::vector<int16_t> samples;  // the chunk points into these
    ChunkPtr chunk;
  };
  struct Sound {
    ChunkPtr chunk;
    std::map<int, Pitched> pitched;
    uint32_t lastStart = 0;  // SDL ticks
    bool started = false;
  };

  Mix_Chunk* ChunkFor(Sound& sound, float pitch);
  void Close();

  std::filesystem::path dir_;
  std::map<std::string, Sound, std::less<>> sounds_;
  std::set<std::string, std::less<>> reportedMissing_;
  Mix_Music* music_ = nullptr;
  std::string musicName_;
  bool open_ = false;
  bool muted_ = false;
  int channels_ = 2;
};

}  // namespace app
