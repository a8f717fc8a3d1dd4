// libFuzzer target: arbitrary bytes as an input script. Parsing never crashes or grows without
// bound, and a script that parses plays out over ten seconds of frames without a non-finite
// pointer position reaching the input state.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/input.h"
#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::InputScriptParse parsed = platform::InputScript::Parse(text, "fuzz.jsonl");
  if (!parsed.script) return 0;
  platform::InputState state;
  for (int frame = 1; frame <= 600; ++frame) {
    state.BeginFrame();
    parsed.script->ApplyFrame(state, frame / 60.0);
    const glm::vec2 p = state.mousePosition();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
  }
  return 0;
}
