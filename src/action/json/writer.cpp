/*
 * Produces JSON text from a series of calls. Every value-writing call goes through before_value(),
 * which uses position_ to write the separator the previous call left pending (nothing, a newline
 * with indent, a comma, or a colon); the call then sets position_ for the next one. Output goes
 * through put(), either to a sink callback or into a buffer that grow() enlarges in an arena or on
 * the heap, or cannot enlarge when it is fixed. The first failure is kept in error_, later output
 * is dropped, and finish() reports it. write_value walks a type descriptor to write a whole value;
 * in Request form it refuses what a request cannot hold.
 */
#include "action/json/writer.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "action/json/number_text.hpp"

namespace keywren::json {

Writer::~Writer() {
  // Only a heap buffer is freed; arena memory and a fixed buffer belong to someone else.
  if (!arena_ && !fixed_) std::free(data_);
}

bool Writer::grow(std::size_t need) noexcept {
  // Once the writer has failed, nothing more is written.
  if (error_ != Error::None) return false;
  if (need <= cap_ - len_) return true;
  std::size_t cap = cap_ ? cap_ : 256;
  while (cap - len_ < need) {
    // A fixed buffer cannot grow. The quarter-range limit keeps cap *= 2 from overflowing.
    if (fixed_ || cap > (~std::size_t{0} >> 2)) {
      error_ = Error::OutOfMemory;
      return false;
    }
    // Example: with cap_ 256, len_ 250 and need 10, only 6 bytes are free, so cap becomes 512.
    cap *= 2;
  }
  char* fresh;
  if (arena_) {
    // The arena gives a whole new block and the bytes so far are copied into it; the old block
    // stays in the arena.
    fresh = static_cast<char*>(arena_->allocate(cap, 1));
    if (fresh && len_) std::memcpy(fresh, data_, len_);
  } else {
    fresh = static_cast<char*>(std::realloc(data_, cap));
  }
  if (!fresh) {
    error_ = Error::OutOfMemory;
    return false;
  }
  data_ = fresh;
  cap_ = cap;
  return true;
}

void Writer::put(std::string_view bytes) noexcept {
  if (sink_.write) {
    // With a sink nothing is buffered: bytes go straight out, and any error the sink returns
    // becomes the sticky one.
    if (error_ != Error::None || bytes.empty()) return;
    if (Error e = sink_.write(sink_.context, bytes); e != Error::None) error_ = e;
    return;
  }
  // grow(0) still checks for an earlier error; empty input only skips the copy.
  if (!grow(bytes.size()) || bytes.empty()) return;
  std::memcpy(data_ + len_, bytes.data(), bytes.size());
  len_ += bytes.size();
}

void Writer::put(char c) noexcept {
  if (sink_.write) return put(std::string_view(&c, 1));
  if (!grow(1)) return;
  data_[len_++] = c;
}

// A line feed and 4 spaces per open level: one piece up to 16 levels.
void Writer::newline_indent() noexcept {
  static constexpr std::string_view kLine = "\n                                                                ";
  // Example: depth 20 needs 80 spaces. The first piece is the line feed plus 64 spaces, and the
  // loop adds the remaining 16.
  std::size_t need = 4 * std::size_t{depth_};
  std::size_t n = need < kLine.size() - 1 ? need : kLine.size() - 1;
  put(kLine.substr(0, 1 + n));
  for (need -= n; need > 0; need -= n) {
    n = need < kLine.size() - 1 ? need : kLine.size() - 1;
    put(kLine.substr(1, n));
  }
}

void Writer::before_value() noexcept {
  const bool indented = layout_ == Layout::Indented;
  // position_ holds what the previous call left pending: First after an opening bracket, Next
  // after a complete value, Value after a key. Start means nothing has been written yet.
  switch (position_) {
    case Position::Start:
      return;
    case Position::First:
      if (indented) newline_indent();
      return;
    case Position::Next:
      put(',');
      if (indented) newline_indent();
      return;
    case Position::Value:
      put(indented ? std::string_view(": ") : std::string_view(":"));
      return;
  }
}

Writer& Writer::open(char bracket) noexcept {
  before_value();
  put(bracket);
  ++depth_;
  position_ = Position::First;
  return *this;
}

Writer& Writer::close(char bracket) noexcept {
  // The guard keeps an unmatched close from wrapping depth_ below zero.
  if (depth_) --depth_;
  // An empty container is still in First here, so it stays "{}" or "[]". Otherwise the bracket
  // goes on its own line: "[\n    1\n]".
  if (layout_ == Layout::Indented && position_ == Position::Next) newline_indent();
  put(bracket);
  // Next makes a following sibling start with a comma.
  position_ = Position::Next;
  return *this;
}

Writer& Writer::begin_object() noexcept { return open('{'); }
Writer& Writer::end_object() noexcept { return close('}'); }
Writer& Writer::begin_array() noexcept { return open('['); }
Writer& Writer::end_array() noexcept { return close(']'); }

Writer& Writer::key(std::string_view name) noexcept {
  before_value();
  put_escaped(name);
  // Value makes the next value follow a colon.
  position_ = Position::Value;
  return *this;
}

Writer& Writer::string(std::string_view text) noexcept {
  before_value();
  put_escaped(text);
  position_ = Position::Next;
  return *this;
}

Writer& Writer::scalar(std::string_view text) noexcept {
  before_value();
  // The text is written as it is, without quotes or escaping; raw() depends on this to insert JSON
  // supplied by the caller.
  put(text);
  position_ = Position::Next;
  return *this;
}

template <class Number>
Writer& Writer::number_text(Number v) noexcept {
  if constexpr (std::is_floating_point_v<Number>) {
    if (!std::isfinite(v)) {
      mark_failed(Error::InvalidNumber);  // JSON has no infinities
      return *this;
    }
  }
  char buf[40];
  // to_chars with no format argument gives the shortest text that reads back as the same value.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return scalar(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

Writer& Writer::integer(std::int64_t v) noexcept { return number_text(v); }
Writer& Writer::unsigned_integer(std::uint64_t v) noexcept { return number_text(v); }
Writer& Writer::number(double v) noexcept { return number_text(v); }
Writer& Writer::number_f32(float v) noexcept { return number_text(v); }
Writer& Writer::decimal(double v) noexcept {
  if (!std::isfinite(v)) {
    mark_failed(Error::InvalidNumber);
    return *this;
  }
  char buf[kNumberBufferSize];
  // Non-finite values are refused before formatting, as in number_text.
  return scalar(positional_text(v, buf));
}
Writer& Writer::boolean(bool v) noexcept { return scalar(v ? "true" : "false"); }
Writer& Writer::null() noexcept { return scalar("null"); }
Writer& Writer::raw(std::string_view json) noexcept { return scalar(json); }

Result<std::string_view> Writer::finish(base::Arena& arena) const noexcept {
  if (error_ != Error::None) return fail(error_);
  // Containers left open, or a key still waiting for its value, mean the text is incomplete.
  if (depth_ != 0 || position_ == Position::Value) return fail(Error::Unexpected);
  return arena.dup(text());
}

void Writer::put_escaped(std::string_view text) noexcept {
  // The callback returns false once the writer has failed, so write_quoted can stop early.
  write_quoted(text, non_utf8_, [this](std::string_view bytes) {
    put(bytes);
    return error_ == Error::None;
  });
}

}  // namespace keywren::json

#include "action/descriptor.hpp"
#include "base/utf8.hpp"

namespace keywren::json {

void write_value(Writer& w, const action::TypeDesc& t, const void* value, ValueForm form) noexcept {
  using action::Kind;
  // In Request form, floats, unions, enum values without a name and absent optionals are refused
  // with WriteFailed.
  const bool request = form == ValueForm::Request;
  switch (t.kind) {
    // clang-format off
    case Kind::Bool: w.boolean(action::read_bool(t, value)); return;
    case Kind::Int: w.integer(action::read_int(t, value)); return;
    // clang-format on
    case Kind::Float: {
      if (request) return w.mark_failed(Error::WriteFailed);  // no request holds one
      const float f = action::read_float(t, value);
      // JSON numbers hold no infinity or NaN; the float rule reads these strings back.
      if (std::isnan(f))
        w.string(std::signbit(f) ? "-nan" : "nan");
      else if (std::isinf(f))
        w.string(f > 0 ? "inf" : "-inf");
      else
        w.decimal(static_cast<double>(f));
      return;
    }
    case Kind::Text: {
      // Texts need not be UTF-8; one that is not keeps its bytes as an array of numbers.
      // A request's texts are strings whatever their bytes.
      const std::string_view text = action::read_text(t, value);
      // Example: a text holding the single byte 0xFF is written as [255].
      if (request || base::is_utf8(text)) {
        w.string(text);
      } else {
        w.begin_array();
        for (unsigned char c : text) w.integer(c);
        w.end_array();
      }
      return;
    }
    case Kind::Enum: {
      const std::int64_t v = action::read_enum(t, value);
      // With no enum descriptor, or a value that has no name, the name is empty and one of the
      // branches below applies.
      const std::string_view name = t.enum_desc ? action::enum_name(*t.enum_desc, v) : std::string_view{};
      if (!name.empty())
        w.string(name);
      else if (request)
        w.mark_failed(Error::WriteFailed);  // outside the request's family
      else
        w.integer(v);  // not a declared value: keep the number
      return;
    }
    case Kind::Optional: {
      const void* inner = t.optional->get(value);
      if (inner)
        write_value(w, *t.inner, inner, form);
      else if (request)
        w.mark_failed(Error::WriteFailed);
      else
        w.null();
      return;
    }
    case Kind::List: {
      const action::ListView list = action::get_list(t, value);
      const auto* bytes = static_cast<const unsigned char*>(list.data);
      w.begin_array();
      // Elements lie t.inner->size bytes apart in the list's storage.
      for (std::size_t i = 0; i < list.count; ++i) write_value(w, *t.inner, bytes + i * t.inner->size, form);
      w.end_array();
      return;
    }
    case Kind::Record:
      w.begin_object();
      for (const action::FieldDesc& f : t.record->fields) {
        const void* field = f.at_const(value);
        // A nullable field's presence is tested through its type's optional descriptor.
        if (f.nullable && !f.type->optional->has(field)) {
          // Absent. A request never says null; elsewhere leaving the field out reads back
          // absent only where absence is its default, so a required field or one whose
          // default is a value is written null.
          if (request || action::is_default(f, value)) continue;
          w.key(f.name).null();
          continue;
        }
        w.key(f.name);
        write_value(w, *f.type, field, form);
      }
      w.end_object();
      return;
    case Kind::Union: {
      if (request) return w.mark_failed(Error::WriteFailed);  // no request holds one
      const action::UnionDesc& u = *t.union_desc;
      const std::size_t i = u.active(value);
      // A union becomes an object with one member, named after the active variant, whose value is
      // the payload.
      w.begin_object().key(u.variants[i].name);
      write_value(w, *u.variants[i].type, u.payload(value), form);
      w.end_object();
      return;
    }
  }
}

}  // namespace keywren::json
