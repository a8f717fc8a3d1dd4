/*
 * Joins file, path and message into one line, and copies batches of finished lines onto the end,
 * repeats included.
 */
#include "platform/content/content_errors.h"

namespace platform {

void ContentErrors::Add(const std::string& file, const std::string& path,
                        const std::string& message) {
  lines_.push_back(file + ": " + path + ": " + message);
}

void ContentErrors::Append(const std::vector<std::string>& lines) {
  lines_.insert(lines_.end(), lines.begin(), lines.end());
}

}  // namespace platform
