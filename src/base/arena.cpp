#include "base/arena.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace keywren::base {

struct Arena::Chunk {
  std::size_t total;             // bytes mapped, header included
  std::atomic<std::size_t> used;  // offset of the first free byte from the chunk start
  Chunk* next_all;
};

namespace {

std::size_t page_size() noexcept {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

std::size_t round_up(std::size_t n, std::size_t to) noexcept { return (n + to - 1) / to * to; }

// Room for the chunk header, keeping the first block maximally aligned.
constexpr std::size_t kHeader = 64;

}  // namespace

Arena::Arena(std::size_t chunk_bytes, std::size_t limit) noexcept
    : chunk_bytes_(chunk_bytes < page_size() ? page_size() : round_up(chunk_bytes, page_size())),
      limit_(limit) {}

Arena::~Arena() {
  Chunk* c = all_.load(std::memory_order_acquire);
  while (c) {
    Chunk* next = c->next_all;
    unmap_chunk(c);
    c = next;
  }
}

Arena::Chunk* Arena::map_chunk(std::size_t min_payload) noexcept {
  static_assert(sizeof(Chunk) <= kHeader && kHeader % alignof(std::max_align_t) == 0);
  if (min_payload > max_size()) return nullptr;
  std::size_t total = round_up(kHeader + min_payload, page_size());
  if (total < chunk_bytes_) total = chunk_bytes_;
  std::size_t before = mapped_.fetch_add(total, std::memory_order_relaxed);
  if (limit_ != kUnlimited && before + total > limit_) {
    mapped_.fetch_sub(total, std::memory_order_relaxed);
    return nullptr;
  }
  void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    mapped_.fetch_sub(total, std::memory_order_relaxed);
    return nullptr;
  }
  auto* c = ::new (p) Chunk{total, {kHeader}, nullptr};
  return c;
}

void Arena::unmap_chunk(Chunk* c) noexcept {
  std::size_t total = c->total;
  mapped_.fetch_sub(total, std::memory_order_relaxed);
  munmap(c, total);
}

void Arena::remember(Chunk* c) noexcept {
  Chunk* head = all_.load(std::memory_order_relaxed);
  do {
    c->next_all = head;
  } while (!all_.compare_exchange_weak(head, c, std::memory_order_release, std::memory_order_relaxed));
}

namespace {

// Bumps `used` in `c` for an aligned block; nullptr when the chunk is full.
void* bump(std::uintptr_t base, std::size_t total, std::atomic<std::size_t>& used, std::size_t size,
           std::size_t align) noexcept {
  std::size_t off = used.load(std::memory_order_relaxed);
  for (;;) {
    std::uintptr_t start = (base + off + align - 1) & ~(std::uintptr_t{align} - 1);
    std::size_t end = static_cast<std::size_t>(start - base);
    if (end > total || size > total - end) return nullptr;
    end += size;
    if (used.compare_exchange_weak(off, end, std::memory_order_relaxed, std::memory_order_relaxed))
      return reinterpret_cast<void*>(start);
  }
}

}  // namespace

void* Arena::allocate(std::size_t size, std::size_t align) noexcept {
  if (align == 0 || (align & (align - 1)) != 0 || align > page_size()) return nullptr;
  if (size == 0) size = 1;
  for (;;) {
    Chunk* c = current_.load(std::memory_order_acquire);
    if (c) {
      if (void* p = bump(reinterpret_cast<std::uintptr_t>(c), c->total, c->used, size, align)) return p;
    }
    // Large blocks get a chunk of their own and leave the current chunk in place.
    bool large = size > chunk_bytes_ / 4;
    Chunk* fresh = map_chunk(size + align);
    if (!fresh) return nullptr;
    void* p = bump(reinterpret_cast<std::uintptr_t>(fresh), fresh->total, fresh->used, size, align);
    if (large) {
      remember(fresh);
      return p;
    }
    if (current_.compare_exchange_strong(c, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) {
      remember(fresh);
      return p;
    }
    // Another thread installed a new chunk first: use that one.
    unmap_chunk(fresh);
  }
}

Result<std::string_view> Arena::dup(std::string_view text) noexcept {
  auto* p = static_cast<char*>(allocate(text.size() + 1, 1));
  if (!p) return fail(Error::OutOfMemory);
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return std::string_view(p, text.size());
}

Arena& process_arena() noexcept {
  // Never destroyed: lists handed out from it stay valid until the process ends.
  static Arena* arena = ::new Arena();
  return *arena;
}

}  // namespace keywren::base
