/*
 * Sends DAW commands through ptsl_send and maps each outcome to an Error. exchange hands the reply
 * to an OwnedReply, whose destructor gives it back through ptsl_free. read_reply parses the reply
 * into the typed value, using a scratch arena for the parser's memory. copy_out then re-homes the
 * texts and lists into the caller's arena. The send_record variants write the request with
 * write_request first and then go through send_text or send_text_read.
 */
#include "ptsl/senders.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "action/json/reader.hpp"
#include "action/json/token_source.hpp"
#include "base/stderr_lines.hpp"
#include "ptsl/ptsl.h"
#include "ptsl/request_writer.hpp"

namespace keywren::ptsl {

using action::Kind;
using action::TypeDesc;

namespace {

// A reply of ptsl_send, handed back exactly once when it goes out of scope.
class OwnedReply {
 public:
  OwnedReply() noexcept = default;
  OwnedReply(const OwnedReply&) = delete;
  OwnedReply& operator=(const OwnedReply&) = delete;
  ~OwnedReply() {
    if (data_) ptsl_free(data_, len_);
  }
  // take overwrites without freeing, so each OwnedReply should take at most one reply.
  void take(std::uint8_t* data, std::size_t len) noexcept {
    data_ = data;
    len_ = len;
  }
  // Before any take, this is an empty view rather than one over a null pointer with a length.
  std::string_view text() const noexcept { return {reinterpret_cast<const char*>(data_), data_ ? len_ : 0}; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t len_ = 0;
};

// Sends one request. On success `reply` holds the DAW's reply JSON.
Error exchange(std::int32_t command_id, std::string_view request, OwnedReply& reply) noexcept {
  std::size_t len = 0;
  std::uint32_t flag = 0;
  std::uint8_t* got =
      ptsl_send(command_id, reinterpret_cast<const std::uint8_t*>(request.data()), request.size(), &len, &flag);
  // No reply means nothing to free. A reply with a nonzero flag is a refusal, yet it is still
  // owned and freed by `reply`.
  if (!got) return Error::SendFailed;
  reply.take(got, len);
  if (flag != 0) {
    print_refusal(command_id, reply.text());
    return Error::PtCommandFailed;
  }
  return Error::None;
}

// An empty text counts as blank, which gives UnexpectedEndOfInput rather than a parse attempt.
bool is_blank_text(std::string_view text) noexcept {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// Moves every text and list of a value read into a scratch arena over to `arena`.
bool copy_out(base::Arena& arena, const TypeDesc& t, void* p) noexcept {
  switch (t.kind) {
    case Kind::Text: {
      auto copy = arena.dup(action::read_text(t, p));
      if (!copy) return false;
      action::write_text(t, p, *copy);
      return true;
    }
    case Kind::Optional: {
      const void* inner = t.optional->get(p);
      return !inner || copy_out(arena, *t.inner, const_cast<void*>(inner));
    }
    case Kind::List: {
      const action::ListView old = action::get_list(t, p);
      if (old.count == 0) {
        action::set_list(t, p, nullptr, 0);
        return true;
      }
      auto fresh = action::alloc_list(t, arena, old.count);
      if (!fresh) return false;
      std::memcpy(*fresh, old.data, old.count * t.inner->size);
      auto* bytes = static_cast<unsigned char*>(*fresh);
      for (std::size_t i = 0; i < old.count; ++i)
        if (!copy_out(arena, *t.inner, bytes + i * t.inner->size)) return false;
      action::set_list(t, p, *fresh, old.count);
      return true;
    }
    case Kind::Record:
      for (const action::FieldDesc& f : t.record->fields)
        if (!copy_out(arena, *f.type, f.at(p))) return false;
      return true;
    case Kind::Union: {
      void* payload = t.union_desc->payload_mut(p);
      return copy_out(arena, *t.union_desc->variants[t.union_desc->active(p)].type, payload);
    }
    default:
      return true;
  }
}

}  // namespace

void print_refusal(std::int32_t command_id, std::string_view reply) noexcept {
  char id[16];
  // An int32 is at most 11 characters ("-2147483648"), well inside 16.
  const auto r = std::to_chars(id, id + sizeof id, command_id);
  const std::string_view id_text(id, static_cast<std::size_t>(r.ptr - id));
  constexpr std::string_view kHead = "PTSL error (";
  constexpr std::string_view kMid = "): ";
  // The trailing 1 is the newline. For command 68 and reply "x", the total is 12 + 2 + 3 + 1 + 1 =
  // 19.
  const std::size_t total = kHead.size() + id_text.size() + kMid.size() + reply.size() + 1;
  std::lock_guard lock(base::stderr_lock());
  // One write, so that lines written without our lock (the client's) cannot split it.
  if (char* line = static_cast<char*>(std::malloc(total))) {
    char* p = line;
    for (std::string_view part : {kHead, id_text, kMid, reply, std::string_view("\n")}) {
      if (!part.empty()) std::memcpy(p, part.data(), part.size());
      p += part.size();
    }
    base::write_stderr(std::string_view(line, total));
    std::free(line);
    return;
  }
  // If malloc fails, the pieces are written one by one, still under the lock.
  for (std::string_view part : {kHead, id_text, kMid, reply, std::string_view("\n")}) base::write_stderr(part);
}

Error read_reply(base::Arena& arena, std::string_view text, const TypeDesc& reply_type, void* reply) noexcept {
  // Defaulting first means `reply` holds a defined value on every return path.
  action::construct_default(reply_type, reply);
  if (is_blank_text(text)) return Error::UnexpectedEndOfInput;
  // The reading's own memory lives in a scratch arena; only a value read in full is copied
  // into the caller's.
  base::Arena scratch(16 * 1024);
  {
    ::keywren::json::ScanOptions scan;
    // The per-value limit is the whole text, so no single string is cut below the reply's own
    // size.
    scan.max_value_len = text.size();
    ::keywren::json::TokenSource src(text, scan);
    ::keywren::json::ReadOptions options;
    options.ignore_unknown_fields = true;
    options.copy_all_texts = true;
    Error e = ::keywren::json::read_value(src, reply_type, reply, scratch, options);
    if (e == Error::None) {
      // The reply must be exactly one value. Any token after it but End is a SyntaxError.
      auto end = src.next();
      if (!end) {
        e = end.error();
      } else if (end->kind != ::keywren::json::TokenKind::End) {
        e = Error::SyntaxError;
      }
    }
    if (e != Error::None) {
      // Reset so that no field keeps pointing into scratch, which is freed on return.
      action::construct_default(reply_type, reply);
      return e;
    }
  }
  // Past this point the parse succeeded, so only running out of room in `arena` can fail.
  if (!copy_out(arena, reply_type, reply)) {
    action::construct_default(reply_type, reply);
    return Error::OutOfMemory;
  }
  return Error::None;
}

Result<void> send_text(std::int32_t command_id, std::string_view request) noexcept {
  OwnedReply reply;
  if (Error e = exchange(command_id, request, reply); e != Error::None) return fail(e);
  return {};
}

Error send_text_read(base::Arena& arena, std::int32_t command_id, std::string_view request, const TypeDesc& reply_type,
                     void* out) noexcept {
  OwnedReply reply;
  if (Error e = exchange(command_id, request, reply); e != Error::None) {
    // A failed send still leaves `out` in its default state, matching read_reply's failures.
    action::construct_default(reply_type, out);
    return e;
  }
  return read_reply(arena, reply.text(), reply_type, out);
}

Result<void> send_record(base::Arena& arena, std::int32_t command_id, const TypeDesc& request_type,
                         const void* request) noexcept {
  // The request text stays in `arena` after the send.
  auto text = write_request(arena, request_type, request);
  if (!text) return fail(text.error());
  return send_text(command_id, *text);
}

Error send_record_read(base::Arena& arena, std::int32_t command_id, const TypeDesc& request_type, const void* request,
                       const TypeDesc& reply_type, void* reply) noexcept {
  auto text = write_request(arena, request_type, request);
  if (!text) {
    // Nothing was sent, but the reply is still defaulted, as on every other failure.
    action::construct_default(reply_type, reply);
    return text.error();
  }
  return send_text_read(arena, command_id, *text, reply_type, reply);
}

Result<void> sendTyped(base::Arena& arena, std::int32_t command_id) noexcept {
  (void)arena;  // the request is a constant
  return send_text(command_id, kEmptyRequest);
}

Result<MemoryLocationReply> sendTyped(base::Arena& arena, const MemoryLocation& location) noexcept {
  return makeReqCmd(arena, location);
}

Result<std::string_view> send_for_scan(base::Arena& arena, std::int32_t command_id, std::string_view request) noexcept {
  std::size_t len = 0;
  std::uint32_t flag = 0;
  std::uint8_t* got =
      ptsl_send(command_id, reinterpret_cast<const std::uint8_t*>(request.data()), request.size(), &len, &flag);
  if (!got) return fail(Error::SendFailed);
  // Allocating 1 byte for an empty reply keeps a null result meaning only out of memory.
  char* copy = static_cast<char*>(arena.allocate(len ? len : 1, 1));
  if (copy && len) std::memcpy(copy, got, len);
  // The reply is freed before the refusal is checked, so every path returns it. A refused reply's
  // text is dropped without the refusal line.
  ptsl_free(got, len);
  if (!copy) return fail(Error::OutOfMemory);
  if (flag != 0) return fail(Error::SendFailed);
  return std::string_view(copy, len);
}

}  // namespace keywren::ptsl
