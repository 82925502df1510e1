#pragma once
// Arenas: bump allocation over whole memory pages, released only as a whole.
// `process_arena()` lives as long as the process; a command makes its own
// Arena and drops it when the command ends, so a long-running daemon does not grow.
//
// Chunks come from a small process-wide cache of released chunks before the system is
// asked: mapping and faulting in fresh pages costs far more than a short-lived arena's
// whole work, so creating and dropping arenas in the steady state makes no system call.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <span>
#include <string_view>
#include <utility>

#include "base/error.hpp"

namespace keywren::base {

// Lock-free: any number of threads may allocate at once without an outside lock.
class Arena {
 public:
  static constexpr std::size_t kUnlimited = ~std::size_t{0};
  static constexpr std::size_t kDefaultChunkBytes = std::size_t{1} << 20;

  // `limit` caps the bytes of chunks the arena holds; past it allocation fails
  // (lets tests reach the out-of-memory paths).
  explicit Arena(std::size_t chunk_bytes = kDefaultChunkBytes, std::size_t limit = kUnlimited) noexcept;
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // nullptr when memory runs out. `align` must be a power of two.
  void* allocate(std::size_t size, std::size_t align = alignof(std::max_align_t)) noexcept;

  template <class T, class... Args>
  T* create(Args&&... args) noexcept {
    void* p = allocate(sizeof(T), alignof(T));
    return p ? ::new (p) T(std::forward<Args>(args)...) : nullptr;
  }

  // Default-initialised array of n elements; empty span with data()==nullptr on failure
  // (n == 0 gives an empty span with a non-null pointer).
  template <class T>
  Result<std::span<T>> alloc_array(std::size_t n) noexcept {
    if (n > max_size() / sizeof(T)) return fail(Error::OutOfMemory);
    void* p = allocate(n ? n * sizeof(T) : 1, alignof(T));
    if (!p) return fail(Error::OutOfMemory);
    T* first = static_cast<T*>(p);
    for (std::size_t i = 0; i < n; ++i) ::new (first + i) T();
    return std::span<T>(first, n);
  }

  // Copies the text, adding a NUL after it (not counted in the view).
  Result<std::string_view> dup(std::string_view text) noexcept;

  // Takes over every block of `other`: they stay valid as long as this arena, and
  // `other` is left empty. The unused ends of its chunks are given back. For a read
  // that must leave nothing behind when it fails: read into an arena of its own
  // (Arena(parent.chunk_bytes(), parent.room())) and adopt it on success only.
  // Safe while other threads allocate from this arena; nobody may use `other` meanwhile.
  void adopt(Arena& other) noexcept;

  // Bytes of the chunks this arena holds.
  std::size_t mapped_bytes() const noexcept { return mapped_.load(std::memory_order_relaxed); }
  std::size_t chunk_bytes() const noexcept { return chunk_bytes_; }
  // What is left under the limit (kUnlimited without one).
  std::size_t room() const noexcept;

 private:
  struct Chunk;
  static constexpr std::size_t max_size() noexcept { return ~std::size_t{0} / 2; }
  Chunk* take_chunk(std::size_t min_payload) noexcept;
  void drop_chunk(Chunk* c) noexcept;
  void remember(Chunk* c) noexcept;

  std::size_t chunk_bytes_;
  std::size_t limit_;
  std::atomic<std::size_t> mapped_{0};
  std::atomic<Chunk*> current_{nullptr};
  std::atomic<Chunk*> all_{nullptr};  // every chunk, for release
};

// The arena that lives for the whole process; never reset, never released.
Arena& process_arena() noexcept;

// The cache of released chunks, shared by every arena of the process: at most this many
// bytes, in at most kChunkCacheSlots chunks. Chunks that do not fit go back to the system.
inline constexpr std::size_t kChunkCacheBytes = std::size_t{8} << 20;
inline constexpr std::size_t kChunkCacheSlots = 16;
std::size_t cached_chunk_bytes() noexcept;
// Gives every cached chunk back to the system (the next arenas map fresh ones).
void release_cached_chunks() noexcept;

}  // namespace keywren::base
