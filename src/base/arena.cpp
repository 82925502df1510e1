#include "base/arena.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#define KEYWREN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEYWREN_ASAN 1
#endif
#endif
#ifdef KEYWREN_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace keywren::base {

struct Arena::Chunk {
  std::size_t total;              // bytes mapped, header included
  std::atomic<std::size_t> used;  // offset of the first free byte from the chunk start
  Chunk* next_all;

  std::size_t room_left() const noexcept {
    const std::size_t u = used.load(std::memory_order_relaxed);
    return u < total ? total - u : 0;
  }
};

namespace {

std::size_t page_size() noexcept {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

std::size_t round_up(std::size_t n, std::size_t to) noexcept { return (n + to - 1) / to * to; }

// Room for the chunk header, keeping the first block maximally aligned.
constexpr std::size_t kHeader = 64;

// A cached chunk smaller than an arena's chunk size still serves it, down to this size;
// the unused end of an adopted chunk is given back from this size on.
constexpr std::size_t kSmallestUsefulChunk = std::size_t{64} << 10;

// While a chunk sits in the cache its bytes are poisoned, so a block used after its
// arena was dropped is caught by AddressSanitizer as it would be after munmap.
void poison(void* p, std::size_t n) noexcept {
#ifdef KEYWREN_ASAN
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p, (void)n;
#endif
}
void unpoison(void* p, std::size_t n) noexcept {
#ifdef KEYWREN_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p, (void)n;
#endif
}

// Fresh chunks come with their pages already in place: one system call instead of a page
// fault for each page as it is first written, which on these machines costs about as
// much as the call. Cached chunks keep their pages.
void* map_fresh(std::size_t total) noexcept {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_POPULATE
  flags |= MAP_POPULATE;
#endif
  void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, flags, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// A chunk of whole huge pages is aligned to them and asks for them: under a hypervisor
// every small page first touched from user space costs a trip through it, a huge page
// only one. Without huge pages it is an ordinary chunk.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

void* map_fresh_huge(std::size_t total) noexcept {
#if defined(MADV_HUGEPAGE)
  void* raw = mmap(nullptr, total + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~static_cast<std::uintptr_t>(kHugePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (const std::size_t after = start + kHugePage - aligned; after > 0)
    munmap(reinterpret_cast<void*>(aligned + total), after);
  void* p = reinterpret_cast<void*>(aligned);
  madvise(p, total, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  madvise(p, total, MADV_POPULATE_WRITE);  // best effort: older systems fault them in
#endif
  return p;
#else
  return map_fresh(total);
#endif
}

// The cache: a fixed set of slots, each empty (0) or holding one chunk's address with its
// size in pages in the low bits (chunks are page-aligned). A slot is taken or filled with
// one compare-and-swap, and the size is known without looking into a chunk that another
// thread may be taking at that moment.
std::atomic<std::uintptr_t> g_slots[kChunkCacheSlots];
// Counted before a chunk goes in and after it comes out, so the bytes in the slots never
// exceed the bound.
std::atomic<std::size_t> g_cached{0};

std::size_t slot_total(std::uintptr_t v) noexcept { return (v & (page_size() - 1)) * page_size(); }
void* slot_chunk(std::uintptr_t v) noexcept {
  return reinterpret_cast<void*>(v & ~static_cast<std::uintptr_t>(page_size() - 1));
}

bool cache_put(void* p, std::size_t total) noexcept {
  const std::size_t pages = total / page_size();
  if (total % page_size() != 0 || pages == 0 || pages >= page_size()) return false;
  if (g_cached.fetch_add(total, std::memory_order_relaxed) + total > kChunkCacheBytes) {
    g_cached.fetch_sub(total, std::memory_order_relaxed);
    return false;
  }
  poison(p, total);  // before it can be seen: a taker unpoisons it
  const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(p) | pages;
  for (std::atomic<std::uintptr_t>& slot : g_slots) {
    std::uintptr_t empty = 0;
    if (slot.compare_exchange_strong(empty, v, std::memory_order_release, std::memory_order_relaxed)) return true;
  }
  // Every slot taken: the chunk replaces the smallest one when it is larger, so that a
  // cache full of small chunks still keeps the ones most arenas want.
  std::atomic<std::uintptr_t>* smallest = nullptr;
  std::uintptr_t smallest_v = 0;
  for (std::atomic<std::uintptr_t>& slot : g_slots) {
    const std::uintptr_t s = slot.load(std::memory_order_relaxed);
    if (s != 0 && slot_total(s) < total && (!smallest || slot_total(s) < slot_total(smallest_v))) {
      smallest = &slot;
      smallest_v = s;
    }
  }
  if (smallest &&
      smallest->compare_exchange_strong(smallest_v, v, std::memory_order_acq_rel, std::memory_order_relaxed)) {
    const std::size_t old_total = slot_total(smallest_v);
    g_cached.fetch_sub(old_total, std::memory_order_relaxed);
    unpoison(slot_chunk(smallest_v), old_total);  // the addresses may be mapped again
    munmap(slot_chunk(smallest_v), old_total);
    return true;
  }
  unpoison(p, total);
  g_cached.fetch_sub(total, std::memory_order_relaxed);
  return false;
}

// The smallest cached chunk of at least `want` bytes, else the largest of at least
// `least`; none larger than `most`. nullptr when none fits.
void* cache_take(std::size_t least, std::size_t want, std::size_t most, std::size_t& total) noexcept {
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::atomic<std::uintptr_t>* best = nullptr;
    std::uintptr_t best_v = 0;
    std::size_t best_total = 0;
    for (std::atomic<std::uintptr_t>& slot : g_slots) {
      const std::uintptr_t v = slot.load(std::memory_order_relaxed);
      if (v == 0) continue;
      const std::size_t t = slot_total(v);
      if (t < least || t > most) continue;
      const bool better =
          !best || (t >= want ? best_total < want || t < best_total : best_total < want && t > best_total);
      if (better) {
        best = &slot;
        best_v = v;
        best_total = t;
      }
    }
    if (!best) return nullptr;
    if (best->compare_exchange_strong(best_v, 0, std::memory_order_acquire, std::memory_order_relaxed)) {
      g_cached.fetch_sub(best_total, std::memory_order_relaxed);
      total = best_total;
      void* p = slot_chunk(best_v);
      unpoison(p, total);
      return p;
    }
    // Another thread took it first: look again.
  }
  return nullptr;
}

void give_back(void* p, std::size_t total) noexcept {
  if (!cache_put(p, total)) munmap(p, total);
}

}  // namespace

std::size_t cached_chunk_bytes() noexcept { return g_cached.load(std::memory_order_relaxed); }

void release_cached_chunks() noexcept {
  for (std::atomic<std::uintptr_t>& slot : g_slots) {
    const std::uintptr_t v = slot.exchange(0, std::memory_order_acquire);
    if (v == 0) continue;
    const std::size_t total = slot_total(v);
    g_cached.fetch_sub(total, std::memory_order_relaxed);
    unpoison(slot_chunk(v), total);  // the addresses may be mapped again
    munmap(slot_chunk(v), total);
  }
}

Arena::Arena(std::size_t chunk_bytes, std::size_t limit) noexcept
    : chunk_bytes_(chunk_bytes < page_size() ? page_size() : round_up(chunk_bytes, page_size())), limit_(limit) {}

Arena::~Arena() {
  Chunk* c = all_.load(std::memory_order_acquire);
  while (c) {
    Chunk* next = c->next_all;
    drop_chunk(c);
    c = next;
  }
}

std::size_t Arena::room() const noexcept {
  if (limit_ == kUnlimited) return kUnlimited;
  const std::size_t held = mapped_.load(std::memory_order_relaxed);
  return held < limit_ ? limit_ - held : 0;
}

// A chunk with room for `min_payload` bytes, of the arena's usual size when that is enough.
Arena::Chunk* Arena::take_chunk(std::size_t min_payload) noexcept {
  static_assert(sizeof(Chunk) <= kHeader && kHeader % alignof(std::max_align_t) == 0);
  if (min_payload > max_size()) return nullptr;
  const std::size_t need = round_up(kHeader + min_payload, page_size());
  const std::size_t want = need > chunk_bytes_ ? need : chunk_bytes_;
  std::size_t least = need;
  if (least < kSmallestUsefulChunk) least = want < kSmallestUsefulChunk ? want : kSmallestUsefulChunk;
  const std::size_t most = room();

  std::size_t total = 0;
  void* p = cache_take(least, want, most, total);
  const bool cached = p != nullptr;
  bool huge = false;
  if (!cached) {
    total = want;
    if (want >= kHugePage && round_up(want, kHugePage) <= most) {
      total = round_up(want, kHugePage);
      huge = true;
    }
  }
  const std::size_t before = mapped_.fetch_add(total, std::memory_order_relaxed);
  if (limit_ != kUnlimited && (before > limit_ || total > limit_ - before)) {
    mapped_.fetch_sub(total, std::memory_order_relaxed);
    if (cached) give_back(p, total);
    return nullptr;
  }
  if (!cached) p = huge ? map_fresh_huge(total) : map_fresh(total);
  if (!p) {
    mapped_.fetch_sub(total, std::memory_order_relaxed);
    return nullptr;
  }
  return ::new (p) Chunk{total, {kHeader}, nullptr};
}

void Arena::drop_chunk(Chunk* c) noexcept {
  const std::size_t total = c->total;
  mapped_.fetch_sub(total, std::memory_order_relaxed);
  give_back(c, total);
}

void Arena::remember(Chunk* c) noexcept {
  Chunk* head = all_.load(std::memory_order_relaxed);
  do {
    c->next_all = head;
  } while (!all_.compare_exchange_weak(head, c, std::memory_order_release, std::memory_order_relaxed));
}

void Arena::adopt(Arena& other) noexcept {
  if (&other == this) return;
  other.current_.store(nullptr, std::memory_order_relaxed);
  Chunk* c = other.all_.exchange(nullptr, std::memory_order_acquire);
  other.mapped_.store(0, std::memory_order_relaxed);
  while (c) {
    Chunk* next = c->next_all;
    // Page by page, also in a chunk of huge pages: what an adopter keeps it keeps for good.
    const std::size_t kept = round_up(c->used.load(std::memory_order_relaxed), page_size());
    if (kept < c->total && c->total - kept >= kSmallestUsefulChunk) {
      give_back(reinterpret_cast<char*>(c) + kept, c->total - kept);
      c->total = kept;
    }
    mapped_.fetch_add(c->total, std::memory_order_relaxed);
    remember(c);
    c = next;
  }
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
    Chunk* fresh = take_chunk(size + align);
    if (!fresh) return nullptr;
    void* p = bump(reinterpret_cast<std::uintptr_t>(fresh), fresh->total, fresh->used, size, align);
    // A large block may leave less room in its new chunk than the current one has: then the
    // current chunk stays, and the new one only holds the block.
    const bool large = size > chunk_bytes_ / 4;
    if (large && c && fresh->room_left() <= c->room_left()) {
      remember(fresh);
      return p;
    }
    if (current_.compare_exchange_strong(c, fresh, std::memory_order_acq_rel, std::memory_order_acquire) || large) {
      remember(fresh);
      return p;
    }
    // Another thread installed a new chunk first: use that one.
    drop_chunk(fresh);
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
  // Its chunks are of huge pages: it holds the start-up tables, several MiB.
  static Arena* arena = ::new Arena(kHugePage);
  return *arena;
}

}  // namespace keywren::base
