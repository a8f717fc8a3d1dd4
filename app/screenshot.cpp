/*
 * Copies the back buffer into memory and encodes such pixels as a PNG. Both functions use tightly
 * packed RGBA, width * 4 bytes a row. Read before swapping, as the back buffer's content is
 * undefined afterwards.
 */
#include "app/screenshot.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>

namespace app {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  // The signs are tested first, so the casts to size_t only see positive sizes.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    error = path + ": no picture to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}

std::vector<uint8_t> ReadFramebuffer(int width, int height) {
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run from the bottom.
  const size_t row = size_t(width) * 4;
  // Half the height is enough: of 5 rows, 0 and 4 trade places, then 1 and 3, and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    std::swap_ranges(pixels.begin() + std::ptrdiff_t(size_t(y) * row),
                     pixels.begin() + std::ptrdiff_t(size_t(y + 1) * row),
                     pixels.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row));
  }
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque
  return pixels;
}

}  // namespace app
