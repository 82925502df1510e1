/*
 * Starts threads with start_thread and checks, from inside each new thread, how it was set up: the
 * stack size, guard size and detached state it reads back, and that a plain function pointer
 * receives its argument. Each result comes back through a promise, because a detached thread
 * cannot be joined.
 */
#include "base/thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <future>

namespace keywren::base {
namespace {

struct Seen {
  std::size_t stack = 0;
  std::size_t guard = 0;
  int detach = -1;
};

TEST(StartThread, StackGuardAndDetachedReadBack) {
  std::promise<Seen> done;
  auto started = start_thread([&done] {
    Seen s;
    pthread_attr_t attr;
    // If this read fails, the zero sizes and the -1 detach state left in Seen make every
    // expectation below fail.
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &s.stack);
      pthread_attr_getguardsize(&attr, &s.guard);
      pthread_attr_getdetachstate(&attr, &s.detach);
      pthread_attr_destroy(&attr);
    }
    done.set_value(s);
  });
  ASSERT_TRUE(started);
  Seen s = done.get_future().get();
  EXPECT_EQ(s.stack, kThreadStackBytes);
  EXPECT_EQ(s.stack, 16u * 1024 * 1024);
  EXPECT_EQ(s.guard, 16u * 1024);
  EXPECT_EQ(s.detach, PTHREAD_CREATE_DETACHED);
}

TEST(StartThread, PlainFunctionGetsItsArgument) {
  std::promise<int> done;
  auto fn = [](void* p) { static_cast<std::promise<int>*>(p)->set_value(42); };
  ASSERT_TRUE(start_thread(+fn, &done));
  EXPECT_EQ(done.get_future().get(), 42);
}

}  // namespace
}  // namespace keywren::base
