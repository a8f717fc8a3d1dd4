/*
 * Opens the SDL window with its GL context and turns SDL events into game input. PumpEvents
 * translates input events into keys and canvas positions and appends them to pending_; ApplyInput
 * later plays that list into the input state in order and clears it. mouseDown_ and finger_ carry
 * over between pumps and decide whether the mouse or a finger holds the pointer.
 */
#include "app/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/ui/ui_system.h"

namespace app {

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as unset.
  return (x && *x) || (w && *w);
}

glm::vec2 WindowToCanvas(glm::vec2 pixel, glm::ivec2 windowSize) {
  // A side of zero becomes 1, which keeps the division below defined.
  glm::vec2 pixels(windowSize.x > 0 ? windowSize.x : 1, windowSize.y > 0 ? windowSize.y : 1);
  // The same scale the UI lays its screen canvases out with, so a tap lands where it is drawn.
  glm::vec2 canvas = platform::UiSystem::FitCanvas(
      {platform::UiSystem::kReferenceWidth, platform::UiSystem::kReferenceHeight}, pixels);
  // One factor serves both axes. If the canvas is 1920 units high in a window of 960 pixels, it is
  // 2, and pixel (100, 60) becomes (200, 1800).
  float unitsPerPixel = canvas.y / pixels.y;
  return {pixel.x * unitsPerPixel, (pixels.y - pixel.y) * unitsPerPixel};
}

std::optional<platform::Key> KeyFromSdl(int k) {
  using platform::Key;
  // SDL's letter and digit codes are consecutive, and Key must keep its own in the same order:
  // SDLK_c lands two after Key::A.
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    default:
      return std::nullopt;
  }
}

// Each handle is tested because Open can fail halfway; the context goes before the window it was
// made for.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // SDL_Quit also closes the session bus connection SDL opened, which the video part leaves.
  if (sdlStarted_) SDL_Quit();
}

bool Window::Open(const std::string& title, glm::ivec2 size, bool vsync, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("sinkhole: cannot start the window system: ") + SDL_GetError();
    return false;
  }
  // Noted before anything else can fail, so the destructor shuts SDL down after a later error too.
  sdlStarted_ = true;
  // These attributes apply to windows created afterwards, so they have to precede
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                       size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("sinkhole: cannot open the window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("sinkhole: no OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // epoxy gives the version as major * 10 + minor, so 3.3 is 33. The query needs the context made
  // current above.
  if (epoxy_gl_version() < 33) {
    error = "sinkhole: OpenGL 3.3 is needed; the driver offers " +
            std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  // An interval of -1 asks for adaptive vsync, where a late frame swaps at once; where that is
  // refused, plain vsync is used.
  if (vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

glm::ivec2 Window::windowSize() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

void Window::PumpEvents() {
  using K = Event::Kind;
  SDL_Event e;
  // Kept for the whole pump and read again on a resize, so positions that follow the resize are
  // scaled by the new size.
  glm::ivec2 size = windowSize();
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pending_.push_back({K::FocusLost});
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) size = windowSize();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat is dropped, so a held key queues a single KeyDown.
        if (e.key.repeat) break;
        auto key = KeyFromSdl(e.key.keysym.sym);
        if (key) pending_.push_back({e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, *key});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        glm::vec2 p = WindowToCanvas({float(e.button.x), float(e.button.y)}, size);
        if (e.button.button == SDL_BUTTON_LEFT) {
          // While a finger holds the pointer, the left button is ignored and mouseDown_ stays as
          // it was.
          if (finger_ >= 0) break;
          mouseDown_ = down;
          // Key::A only fills the field here; ApplyInput reads the key for key events alone.
          pending_.push_back({down ? K::PointerDown : K::PointerUp, platform::Key::A, 0, p});
        } else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
          int b = e.button.button == SDL_BUTTON_RIGHT ? platform::kSecondaryButton
                                                      : platform::kMiddleButton;
          pending_.push_back({down ? K::ButtonDown : K::ButtonUp, platform::Key::A, b, p});
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
        pending_.push_back({K::PointerMove, platform::Key::A, 0,
                            WindowToCanvas({float(e.motion.x), float(e.motion.y)}, size)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives touches as fractions of the window: 0.5 in a width of 800 is pixel 400.
        glm::vec2 px(e.tfinger.x * float(size.x), e.tfinger.y * float(size.y));
        glm::vec2 p = WindowToCanvas(px, size);
        long long id = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          if (finger_ >= 0 || mouseDown_) break;  // one finger drives the game
          finger_ = id;
          pending_.push_back({K::PointerDown, platform::Key::A, 0, p});
        } else if (id == finger_) {
          // The finger is given up on release, so the next touch can take the pointer within the
          // same pump.
          if (e.type == SDL_FINGERUP) finger_ = -1;
          pending_.push_back(
              {e.type == SDL_FINGERUP ? K::PointerUp : K::PointerMove, platform::Key::A, 0, p});
        }
        break;
      }
      default:
        break;
    }
  }
}

void Window::ApplyInput(platform::InputState& input) {
  using K = Event::Kind;
  for (const Event& e : pending_) {
    switch (e.kind) {
      case K::KeyDown:
        input.PressKey(e.key);
        break;
      case K::KeyUp:
        input.ReleaseKey(e.key);
        break;
      case K::PointerDown:
        input.PointerDown(e.position);
        break;
      case K::PointerMove:
        input.PointerMove(e.position);
        break;
      case K::PointerUp:
        input.PointerUp(e.position);
        break;
      case K::ButtonDown:
        input.PressButton(e.button);
        break;
      case K::ButtonUp:
        input.ReleaseButton(e.button);
        break;
      case K::FocusLost:
        // Releases made while another window has the focus may not arrive, so everything held is
        // let go. The two pointer marks are cleared as well, or a lost release would keep the
        // other device locked out.
        input.ReleaseAll();
        mouseDown_ = false;
        finger_ = -1;
        break;
    }
  }
  pending_.clear();
}

}  // namespace app
