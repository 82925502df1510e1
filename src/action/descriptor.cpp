/*
 * Implements the walking helpers the readers and writers use on a value given as a byte address
 * plus its TypeDesc. Integers and enums are widened to int64 on read and narrowed on store, using
 * the descriptor's bits and is_signed. Every load and store goes through memcpy. Equality recurses
 * through the Optional, List, Record and Union descriptors, and one template flag chooses whether
 * floats compare by value or by bits.
 */
#include "action/descriptor.hpp"

#include <bit>
#include <cstring>
#include <limits>

namespace keywren::action {
namespace {

// Going through memcpy makes no alignment or type-aliasing assumption about p.
template <class T>
T load(const void* p) noexcept {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void store(void* p, T v) noexcept {
  std::memcpy(p, &v, sizeof v);
}

// Integers and enums share the storage rule: width and signedness from the descriptor.
std::int64_t load_integer(std::uint8_t bits, bool is_signed, const void* p) noexcept {
  // Each branch converts on its own: a ?: over signed and unsigned would go unsigned.
  switch (bits) {
    // A stored byte 0xFF reads as -1 when signed and as 255 when unsigned.
    case 8:
      if (is_signed) return load<std::int8_t>(p);
      return load<std::uint8_t>(p);
    case 16:
      if (is_signed) return load<std::int16_t>(p);
      return load<std::uint16_t>(p);
    case 32:
      if (is_signed) return load<std::int32_t>(p);
      return load<std::uint32_t>(p);
    // Any width other than 8, 16 or 32 is read as 64 bits.
    default:
      return load<std::int64_t>(p);
  }
}

// Only the low bits are kept, so a signed -1 stored in 8 bits becomes 0xFF and reads back as -1.
// Range is checked by the caller, write_int or write_enum.
void store_integer(std::uint8_t bits, void* p, std::int64_t v) noexcept {
  switch (bits) {
    // clang-format off
    case 8: store(p, static_cast<std::uint8_t>(v)); break;
    case 16: store(p, static_cast<std::uint16_t>(v)); break;
    case 32: store(p, static_cast<std::uint32_t>(v)); break;
    default: store(p, v); break;
      // clang-format on
  }
}

}  // namespace

// This is a linear scan, and with duplicate names the first one wins.
int find_field(const RecordDesc& r, std::string_view name) noexcept {
  for (std::size_t i = 0; i < r.fields.size(); ++i)
    if (r.fields[i].name == name) return static_cast<int>(i);
  return -1;
}

int find_variant(const UnionDesc& u, std::string_view name) noexcept {
  for (std::size_t i = 0; i < u.variants.size(); ++i)
    if (u.variants[i].name == name) return static_cast<int>(i);
  return -1;
}

bool read_bool(const TypeDesc&, const void* p) noexcept { return load<bool>(p); }
void write_bool(const TypeDesc&, void* p, bool v) noexcept { store(p, v); }

// For example, a signed 16-bit field gives -32768 and any unsigned field gives 0.
std::int64_t int_min(const TypeDesc& t) noexcept {
  if (!t.is_signed) return 0;
  return t.bits >= 64 ? std::numeric_limits<std::int64_t>::min() : -(std::int64_t{1} << (t.bits - 1));
}

// A signed 8-bit field gives 127 and an unsigned 8-bit field gives 255. Any 64-bit width is capped
// at the int64 maximum.
std::int64_t int_max(const TypeDesc& t) noexcept {
  if (t.bits >= 64) return std::numeric_limits<std::int64_t>::max();
  return t.is_signed ? (std::int64_t{1} << (t.bits - 1)) - 1 : (std::int64_t{1} << t.bits) - 1;
}

std::int64_t read_int(const TypeDesc& t, const void* p) noexcept { return load_integer(t.bits, t.is_signed, p); }

// Out-of-range values store nothing: 300 into an unsigned 8-bit field returns false and leaves the
// bytes as they were.
bool write_int(const TypeDesc& t, void* p, std::int64_t v) noexcept {
  if (v < int_min(t) || v > int_max(t)) return false;
  store_integer(t.bits, p, v);
  return true;
}

float read_float(const TypeDesc&, const void* p) noexcept { return load<float>(p); }
void write_float(const TypeDesc&, void* p, float v) noexcept { store(p, v); }

std::string_view read_text(const TypeDesc& t, const void* p) noexcept {
  if (t.nul_terminated) return static_cast<const ZText*>(p)->view();
  return *static_cast<const std::string_view*>(p);
}

// For a ZText, terminated() turns null data into "", so an empty view never leaves a null C string
// behind.
void write_text(const TypeDesc& t, void* p, std::string_view v) noexcept {
  if (t.nul_terminated)
    *static_cast<ZText*>(p) = ZText::terminated(v);
  else
    *static_cast<std::string_view*>(p) = v;
}

std::int64_t read_enum(const TypeDesc& t, const void* p) noexcept { return load_integer(t.bits, t.is_signed, p); }

// A value is valid when the enum table has a name for it, so non-positional values such as key
// codes work. A null enum_desc refuses everything.
bool write_enum(const TypeDesc& t, void* p, std::int64_t v) noexcept {
  if (!t.enum_desc || enum_name(*t.enum_desc, v).empty()) return false;
  store_integer(t.bits, p, v);
  return true;
}

// The guard keeps n * elem.size at or below half of size_t's range, and elem.size is never zero
// because it comes from sizeof. When n is zero, one byte is requested so that a successful empty
// list still has an address. Each element is then default-constructed in place at a stride of
// elem.size.
Result<void*> alloc_list(const TypeDesc& list_type, base::Arena& arena, std::size_t n) noexcept {
  const TypeDesc& elem = *list_type.inner;
  if (n > std::numeric_limits<std::size_t>::max() / 2 / elem.size) return fail(Error::OutOfMemory);
  void* mem = arena.allocate(n ? n * elem.size : 1, elem.align);
  if (!mem) return fail(Error::OutOfMemory);
  auto* bytes = static_cast<unsigned char*>(mem);
  for (std::size_t i = 0; i < n; ++i) elem.construct(bytes + i * elem.size);
  return mem;
}

namespace {

// Floats by value (-0.0 equals 0.0, a NaN equals nothing), or by their bits.
template <bool kBits>
bool same_values(const TypeDesc& t, const void* a, const void* b) noexcept {
  switch (t.kind) {
    // clang-format off
    case Kind::Bool: return read_bool(t, a) == read_bool(t, b);
    case Kind::Int: return read_int(t, a) == read_int(t, b);
    case Kind::Enum: return read_enum(t, a) == read_enum(t, b);
    // clang-format on
    case Kind::Float:
      // With bits, a NaN equals the same NaN and -0.0 differs from 0.0. By value, the reverse
      // holds for both.
      if constexpr (kBits) {
        return std::bit_cast<std::uint32_t>(read_float(t, a)) == std::bit_cast<std::uint32_t>(read_float(t, b));
      } else {
        return read_float(t, a) == read_float(t, b);
      }
    case Kind::Text:
      return read_text(t, a) == read_text(t, b);
    // Two absent optionals are equal, one absent and one present are unequal, and otherwise the
    // inner values are compared.
    case Kind::Optional: {
      const void* x = t.optional->get(a);
      const void* y = t.optional->get(b);
      if (!x || !y) return x == y;
      return same_values<kBits>(*t.inner, x, y);
    }
    case Kind::List: {
      const ListView x = t.list->get(a);
      const ListView y = t.list->get(b);
      // Lists of different lengths are unequal before any element is read.
      if (x.count != y.count) return false;
      const auto* px = static_cast<const unsigned char*>(x.data);
      const auto* py = static_cast<const unsigned char*>(y.data);
      for (std::size_t i = 0; i < x.count; ++i)
        if (!same_values<kBits>(*t.inner, px + i * t.inner->size, py + i * t.inner->size)) return false;
      return true;
    }
    // Fields are compared in declared order, and the loop stops at the first difference.
    case Kind::Record:
      for (const FieldDesc& f : t.record->fields)
        if (!same_values<kBits>(*f.type, f.at_const(a), f.at_const(b))) return false;
      return true;
    // Different active indices are unequal. Otherwise the payloads are compared with the active
    // variant's type.
    case Kind::Union: {
      const UnionDesc& u = *t.union_desc;
      const std::size_t i = u.active(a);
      if (i != u.active(b)) return false;
      return same_values<kBits>(*u.variants[i].type, u.payload(a), u.payload(b));
    }
  }
  // This is reached only for a kind value outside the Kind enumerators.
  return false;
}

}  // namespace

// By value where the export leaves defaults out: a -0.0 is left out where 0.0 is the default.
bool values_equal(const TypeDesc& t, const void* a, const void* b) noexcept { return same_values<false>(t, a, b); }
bool values_identical(const TypeDesc& t, const void* a, const void* b) noexcept { return same_values<true>(t, a, b); }

// A required field has a null default_value, so it is never reported as default. A float field
// holding -0.0 counts as default when its default is 0.0.
bool is_default(const FieldDesc& f, const void* record) noexcept {
  return f.default_value && values_equal(*f.type, f.at_const(record), f.default_value);
}

}  // namespace keywren::action
