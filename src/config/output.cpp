#include <new>

#include "config/export_writer.hpp"

namespace keywren::config {
namespace {

Error append(void* context, std::string_view bytes) noexcept {
  try {
    static_cast<std::string*>(context)->append(bytes);
  } catch (const std::bad_alloc&) {
    return Error::OutOfMemory;
  }
  return Error::None;
}

}  // namespace

Output string_output(std::string& text) noexcept { return Output{&text, &append}; }

}  // namespace keywren::config
