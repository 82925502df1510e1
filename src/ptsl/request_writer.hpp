#pragma once
// Compact JSON for DAW requests, written from a described record by the shared compact
// writer into the caller's arena: members in declared order, absent optionals left out
// (never null), DAW enumerations as their service names, strings escaped so that no text
// can change the request's structure. Bytes from 0x80 up are copied unchanged: the client
// checks UTF-8 before anything is sent.
#include <string_view>

#include "action/descriptor.hpp"
#include "action/json/writer.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::ptsl {

// The request text of a value of `type` (a record), valid while `arena` lives; WriteFailed
// when the arena runs out or the value holds something a request cannot say (an enum number
// outside its family).
inline Result<std::string_view> write_request(base::Arena& arena, const action::TypeDesc& type,
                                              const void* value) noexcept {
  // Qualified: ptsl has a json namespace of its own (the raw reply scan).
  keywren::json::Writer w(arena, keywren::json::NonUtf8::Copy);
  keywren::json::write_value(w, type, value, keywren::json::ValueForm::Request);
  if (w.error() != Error::None) return fail(Error::WriteFailed);
  return w.text();
}

template <class R>
Result<std::string_view> write_request(base::Arena& arena, const action::TypeDesc& type, const R& value) noexcept {
  return write_request(arena, type, static_cast<const void*>(&value));
}

}  // namespace keywren::ptsl
