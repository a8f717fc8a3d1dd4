/*
 * Turns JSON object descriptions into live scene objects in two passes. CreateObject walks a
 * description from the top down, making a plain object or a template copy, applying its keys,
 * registering its id and queueing its components. FillComponents then reads the queued fields,
 * when the ids of objects described later are known too, and checks the finished tree. It has to
 * run after the creating calls and while the parsed document is alive, because the queue points
 * into it. A bad part is reported to the shared error list and skipped, so one load can report
 * several mistakes.
 */
#include "platform/content/scene_loader.h"

#include "platform/content/content_library.h"

namespace platform {

using content_json::Child;
using content_json::DescribeValue;
using content_json::Quote;

namespace {

constexpr std::string_view kObjectKeys[] = {"id",         "name",     "tag",      "layer",
                                            "active",     "position", "rotation", "scale",
                                            "components", "children"};
constexpr std::string_view kInstanceKeys[] = {"template", "id",         "name",     "tag",
                                              "layer",    "active",     "position", "rotation",
                                              "scale",    "components", "children", "overrides"};
constexpr std::string_view kOverrideKeys[] = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

template <size_t N>
bool Allowed(std::string_view key, const std::string_view (&allowed)[N]) {
  for (auto a : allowed) {
    if (a == key) return true;
  }
  return false;
}

// Template object -> its copy, by walking both trees in step (a copy keeps the child order).
void MatchCopies(const GameObject& original, GameObject& copy,
                 std::unordered_map<const GameObject*, GameObject*>& out) {
  out[&original] = &copy;
  const auto& a = original.transform().children();
  const auto& b = copy.transform().children();
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    MatchCopies(a[i]->gameObject(), b[i]->gameObject(), out);
  }
}

}  // namespace

// The library, scene, error list and file name are kept by reference and must outlive the loader.
// ctx_ is built before ids_, which is declared after it, so only the address of ids_ may be used
// here.
SceneLoader::SceneLoader(ContentLibrary& library, Scene& scene, ContentErrors& errors,
                         const std::string& file)
    : library_(library),
      scene_(scene),
      errors_(errors),
      file_(file),
      ctx_{library, errors, file, &ids_} {}

GameObject* SceneLoader::CreateObject(const Json& desc, Transform* parent, const std::string& path,
                                      const std::function<void(GameObject&)>& onCreated) {
  return Create(desc, parent, path, 0, onCreated);
}

