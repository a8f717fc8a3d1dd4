/*
 * Keeps the mute switch, the current music and the backend in one shared state, so that a backend
 * installed late can be brought up to date.
 */
#include "platform/audio/audio.h"

#include <algorithm>

namespace platform {

Audio::Shared& Audio::State() {
  static Shared state;
  return state;
}

void Audio::Play(std::string_view name, float pitch, float volume) {
  Shared& s = State();
  if (s.muted) return;
  if (s.capture) s.capture->push_back({std::string(name), pitch, volume});
  if (s.backend) s.backend->PlaySound(name, pitch, volume);
}

void Audio::PlayMusic(std::string_view name) {
  Shared& s = State();
  if (s.music == name) return;
  // Stored even while muted or without a backend, since Use starts the track from this name.
  s.music = name;
  if (s.backend) s.backend->PlayMusic(name);
}

void Audio::StopMusic() {
  // The empty name equals the stored one once music has stopped, so a second stop returns early.
  PlayMusic({});
}

void Audio::SetMuted(bool muted) {
  Shared& s = State();
  if (s.muted == muted) return;
  s.muted = muted;
  if (s.backend) s.backend->SetMuted(muted);
}

AudioBackend* Audio::Use(AudioBackend* backend) {
  Shared& s = State();
  AudioBackend* previous = s.backend;
  s.backend = backend;
  if (backend) {
    // Muting comes first, so a muted game's track never starts audibly.
    backend->SetMuted(s.muted);
    backend->PlayMusic(s.music);
  }
  return previous;
}

AudioCapture::AudioCapture() : previous_(Audio::State().capture) {
  Audio::State().capture = &sounds_;
}

AudioCapture::~AudioCapture() {
  // Captures must end in reverse order of creation, or this restores a pointer to a destroyed
  // list.
  Audio::State().capture = previous_;
}

int AudioCapture::Count(std::string_view name) const {
  return static_cast<int>(std::count_if(sounds_.begin(), sounds_.end(),
                                        [name](const SoundPlayed& s) { return s.name == name; }));
}

}  // namespace platform
