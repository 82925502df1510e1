// The C interface: checks that need no lock, then one command through send_raw.
#include "ptsl/ptsl.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/stderr_lines.hpp"
#include "base/utf8.hpp"
#include "ptsl_client/command_id.hpp"
#include "ptsl_client/send_raw.hpp"

namespace {

// What a reply of length 0 points at; never read, never released.
std::uint8_t g_empty_reply;

std::uint8_t* refuse(std::size_t* out_len, std::uint32_t* out_flag) noexcept {
  *out_len = 0;
  *out_flag = 1;
  return nullptr;
}

}  // namespace

extern "C" std::uint8_t* ptsl_send(std::int32_t command_id, const std::uint8_t* body, std::size_t body_len,
                                   std::size_t* out_len, std::uint32_t* out_flag) noexcept {
  using namespace keywren;
  if (!ptsl_client::is_command_id(command_id)) {
    base::write_stderr("ptsl_send: unknown command_id " + std::to_string(command_id) + "\n");
    return refuse(out_len, out_flag);
  }
  const std::string_view text =
      body_len == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(body), body_len);
  if (!base::is_utf8(text)) return refuse(out_len, out_flag);

  auto reply = ptsl_client::send_raw(command_id, text);
  if (!reply) {
    base::write_stderr("ptsl_send: transport error: " + reply.error().message + "\n");
    return refuse(out_len, out_flag);
  }
  const std::size_t len = reply->text.size();
  std::uint8_t* buffer = &g_empty_reply;
  if (len != 0) {
    // Released by the same length (a sized delete, which the sanitizer checks).
    buffer = std::allocator<std::uint8_t>().allocate(len);
    std::memcpy(buffer, reply->text.data(), len);
  }
  *out_len = len;
  *out_flag = reply->is_error ? 1 : 0;
  return buffer;
}

extern "C" void ptsl_free(std::uint8_t* ptr, std::size_t len) noexcept {
  if (ptr == nullptr || len == 0) return;
  std::allocator<std::uint8_t>().deallocate(ptr, len);
}
