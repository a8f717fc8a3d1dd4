#pragma once
// A caller's own test of the colliders a query finds near its shape, asked before the exact test
// so that the colliders it turns down cost none. It is given each collider and the rigid body the
// collider moves with (null for a static collider), runs inside the query, and must neither
// change the scene nor query the world itself. It refers to the callable it was made from, which
// must outlive the query it is passed to (a lambda in the call itself does).

#include <type_traits>

namespace platform {

class Collider;
class Rigidbody;

class ColliderFilter {
 public:
  // Accepts every collider.
  ColliderFilter() = default;
  // Implicit, so that a lambda can be passed where a filter is asked for.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, ColliderFilter> &&
           std::is_invocable_r_v<bool, const F&, const Collider&, const Rigidbody*>)
      ColliderFilter(const F& accepts)
      : callable_(&accepts), call_([](const void* f, const Collider& c, const Rigidbody* body) {
          return static_cast<bool>((*static_cast<const F*>(f))(c, body));
        }) {}

  bool Accepts(const Collider& collider, const Rigidbody* body) const {
    return !call_ || call_(callable_, collider, body);
  }

 private:
  const void* callable_ = nullptr;
  bool (*call_)(const void*, const Collider&, const Rigidbody*) = nullptr;
};

}  // namespace platform
