#pragma once

#include <functional>

namespace hv {

/// Runs `work` on a worker thread and returns when it is done, while the interface thread goes
/// on handling its events: the window keeps painting, and whatever the work posts to it (queued
/// progress reports) is shown as it comes, in order, before this returns.
void RunInBackground(const std::function<void()>& work);

}  // namespace hv
