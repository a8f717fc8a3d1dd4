// libFuzzer target: arbitrary bytes as a scene file, a data-asset file and a template file. No
// input may crash, hang or exhaust memory; each must end in error lines or a load.
//
// Built with -DSINKHOLE_FUZZ=ON (clang); `make fuzz` runs it with a seed corpus made by
// fuzz_seeds (one scene per component type, one asset per data-asset type, the shipped content)
// and a dictionary of every field name. References resolve against the shipped content folder,
// and the types are the game's own plus a few that hold every kind of field.
//
// Inputs it finds that once crashed go into tests/fixtures/fuzz/, which content_test replays.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/game_session.h"
#include "platform/content.h"
#include "platform/scene.h"
#include "tests/support/content_test_types.h"

using namespace platform;

namespace {

struct Setup {
  TypeRegistry types;
  Scene templates{"templates", -1, true};
  std::unique_ptr<ContentLibrary> library;
  Setup() {
    content_test_types::AddContentTestTypes(types);
    app::RegisterAllTypes(types);
    library = std::make_unique<ContentLibrary>(SINKHOLE_SOURCE_DIR "/content", types, templates);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: the process-wide object registry may be gone by the time statics die.
  static Setup& setup = *new Setup;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    Scene scene("fuzz", -1, true);
    scene.BeginLoad();
    auto errors = setup.library->LoadSceneText(text, "fuzz.json", scene);
    scene.EndLoad();
    if (errors.empty()) {
      // What loaded must copy cleanly, as templates are copied at run time.
      for (GameObject* root : std::vector<GameObject*>(scene.roots())) scene.Instantiate(*root);
    }
  }
  setup.library->CheckAssetText(text, "fuzz.json");
  setup.library->CheckTemplateText(text, "fuzz.json");
  return 0;
}
