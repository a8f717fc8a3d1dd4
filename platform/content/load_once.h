#pragma once
// The one way a content store reads a file: once per path, remembering what came of it. An entry
// is marked as loading while it is being built, so a file that names itself is caught; a missing
// file is not remembered, so asking about it stays cheap and asking about many names cannot grow
// the store.

#include <map>
#include <string>

#include "platform/content/content_errors.h"
#include "platform/content/content_json.h"

namespace platform {

// `build(doc, errors, entry)` fills the entry from the parsed document. Entries live in a
// node-based map, so they stay put while other files load from inside `build`.
// `root` is the content folder, which the file may not leave; `why` gets the reason when the file
// cannot be read.
template <class Entry, class Build>
Entry* LoadOnce(std::map<std::string, Entry>& entries, const std::string& path,
                const std::string& file, const std::string& root, std::string* why, Build&& build) {
  auto [it, added] = entries.try_emplace(path);
  Entry& entry = it->second;
  if (!added) return &entry;
  auto text = content_json::ReadFile(file, why, root);
  if (!text) {
    entries.erase(it);
    return nullptr;
  }
  entry.loading = true;
  ContentErrors errors;
  if (auto doc = content_json::Parse(*text, file, errors)) build(*doc, errors, entry);
  entry.loading = false;
  entry.failed = !errors.empty();
  entry.errors = errors.lines();
  return &entry;
}

}  // namespace platform
