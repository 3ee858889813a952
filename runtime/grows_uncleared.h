// An allocator whose vectors grow without zeroing the new bytes first, for
// buffers that are written before they are read: bytes never written are
// never touched, so their pages cost nothing.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace orv {

template <typename T>
struct GrowsUncleared : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = GrowsUncleared<U>;
  };
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

}  // namespace orv
