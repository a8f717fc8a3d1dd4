#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (loaded through libepoxy), and the
// input it takes. Mouse and touch drive the primary pointer in canvas units (the 1080 x 1920
// portrait canvas scaled to the window by its height, origin bottom-left); the right and middle
// mouse buttons are the secondary and middle buttons; keys map by name. Only the first finger
// down counts.
//
// Input is queued as it is pumped and handed to the input state in the frame's input phase, after
// the state has forgotten last frame's edges.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input_state.h"
#include "platform/input/key_code.h"

struct SDL_Window;

namespace app {

// Whether a display can be reached: $DISPLAY or $WAYLAND_DISPLAY is set.
bool DisplayAvailable();

// A window position in pixels (origin top-left) as canvas units (origin bottom-left, scaled as
// UiSystem::FitCanvas lays the screen canvases out).
glm::vec2 WindowToCanvas(glm::vec2 pixel, glm::ivec2 windowSize);

// The game's key for an SDL key code, or nothing for keys the game does not name.
std::optional<platform::Key> KeyFromSdl(int sdlKeycode);

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens a resizable window of `size` pixels with a current GL context; false with one line in
  // `error` when it cannot. `vsync` asks for swaps on the display's refresh.
  bool Open(const std::string& title, glm::ivec2 size, bool vsync, std::string& error);

  // Takes the window system's events: quit and resize at once, input into the queue.
  void PumpEvents();
  // Feeds the queued input into `input` and empties the queue.
  void ApplyInput(platform::InputState& input);

  bool quitRequested() const { return quit_; }
  glm::ivec2 windowSize() const;
  // The GL framebuffer's size (bigger than the window on high-density screens).
  glm::ivec2 drawableSize() const;
  void Swap();

 private:
  struct Event {
    enum class Kind {
      KeyDown,
      KeyUp,
      PointerDown,
      PointerMove,
      PointerUp,
      ButtonDown,
      ButtonUp,
      FocusLost
    };
    Kind kind;
    platform::Key key = platform::Key::A;
    int button = 0;
    glm::vec2 position{0.0f};
  };

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool sdlStarted_ = false;
  bool quit_ = false;
  bool mouseDown_ = false;
  long long finger_ = -1;  // the touch that drives the pointer, or -1
  std::vector<Event> pending_;
};

}  // namespace app
