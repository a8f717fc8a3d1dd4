#pragma once
// Writing the picture on screen to a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// RGBA pixels, rows from the top, as a PNG file; false with one line in `error` on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

// Reads the current GL framebuffer's colour (the back buffer) into top-down RGBA rows.
std::vector<uint8_t> ReadFramebuffer(int width, int height);

}  // namespace app
