/*
 * Makes one entry per scene name; each callback holds the library by reference, the name by copy,
 * and loads only when called.
 */
#include "platform/content/build_list.h"

namespace platform {

BuildList BuildListFromContent(ContentLibrary& library) {
  BuildList out;
  out.errors = library.buildErrors();
  for (const std::string& name : library.sceneNames()) {
    out.entries.push_back({name, [&library, name](Scene& scene) {
                             library.NoteSceneLoadFailure(library.LoadScene(name, scene));
                           }});
  }
  return out;
}

}  // namespace platform
