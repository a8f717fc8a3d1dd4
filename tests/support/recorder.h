#pragma once
// A component that writes each lifecycle callback it receives into a shared journal, so tests
// can assert on the order of calls across objects.

#include <string>
#include <vector>

#include "platform/scene.h"

namespace testing_support {

struct Journal {
  std::vector<std::string> entries;
  void Add(std::string e) { entries.push_back(std::move(e)); }
  // Entries that start with `prefix`, in order.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& e : entries) {
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
  }
  size_t Count(const std::string& e) const {
    size_t n = 0;
    for (auto& x : entries) n += (x == e);
    return n;
  }
  void Clear() { entries.clear(); }
};

class Recorder : public platform::Component {
  SINKHOLE_COMPONENT(Recorder)
 public:
  Recorder() = default;
  Recorder(Journal* journal, std::string label) : journal(journal), label(std::move(label)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }

  Journal* journal = nullptr;
  std::string label;

 private:
  void Note(const char* what) {
    if (journal) journal->Add(label + "." + what);
  }
};

// Recorders with execution orders other than 0, for the enable-order rule.
class EarlyRecorder : public Recorder {
  SINKHOLE_COMPONENT(EarlyRecorder)
 public:
  static constexpr int kExecutionOrder = -100;
  using Recorder::Recorder;
};

class LateRecorder : public Recorder {
  SINKHOLE_COMPONENT(LateRecorder)
 public:
  static constexpr int kExecutionOrder = 100;
  using Recorder::Recorder;
};

}  // namespace testing_support