GameObject* SceneLoader::Create(const Json& desc, Transform* parent, const std::string& path,
                                int depth, const std::function<void(GameObject&)>& onCreated) {
  // The top object has depth 0, so depth 200 is still built and 201 is refused.
  if (depth > kMaxDepth) {
    ctx_.Error(path, "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
    return nullptr;
  }
  if (!desc.is_object()) {
    ctx_.Error(path, "expected an object, got " + DescribeValue(desc));
    return nullptr;
  }
  bool instance = desc.contains("template");
  for (auto& [key, value] : desc.items()) {
    if (!(instance ? Allowed(key, kInstanceKeys) : Allowed(key, kObjectKeys))) {
      ctx_.Error(Child(path, key), "unknown key " + Quote(key) + " of an object");
    }
  }

  GameObject* object = nullptr;
  const ObjectIds* inner = nullptr;
  std::unordered_map<const GameObject*, GameObject*> copies;
  if (instance) {
    std::string tp = Child(path, "template");
    const Json& t = desc["template"];
    const std::string prefix = "template:";
    // rfind with position 0 tests the start only. "template:coin" passes and leaves "coin" once
    // the nine characters of the prefix are cut.
    if (!t.is_string() || t.get_ref<const std::string&>().rfind(prefix, 0) != 0) {
      ctx_.Error(tp, "expected a template reference (\"template:path\"), got " + DescribeValue(t));
      return nullptr;
    }
    GameObject* original = library_.ResolveTemplate(
        t.get_ref<const std::string&>().substr(prefix.size()), ctx_, tp, true, &inner);
    if (!original) return nullptr;
    object = &scene_.Instantiate(*original, parent);
    // The template's ids name its originals, so this map is what leads from an inner id to the
    // object in this instance.
    MatchCopies(*original, *object, copies);
  } else {
    std::string name = "GameObject";
    if (auto id = desc.find("id"); id != desc.end() && id->is_string()) name = *id;
    object = &scene_.CreateGameObject(name, parent);
  }
  // Only parentless objects are listed; FillComponents reaches their descendants by walking down
  // from them.
  if (!parent) created_.push_back(object);
  if (onCreated) onCreated(*object);
  objectPaths_.emplace_back(object, path);

  ApplyObjectKeys(*object, desc, path);
  if (auto id = desc.find("id"); id != desc.end()) {
    std::string ip = Child(path, "id");
    if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
      ctx_.Error(ip, "expected an id (a non-empty string), got " + DescribeValue(*id));
    } else if (id->get_ref<const std::string&>().find('/') != std::string::npos) {
      ctx_.Error(ip,
                 "an id cannot contain \"/\" (it separates an instance's id from the ids "
                 "inside its template)");
    } else {
      const std::string& name = id->get_ref<const std::string&>();
      // Inner ids get the instance's id in front: instance "p1" of a template with an id "gun"
      // registers "p1/gun". If "p1" is already taken, the inner ids are skipped, so the clash is
      // reported once. An instance without an id registers none of them.
      if (RegisterId(name, *object, path) && inner) {
        for (auto& [innerId, original] : inner->objects) {
          auto copy = copies.find(original);
          if (copy != copies.end()) RegisterId(name + "/" + innerId, *copy->second, path);
        }
      }
    }
  }
  if (auto list = desc.find("components"); list != desc.end()) {
    AddComponents(*object, *list, Child(path, "components"), instance);
  }
  if (auto list = desc.find("overrides"); list != desc.end() && inner) {
    ApplyOverrides(*list, Child(path, "overrides"), *inner, copies, depth);
  }
  if (auto list = desc.find("children"); list != desc.end()) {
    AddChildren(*object, *list, Child(path, "children"), depth);
  }
  return object;
}

// Touches only what the description names, so an instance or override keeps the template's values
// for the rest. Keys it does not handle are passed over without an error, because the callers have
// checked them against their own lists.
void SceneLoader::ApplyObjectKeys(GameObject& object, const Json& desc, const std::string& path) {
  for (auto& [key, value] : desc.items()) {
    std::string kp = Child(path, key);
    if (key == "name" || key == "tag") {
      if (!value.is_string()) {
        ctx_.Error(kp, "expected a string, got " + DescribeValue(value));
      } else if (key == "name") {
        object.SetName(value.get<std::string>());
      } else {
        object.SetTag(value.get<std::string>());
      }
    } else if (key == "layer") {
      if (!value.is_string()) {
        ctx_.Error(kp, "expected a layer name, got " + DescribeValue(value));
        continue;
      }
      int layer = library_.ResolveLayer(value.get<std::string>(), ctx_, kp);
      if (layer >= 0) object.SetLayer(layer);
    } else if (key == "active") {
      if (!value.is_boolean()) {
        ctx_.Error(kp, "expected true or false, got " + DescribeValue(value));
      } else {
        object.SetActive(value.get<bool>());
      }
    } else if (key == "position" || key == "scale") {
      Transform& t = object.transform();
      // A single number scales all axes alike: 2 becomes (2, 2, 2).
      if (key == "scale" && value.is_number()) {
        float s = 1;
        codecs::Float()->Parse(value, &s, ctx_, kp);
        t.SetLocalScale(glm::vec3(s));
        continue;
      }
      glm::vec3 v = key == "position" ? t.localPosition() : t.localScale();
      // Parse reports through the error list, so a grown count means the value was bad; the object
      // then keeps its old vector instead of taking one that may be half read.
      size_t before = errors_.size();
      codecs::Vec3()->Parse(value, &v, ctx_, kp);
      if (errors_.size() != before) continue;
      if (key == "position") {
        t.SetLocalPosition(v);
      } else {
        t.SetLocalScale(v);
      }
    } else if (key == "rotation") {
      glm::quat q = object.transform().localRotation();
      size_t before = errors_.size();
      codecs::Rotation()->Parse(value, &q, ctx_, kp);
      if (errors_.size() == before) object.transform().SetLocalRotation(q);
    }
  }
}

