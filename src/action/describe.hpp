#pragma once
// Builds descriptors (descriptor.hpp) from the C++ types themselves, so a descriptor
// cannot disagree with the struct it describes: kinds, widths, sizes, offsets and
// defaults all come from the type; only names and required flags are written down.
// Used by the .cpp files that hold the tables, not by readers or writers.
//
// Tables are written leaves first: an enum's `enum_desc_for` specialisation, a record's
// `record_desc_for` and a union's `union_desc_for` must come before the first type that
// uses them (a missing one compiles to a null pointer; the tests walk every descriptor).
#include <array>
#include <cstddef>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "action/descriptor.hpp"

namespace keywren::action::describe {

template <class T>
inline constexpr bool dependent_false = false;

// Specialise for every described enum / record / union.
template <class E>
inline constexpr const EnumDesc* enum_desc_for = nullptr;
template <class R>
inline constexpr const RecordDesc* record_desc_for = nullptr;
template <class U>
inline constexpr const UnionDesc* union_desc_for = nullptr;

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_span : std::false_type {};
template <class T>
struct is_span<std::span<const T>> : std::true_type {};
template <class T>
struct is_variant : std::false_type {};
template <class... T>
struct is_variant<std::variant<T...>> : std::true_type {};

// The declared defaults of a type: its value-initialised object.
template <class T>
inline constexpr T default_v{};

template <class T>
void construct_fn(void* mem) noexcept {
  ::new (mem) T{};
}

template <class T>
struct OptionalFns {
  using Inner = typename T::value_type;
  static bool has(const void* p) noexcept { return static_cast<const T*>(p)->has_value(); }
  static const void* get(const void* p) noexcept {
    const T& o = *static_cast<const T*>(p);
    return o.has_value() ? &*o : nullptr;
  }
  static void* emplace(void* p) noexcept { return &static_cast<T*>(p)->emplace(); }
  static void reset(void* p) noexcept { static_cast<T*>(p)->reset(); }
  static constexpr OptionalOps ops{&has, &get, &emplace, &reset};
};

template <class T>
struct ListFns {
  using Elem = typename T::element_type;  // const E
  static ListView get(const void* p) noexcept {
    const T& s = *static_cast<const T*>(p);
    return {s.data(), s.size()};
  }
  static void set(void* p, const void* data, std::size_t n) noexcept {
    *static_cast<T*>(p) = T(static_cast<Elem*>(data), n);
  }
  static constexpr ListOps ops{&get, &set};
};

template <class T>
constexpr TypeDesc make_type() noexcept;

template <class T>
inline constexpr TypeDesc type_v = make_type<T>();

// Where a field or list finds the descriptor of its type. Specialised (describe_action.hpp)
// for Action, whose tables live in one translation unit, so other tables can point at it.
template <class T>
inline constexpr const TypeDesc* type_ptr = &type_v<T>;

template <class T>
constexpr TypeDesc make_type() noexcept {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "described values are copied as plain bytes");
  TypeDesc t{};
  t.size = sizeof(T);
  t.align = alignof(T);
  t.construct = &construct_fn<T>;
  if constexpr (std::is_same_v<T, bool>) {
    t.kind = Kind::Bool;
    t.bits = 8;
    t.name = "bool";
  } else if constexpr (std::is_integral_v<T>) {
    t.kind = Kind::Int;
    t.bits = sizeof(T) * 8;
    t.is_signed = std::is_signed_v<T>;
    t.name = "int";
  } else if constexpr (std::is_same_v<T, float>) {
    t.kind = Kind::Float;
    t.bits = 32;
    t.name = "float";
  } else if constexpr (std::is_same_v<T, std::string_view>) {
    t.kind = Kind::Text;
    t.name = "string";
  } else if constexpr (std::is_same_v<T, ZText>) {
    t.kind = Kind::Text;
    t.nul_terminated = true;
    t.name = "string";
  } else if constexpr (std::is_enum_v<T>) {
    t.kind = Kind::Enum;
    t.bits = sizeof(T) * 8;
    t.is_signed = std::is_signed_v<std::underlying_type_t<T>>;
    t.enum_desc = enum_desc_for<T>;
    t.name = "enum";  // the enum's own name is enum_desc->name
  } else if constexpr (is_optional<T>::value) {
    t.kind = Kind::Optional;
    t.inner = type_ptr<typename T::value_type>;
    t.optional = &OptionalFns<T>::ops;
    t.name = "optional";
  } else if constexpr (is_span<T>::value) {
    t.kind = Kind::List;
    t.inner = type_ptr<std::remove_const_t<typename T::element_type>>;
    t.list = &ListFns<T>::ops;
    t.name = "array";
  } else if constexpr (is_variant<T>::value) {
    t.kind = Kind::Union;
    t.union_desc = union_desc_for<T>;
    t.name = union_desc_for<T>->name;
  } else if constexpr (std::is_class_v<T>) {
    t.kind = Kind::Record;
    t.record = record_desc_for<T>;
    t.name = record_desc_for<T>->name;
  } else {
    static_assert(dependent_false<T>, "type kind not described");
  }
  return t;
}

// --- records ---

template <class R, class M, M R::*Member>
struct FieldFns {
  static void* at(void* r) noexcept { return &(static_cast<R*>(r)->*Member); }
  static const void* at_const(const void* r) noexcept { return &(static_cast<const R*>(r)->*Member); }
};

