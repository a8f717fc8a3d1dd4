#pragma once
// Sound as the game calls it: effects and a looping music track, each by name ("swallow" plays
// sounds/swallow.wav of the content), and one mute switch over both. The program installs a
// backend that drives the sound card; until one is installed (headless runs, tests, tools) every
// call is kept track of and nothing is heard, so a run without a window never opens an audio
// device and behaves the same with or without one.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a backend does with the calls. Pitch is a playback-rate factor (2 is an octave up), volume
// a gain in 0..1.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void PlaySound(std::string_view name, float pitch, float volume) = 0;
  // Starts `name` looping from its beginning; an empty name stops the music.
  virtual void PlayMusic(std::string_view name) = 0;
  virtual void SetMuted(bool muted) = 0;
};

struct SoundPlayed {
  std::string name;
  float pitch = 1.0f;
  float volume = 1.0f;
};

class Audio {
 public:
  // Plays the effect once. Muted sounds are not played at all, so unmuting never lets a burst of
  // queued effects through.
  static void Play(std::string_view name, float pitch = 1.0f, float volume = 1.0f);

  // Loops `name` as the music. Asking for the track that is already playing changes nothing, so
  // each level scene can ask for it and the music runs on across scene loads.
  static void PlayMusic(std::string_view name);
  static void StopMusic();
  static const std::string& music() { return State().music; }

  static void SetMuted(bool muted);
  static bool muted() { return State().muted; }

  // Routes the calls to `backend` (not owned; it must outlive its use) and brings it up to date
  // with the mute switch and the music; nullptr goes back to silence. Returns the one installed
  // before.
  static AudioBackend* Use(AudioBackend* backend);

 private:
  friend class AudioCapture;
  struct Shared {
    AudioBackend* backend = nullptr;
    std::string music;
    bool muted = false;
    std::vector<SoundPlayed>* capture = nullptr;
  };
  static Shared& State();
};

// Records every effect played while alive (muted ones are not played, so not recorded); for
// tests. Captures nest: the innermost one records.
class AudioCapture {
 public:
  AudioCapture();
  ~AudioCapture();
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;

  const std::vector<SoundPlayed>& sounds() const { return sounds_; }
  // How many times `name` was played.
  int Count(std::string_view name) const;
  void Clear() { sounds_.clear(); }

 private:
  std::vector<SoundPlayed> sounds_;
  std::vector<SoundPlayed>* previous_;
};

}  // namespace platform