bool SceneLoader::RegisterId(const std::string& id, GameObject& object, const std::string& path) {
  // emplace leaves an existing entry alone, so the first object keeps the id and ids_.where still
  // holds its place for the message.
  auto [it, added] = ids_.objects.emplace(id, &object);
  if (!added) {
    ctx_.Error(Child(path, "id"),
               "duplicate id " + Quote(id) + " (also at " + ids_.where[id] + ")");
    return false;
  }
  ids_.where[id] = path;
  return true;
}

void SceneLoader::AddComponents(GameObject& object, const Json& list, const std::string& path,
                                bool overriding) {
  if (!list.is_array()) {
    ctx_.Error(path, "expected a list of components, got " + DescribeValue(list));
    return;
  }
  // Components an instance inherits from its template; each entry of the list overrides the
  // first one of its type not overridden yet, or adds a new one.
  std::vector<Component*> inherited;
  // The list is taken before anything is added, so a component added by one entry cannot be
  // claimed by a later entry of the same type.
  if (overriding) {
    for (auto& c : object.components()) inherited.push_back(c.get());
  }
  const TypeRegistry& types = library_.types();
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    std::string cp = Child(path, i);
    if (!c.is_object()) {
      ctx_.Error(cp, "expected a component ({\"type\": ...}), got " + DescribeValue(c));
      continue;
    }
    auto t = c.find("type");
    if (t == c.end() || !t->is_string()) {
      ctx_.Error(cp, "a component needs a \"type\"");
      continue;
    }
    const std::string& name = t->get_ref<const std::string&>();
    const TypeInfo* type = types.Find(name);
    if (!type) {
      ctx_.Error(Child(cp, "type"), "unknown component type " + Quote(name));
      continue;
    }
    if (type->kind != TypeKind::Component) {
      ctx_.Error(Child(cp, "type"), name + " is a data asset type, not a component");
      continue;
    }
    Component* target = nullptr;
    // With inherited types A, B, A and entries A, A, A, the first two entries take the inherited
    // ones in order and the third adds a new component. Clearing the slot keeps one from being
    // taken twice.
    for (Component*& existing : inherited) {
      if (existing && name == existing->TypeName()) {
        target = existing;
        existing = nullptr;
        break;
      }
    }
    if (!target) target = &object.AddComponent(type->makeComponent(), type->executionOrder);
    // Reading the fields now would miss the ids of objects not yet created, so only a pointer to
    // the JSON is queued. A component can be queued twice, by an instance's own list and by an
    // override of the same object; the entries are then read in that order.
    pending_.push_back({target, type, &c, cp});
    componentPaths_[target] = cp;
  }
}

void SceneLoader::AddChildren(GameObject& object, const Json& list, const std::string& path,
                              int depth) {
  if (!list.is_array()) {
    ctx_.Error(path, "expected a list of objects, got " + DescribeValue(list));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    Create(list[i], &object.transform(), Child(path, i), depth + 1, {});
  }
}

void SceneLoader::ApplyOverrides(const Json& overrides, const std::string& path,
                                 const ObjectIds& inner,
                                 const std::unordered_map<const GameObject*, GameObject*>& copies,
                                 int depth) {
  if (!overrides.is_object()) {
    ctx_.Error(
        path, "expected {\"id inside the template\": {...}, ...}, got " + DescribeValue(overrides));
    return;
  }
  for (auto& [id, desc] : overrides.items()) {
    std::string op = Child(path, id);
    auto original = inner.objects.find(id);
    // Goes from inner id to template object, then from template object to its copy here. A miss in
    // either step ends at copies.end(), so one test covers both.
    auto copy = original == inner.objects.end() ? copies.end() : copies.find(original->second);
    if (copy == copies.end()) {
      ctx_.Error(op, "the template has no object with id " + Quote(id));
      continue;
    }
    if (!desc.is_object()) {
      ctx_.Error(op, "expected an object, got " + DescribeValue(desc));
      continue;
    }
    for (auto& [key, value] : desc.items()) {
      if (!Allowed(key, kOverrideKeys)) {
        ctx_.Error(Child(op, key), "unknown key " + Quote(key) + " of an override");
      }
    }
    GameObject& object = *copy->second;
    // Errors about this object then point at the override. If the id names the template's root,
    // the instance's path was added earlier and is the one FillComponents keeps.
    objectPaths_.emplace_back(&object, op);
    ApplyObjectKeys(object, desc, op);
    if (auto list = desc.find("components"); list != desc.end()) {
      AddComponents(object, *list, Child(op, "components"), true);
    }
    if (auto list = desc.find("children"); list != desc.end()) {
      // Counts the overridden object as one level below the instance, wherever it sits in the
      // template: with the instance at depth 3, these children are created at depth 5.
      AddChildren(object, *list, Child(op, "children"), depth + 1);
    }
  }
}

