#pragma once
// Error lines of content files, "file: /json/path: message", in the order found. Every problem
// is listed, not only the first.

#include <string>
#include <vector>

namespace platform {

class ContentErrors {
 public:
  void Add(const std::string& file, const std::string& path, const std::string& message);
  void AddLine(std::string line) { lines_.push_back(std::move(line)); }
  void Append(const std::vector<std::string>& lines);
  const std::vector<std::string>& lines() const { return lines_; }
  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace platform
