// Handles to scene objects and components that read as null once their object is removed.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

// Shared by an object and every handle to it; `alive` turns false when the removal takes effect.
struct Life {
  bool alive = true;
};
using LifeToken = std::shared_ptr<Life>;

// Aborts with a message naming the type; used when a null handle is dereferenced.
[[noreturn]] void NullHandleDereferenced(const char* typeName);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* ptr, LifeToken life) : ptr_(ptr), life_(ptr ? std::move(life) : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.get()), life_(other.get() ? other.life() : nullptr) {}

  // The object, or nullptr once it has been removed (valid until the end of the current call).
  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) NullHandleDereferenced(typeid(T).name());
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  const LifeToken& life() const { return life_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  LifeToken life_;
};

}  // namespace engine
