#pragma once
// Compact JSON for DAW requests, written from a described record into the caller's arena:
// members in declared order, absent optionals left out (never null), DAW enumerations as their
// service names, strings escaped so that no text can change the request's structure.
// Bytes from 0x80 up are copied unchanged: the client checks UTF-8 before anything is sent.
#include <cstddef>
#include <string_view>

#include "action/descriptor.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::ptsl {

// A growable byte buffer over an arena. Growing copies into a larger block; the old block
// stays in the arena until the arena goes.
class RequestBuffer {
 public:
  explicit RequestBuffer(base::Arena& arena) noexcept : arena_(arena) {}
  bool put(std::string_view bytes) noexcept;
  bool put(char c) noexcept { return put(std::string_view(&c, 1)); }
  bool put_string(std::string_view text) noexcept;  // quoted and escaped
  std::string_view text() const noexcept { return {data_, len_}; }

 private:
  base::Arena& arena_;
  char* data_ = nullptr;
  std::size_t len_ = 0;
  std::size_t cap_ = 0;
};

// The request text of a value of `type` (a record); WriteFailed when the arena runs out or
// the value holds something a request cannot say (an enum number outside its family).
Result<std::string_view> write_request(base::Arena& arena, const action::TypeDesc& type, const void* value) noexcept;

template <class R>
Result<std::string_view> write_request(base::Arena& arena, const action::TypeDesc& type, const R& value) noexcept {
  return write_request(arena, type, static_cast<const void*>(&value));
}

}  // namespace keywren::ptsl
