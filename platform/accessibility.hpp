#pragma once
// Stands for the Accessibility API (AXUIElement): application and system-wide elements,
// attributes (one or several per request), actions, settable attributes, messaging time-outs
// and the element at a screen position.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/geometry.hpp"

namespace keywren::platform::ax {

// The Accessibility error codes, with the values the desktop reports (printed by diagnostics).
enum class AxError : std::int32_t {
  Success = 0,
  Failure = -25200,
  IllegalArgument = -25201,
  InvalidUIElement = -25202,
  CannotComplete = -25204,
  AttributeUnsupported = -25205,
  ActionUnsupported = -25206,
  ApiDisabled = -25211,
  NoValue = -25212,
};

struct Node;  // the backend's: one element, shared by every reference to it

// A reference to an element of another application (or of the desktop). Every call below that
// hands out an element makes a new reference, with a messaging time-out of its own; copying an
// Element retains that same reference (the copies share its time-out), and the last copy
// releases it. Two references to the same element compare equal. A null Element is "no element".
class Element {
 public:
  struct Reference;  // the backend's

  Element() noexcept = default;
  Element(std::nullptr_t) noexcept {}
  explicit Element(std::shared_ptr<Reference> reference) noexcept : ref_(std::move(reference)) {}

  explicit operator bool() const noexcept { return ref_ != nullptr; }
  void reset() noexcept { ref_.reset(); }
  Reference* reference() const noexcept { return ref_.get(); }

  // The same element, whichever references (like CFEqual on two element references).
  friend bool operator==(const Element& a, const Element& b) noexcept;
  friend bool operator==(const Element& a, std::nullptr_t) noexcept { return !a; }

 private:
  std::shared_ptr<Reference> ref_;
};

// An attribute value: nothing, text, boolean, number, point, size, one element or an array of elements.
using Value = std::variant<std::monostate, std::string, bool, double, Point, Size, Element, std::vector<Element>>;

template <class T>
using AxResult = std::expected<T, AxError>;

// Threads: any thread may call these, and several at once; each call blocks its thread until the
// application answers or the reference's time-out passes. References may be shared between
// threads.

// The application element of a process, a new reference at every call with the default
// time-out; null when no process has that id.
Element application_element(std::int32_t pid);

// The system-wide element (used for the element at a position).
Element system_wide_element();

// The process that owns the element; -1 for the system-wide element or a null element.
std::int32_t pid_of(const Element& element);

// One attribute. An attribute that the element lacks or that holds no value is NoValue;
// an element that went away is InvalidUIElement; a hung application is CannotComplete.
AxResult<Value> copy_attribute(const Element& element, std::string_view name);

// Several attributes in one request. The request fails as a whole (InvalidUIElement,
// CannotComplete, ...) or gives one entry per name, each a value or that attribute's error.
AxResult<std::vector<AxResult<Value>>> copy_attributes(const Element& element, std::span<const std::string_view> names);

// The names of the actions the element offers.
AxResult<std::vector<std::string>> copy_action_names(const Element& element);

// Performs an action ("AXPress", "AXShowMenu", "AXCancel", "AXRaise", ...).
AxError perform_action(const Element& element, std::string_view action);

// Sets an attribute ("AXMainWindow", "AXFocusedWindow", "AXValue", ...).
AxError set_attribute(const Element& element, std::string_view name, const Value& value);

// Bounds every later call made through this reference (and its copies), and nothing else:
// other references, even to the same element, keep their own. An element handed out by an
// attribute of this reference (children, windows, the menu bar, ...) starts with this
// reference's time-out. On the system-wide element it sets the default of every reference
// that has none. Seconds; 0 restores the default.
AxError set_messaging_timeout(const Element& element, float seconds);

// The element at a screen position, asked of the system-wide element.
AxResult<Element> copy_element_at_position(const Element& system_wide, Point where);

// Convenience readers over copy_attribute: the value when it has the wanted type, else nothing.
std::optional<std::string> copy_string(const Element& element, std::string_view name);
std::optional<bool> copy_bool(const Element& element, std::string_view name);
std::optional<double> copy_number(const Element& element, std::string_view name);
std::optional<Point> copy_point(const Element& element, std::string_view name);
std::optional<Size> copy_size(const Element& element, std::string_view name);
Element copy_element(const Element& element, std::string_view name);
std::optional<std::vector<Element>> copy_elements(const Element& element, std::string_view name);

}  // namespace keywren::platform::ax