void SceneLoader::FillComponents() {
  for (const PendingComponent& p : pending_) FillOne(p);
  std::unordered_map<const GameObject*, const std::string*> paths;
  // emplace keeps the first path given for an object. The map points into objectPaths_, which must
  // not grow while the map is in use.
  for (auto& [object, path] : objectPaths_) paths.emplace(object, &path);
  // Every object this file made, with the path of the nearest object the file described.
  std::vector<std::pair<GameObject*, const std::string*>> stack;
  for (GameObject* root : created_) stack.emplace_back(root, paths.at(root));
  while (!stack.empty()) {
    auto [object, path] = stack.back();
    stack.pop_back();
    CheckRequired(*object, *path);
    for (Transform* child : object->transform().children()) {
      auto own = paths.find(&child->gameObject());
      stack.emplace_back(&child->gameObject(), own != paths.end() ? own->second : path);
    }
  }
}

void SceneLoader::FillOne(const PendingComponent& p) {
  for (auto& [key, value] : p.desc->items()) {
    if (key == "type") continue;
    std::string kp = Child(p.path, key);
    // "enabled" is set on the component itself and not looked up among its type's fields, so it is
    // handled first; the remaining keys must match a field that files may set.
    if (key == "enabled") {
      if (!value.is_boolean()) {
        ctx_.Error(kp, "expected true or false, got " + DescribeValue(value));
      } else {
        p.component->SetEnabled(value.get<bool>());
      }
      continue;
    }
    const FieldInfo* f = p.type->Field(key);
    if (!f) {
      ctx_.Error(kp, "unknown field " + Quote(key) + " of " + p.type->name);
    } else if (f->runTime) {
      ctx_.Error(kp, Quote(key) + " is a run-time field of " + p.type->name +
                         " and is not read from files");
    } else {
      ParseField(*f, value, *p.component, ctx_, kp);
    }
  }
}

void SceneLoader::CheckRequired(GameObject& object, const std::string& path) {
  // A collider on an object scaled to nothing along an axis has no volume, which the physics
  // cannot step (UI objects that pop in from a scale of 0 have no collider).
  const glm::vec3 scale = object.transform().localScale();
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
    for (auto& c : object.components()) {
      // The test goes by the end of the type name, so "BoxCollider" counts. One error per object
      // is enough, as its colliders share the scale.
      if (!std::string_view(c->TypeName()).ends_with("Collider")) continue;
      ctx_.Error(Child(path, "scale"),
                 "an object with a " + std::string(c->TypeName()) + " needs a scale that is not 0");
      break;
    }
  }
  // The scale check above still applies when a template's own file is loaded; only the required
  // fields are skipped.
  if (!checkRequired_) return;
  for (auto& c : object.components()) {
    const TypeInfo* type = TypeRegistry::ForObject(*c);
    if (!type) continue;
    for (const FieldInfo& f : type->fields) {
      if (!f.required || !f.codec->IsEmpty(f.In(*c))) continue;
      // A component this file described is reported at its own entry; one that came unmentioned
      // from a template is reported at the path passed in for its object.
      auto own = componentPaths_.find(c.get());
      ctx_.Error(own != componentPaths_.end() ? own->second : path,
                 "required field " + Quote(f.name) + " of " + type->name + " is not set");
    }
  }
}

}  // namespace platform