enum class Need : bool { Default = false, Required = true };

template <class R, class M, M R::*Member>
constexpr FieldDesc field(std::string_view name, std::size_t offset, Need need) noexcept {
  const bool required = need == Need::Required;
  return FieldDesc{
      name,
      type_ptr<M>,
      offset,
      required,
      is_optional<M>::value,
      required ? nullptr : static_cast<const void*>(&(default_v<R>.*Member)),
      &FieldFns<R, M, Member>::at,
      &FieldFns<R, M, Member>::at_const,
  };
}

}  // namespace keywren::action::describe

// KEYWREN_FIELD(Record, member, Default|Required): the field's name is the member's name.
#define KEYWREN_FIELD(R, m, need)                                                  \
  ::keywren::action::describe::field<R, decltype(R::m), &R::m>(#m, offsetof(R, m), \
                                                               ::keywren::action::describe::Need::need)

namespace keywren::action::describe {

// --- unions (std::variant; the variant index is the tag) ---

template <class V>
struct UnionFns {
  static constexpr std::size_t N = std::variant_size_v<V>;

  template <std::size_t I>
  static void* emplace_at(void* u) noexcept {
    return &static_cast<V*>(u)->template emplace<I>();
  }
  template <std::size_t... I>
  static constexpr std::array<void* (*)(void*) noexcept, N> emplace_table(std::index_sequence<I...>) {
    return {&emplace_at<I>...};
  }
  static constexpr auto kEmplace = emplace_table(std::make_index_sequence<N>{});

  static std::size_t active(const void* u) noexcept { return static_cast<const V*>(u)->index(); }
  static void* emplace(void* u, std::size_t i) noexcept { return i < N ? kEmplace[i](u) : nullptr; }
  static const void* payload(const void* u) noexcept {
    return std::visit([](const auto& x) -> const void* { return &x; }, *static_cast<const V*>(u));
  }
  static void* payload_mut(void* u) noexcept {
    return std::visit([](auto& x) -> void* { return &x; }, *static_cast<V*>(u));
  }

  template <std::size_t... I>
  static constexpr std::array<VariantDesc, N> variants(const std::array<std::string_view, N>& names,
                                                       std::index_sequence<I...>) {
    return {VariantDesc{names[I], type_ptr<std::variant_alternative_t<I, V>>}...};
  }
};

template <class V>
constexpr std::array<VariantDesc, std::variant_size_v<V>> variants(
    const std::array<std::string_view, std::variant_size_v<V>>& names) {
  return UnionFns<V>::variants(names, std::make_index_sequence<std::variant_size_v<V>>{});
}

template <class V>
constexpr UnionDesc union_desc(std::string_view name, std::span<const VariantDesc> vs) {
  return UnionDesc{
      name, vs, &UnionFns<V>::active, &UnionFns<V>::emplace, &UnionFns<V>::payload, &UnionFns<V>::payload_mut};
}

}  // namespace keywren::action::describe

// Table macros, used inside namespace keywren::action::describe, leaves first. The tables
// get internal linkage; `T` is the C++ type, `dotted` the name users and the schema know.
//   KEYWREN_DESCRIBE_RECORD(T, "dotted.name", KEYWREN_FIELD(T, a, Default), ...)
//   KEYWREN_DESCRIBE_EMPTY_RECORD(T, "dotted.name")
//   KEYWREN_DESCRIBE_UNION(V, "dotted.name", "variant0", "variant1", ...)   (std::variant)
// A file that uses KEYWREN_FIELD on records holding std::optional or std::variant members
// adds `#pragma GCC diagnostic ignored "-Winvalid-offsetof"` (the records are trivially
// copyable and have no virtual bases, so offsetof is well defined on this compiler).
#define KEYWREN_DESCRIBE_RECORD(T, dotted, ...)                               \
  namespace {                                                                 \
  constexpr ::keywren::action::FieldDesc k##T##Fields[] = {__VA_ARGS__};      \
  constexpr ::keywren::action::RecordDesc k##T##Record{dotted, k##T##Fields}; \
  }                                                                           \
  template <>                                                                 \
  inline constexpr const ::keywren::action::RecordDesc* record_desc_for<T> = &k##T##Record;

#define KEYWREN_DESCRIBE_EMPTY_RECORD(T, dotted)                    \
  namespace {                                                       \
  constexpr ::keywren::action::RecordDesc k##T##Record{dotted, {}}; \
  }                                                                 \
  template <>                                                       \
  inline constexpr const ::keywren::action::RecordDesc* record_desc_for<T> = &k##T##Record;

#define KEYWREN_DESCRIBE_UNION(T, dotted, ...)                                             \
  namespace {                                                                              \
  constexpr auto k##T##Variants = ::keywren::action::describe::variants<T>({__VA_ARGS__}); \
  constexpr ::keywren::action::UnionDesc k##T##Union =                                     \
      ::keywren::action::describe::union_desc<T>(dotted, k##T##Variants);                  \
  }                                                                                        \
  template <>                                                                              \
  inline constexpr const ::keywren::action::UnionDesc* union_desc_for<T> = &k##T##Union;

namespace keywren::action {
template <class T>
const TypeDesc& type_of() noexcept {
  return *describe::type_ptr<T>;
}
}  // namespace keywren::action
