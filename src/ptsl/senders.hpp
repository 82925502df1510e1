#pragma once
// DAW command senders: write a request record as compact JSON, hand it to ptsl_send, and turn
// the outcome into an error name:
//   no reply                 SendFailed
//   the DAW refused          one line "PTSL error (<id>): <the DAW's text>", then PtCommandFailed
//   the request not written  WriteFailed (nothing sent)
//   a reply that is read     the typed reader's errors (UnexpectedToken, DuplicateField, ...)
// Every reply goes back through ptsl_free exactly once, on every path. Requests and reply
// texts come from the caller's arena; a failed reading leaves nothing in it.
#include <cstdint>
#include <string_view>

#include "action/descriptor.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"
#include "ptsl/records.hpp"

namespace keywren::ptsl {

// The refusal line, written whole under the standard-error lock.
void print_refusal(std::int32_t command_id, std::string_view reply) noexcept;

// A request written by hand (fixed texts), or by write_request; the reply is not read.
Result<void> send_text(std::int32_t command_id, std::string_view request) noexcept;

// Sends `request` and reads the reply into `reply`, a value of `reply_type` that starts from
// its default (members the reply leaves out stay absent). Texts are copied into `arena`.
Error send_text_read(base::Arena& arena, std::int32_t command_id, std::string_view request,
                     const action::TypeDesc& reply_type, void* reply) noexcept;

// The same over described records (the dispatcher's own records may use these).
Result<void> send_record(base::Arena& arena, std::int32_t command_id, const action::TypeDesc& request_type,
                         const void* request) noexcept;
Error send_record_read(base::Arena& arena, std::int32_t command_id, const action::TypeDesc& request_type,
                       const void* request, const action::TypeDesc& reply_type, void* reply) noexcept;

// Reads one reply text into `reply` by the typed reply rules (one object; unknown keys
// skipped; null leaves a member absent; blanks only after it; an empty text is
// UnexpectedEndOfInput). On failure nothing is left in `arena`.
Error read_reply(base::Arena& arena, std::string_view text, const action::TypeDesc& reply_type, void* reply) noexcept;

// A command whose reply is not read: 81, 77, 75, 86, 26 (and 19, 27, 84).
template <class Req>
Result<void> makeCmdNoRes(base::Arena& arena, const Req& request) noexcept {
  return send_record(arena, Req::kCommand, record_type<Req>(), &request);
}

// A command whose reply is read into its record: 82, 7 (and 160).
template <class Req>
Result<typename Req::Reply> makeReqCmd(base::Arena& arena, const Req& request) noexcept {
  typename Req::Reply reply{};
  if (Error e = send_record_read(arena, Req::kCommand, record_type<Req>(), &request, record_type<typename Req::Reply>(),
                                 &reply);
      e != Error::None) {
    return fail(e);
  }
  return reply;
}

// The empty request "{}" under a command id given at run time (18, 21, 23).
Result<void> sendTyped(base::Arena& arena, std::int32_t command_id) noexcept;

// Command 68: the memory-location record, its reply read into a record of the same form.
Result<MemoryLocationReply> sendTyped(base::Arena& arena, const MemoryLocation& location) noexcept;

// "{}" under `command_id`, the reply read into `Reply` (38, 74, 76).
template <class Reply>
Result<Reply> get_setting(base::Arena& arena, std::int32_t command_id) noexcept {
  Reply reply{};
  if (Error e = send_text_read(arena, command_id, kEmptyRequest, record_type<Reply>(), &reply); e != Error::None) {
    return fail(e);
  }
  return reply;
}

// Commands whose replies are scanned raw (3, 69, and 82 for marker navigation): the reply is
// copied into `arena` and handed back at once. No reply, or a refusal: SendFailed, without the
// refusal line; a copy that cannot be made: OutOfMemory.
Result<std::string_view> send_for_scan(base::Arena& arena, std::int32_t command_id, std::string_view request) noexcept;

}  // namespace keywren::ptsl
