/*
 * Starts detached threads with fixed stack and guard sizes. The function and argument are boxed in
 * a heap Start so that trampoline can copy and free the box on the new thread. The callable
 * overload boxes the callable and passes a captureless lambda that takes ownership of it and
 * destroys it there.
 */
#include "base/thread.hpp"

#include <pthread.h>

#include <memory>
#include <new>

namespace keywren::base {
namespace {

struct Start {
  void (*fn)(void*);
  void* arg;
};

void* trampoline(void* p) {
  // The box is copied and freed before fn runs, so it is released even if fn never returns.
  Start s = *static_cast<Start*>(p);
  delete static_cast<Start*>(p);
  s.fn(s.arg);
  return nullptr;
}

}  // namespace

Result<void> start_thread(void (*fn)(void*), void* arg) noexcept {
  auto* start = new (std::nothrow) Start{fn, arg};
  if (!start) return fail(Error::OutOfMemory);
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    delete start;
    return fail(Error::SystemResources);
  }
  pthread_attr_setstacksize(&attr, kThreadStackBytes);
  pthread_attr_setguardsize(&attr, kThreadGuardBytes);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t tid;
  int rc = pthread_create(&tid, &attr, trampoline, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    // When creation fails, no thread ran, so start still belongs to this call. EAGAIN indicates
    // the thread limit.
    return fail(rc == EAGAIN ? Error::ThreadQuotaExceeded : Error::SystemResources);
  }
  return {};
}

Result<void> start_thread(std::move_only_function<void()> fn) noexcept {
  auto* boxed = new (std::nothrow) std::move_only_function<void()>(std::move(fn));
  if (!boxed) return fail(Error::OutOfMemory);
  auto run = [](void* p) {
    std::unique_ptr<std::move_only_function<void()>> f(static_cast<std::move_only_function<void()>*>(p));
    (*f)();
  };
  auto started = start_thread(+run, boxed);
  // Deleted here only on failure; on success the new thread owns boxed.
  if (!started) delete boxed;
  return started;
}

}  // namespace keywren::base
