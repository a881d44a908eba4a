#pragma once
// One place that knows where coroutines live: <coroutine> on g++ 12 and libstdc++,
// <experimental/coroutine> on clang 14 with libc++ 13 (the web build).
#if __has_include(<coroutine>)
#include <coroutine>
namespace rd::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace rd::coro
#else
#include <experimental/coroutine>
namespace rd::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace rd::coro
#endif
