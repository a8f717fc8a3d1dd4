#pragma once
// The size of the game's view in pixels: the window's drawable size, set by the window when it
// opens and resizes. Headless runs keep the default portrait 540 x 960, so everything that
// projects onto the screen works the same without a window.

namespace platform {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static float aspect() { return height_ > 0 ? float(width_) / float(height_) : 1.0f; }
  // Sizes below 1 are taken as 1.
  static void SetSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
  }

  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

 private:
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
};

}  // namespace platform
