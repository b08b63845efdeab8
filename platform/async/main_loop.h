// Hands work to the GLib main loop (the UI thread) from any thread.
#pragma once

#include <coroutine>
#include <functional>

namespace async {

// Runs `work` from the default main context's loop, never inside this call. Safe to call
// from worker threads: the work is attached as a source, not run by whichever thread
// happens to acquire the context.
void postToMain(std::function<void()> work);

// Resumes `coroutine` from the main loop.
void resumeOnMain(std::coroutine_handle<> coroutine);

}  // namespace async
