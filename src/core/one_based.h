// OneBased<T, N>: the system's arrays are indexed 1 to N; this keeps that
// meaning in code (FN[5] is the recipe table) and checks the index.
#pragma once
#include <array>
#include <cassert>
#include <cstddef>

namespace pantrix {

template <typename T, std::size_t N>
class OneBased {
 public:
  T& operator[](std::size_t k) { assert(k >= 1 && k <= N); return items_[k - 1]; }
  const T& operator[](std::size_t k) const { assert(k >= 1 && k <= N); return items_[k - 1]; }
  static constexpr std::size_t size() { return N; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::array<T, N> items_{};
};

}  // namespace pantrix
