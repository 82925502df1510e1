// Reply bytes from the DAW: the message decoding with our own rules and the
// reply mapping, and the same bytes as a registration reply for the session-id reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.hpp"
#include "ptsl_client/registration.hpp"
#include "ptsl_client/session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keywren::ptsl_client;
  using keywren::base::is_utf8;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (auto response = decode_response(bytes)) {
    const Reply reply = map_response(*response);
    if (reply.text.empty() || !is_utf8(reply.text)) std::abort();  // empty maps to "{}"
  }

  if (is_utf8(bytes)) {
    auto id = read_session_id(bytes);
    if (id && !is_utf8(*id)) std::abort();  // escapes never make broken UTF-8
  }
  return 0;
}
