#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

// The shell's asynchronous runtime: worker threads for the asynchronous commands and the
// update task, and a separate pool for work that blocks (keychain waits, long sleeps, HTTP).
// Created on first use and kept for the whole process. All methods are safe from any thread.
namespace tallowin::desktop {

class Runtime {
  public:
    Runtime(std::size_t workers, std::size_t blocking_threads);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs `task` detached on a worker; nobody waits for it.
    void spawn(std::function<void()> task);
    // As `spawn`, but the tasks spawned this way run one at a time, in the order they were
    // spawned.
    void spawn_in_order(std::function<void()> task);
    // Runs `task` on the blocking pool; the thread is occupied for the whole call.
    void spawn_blocking(std::function<void()> task);
    // Runs `task` on a worker once `delay` has passed; no thread is occupied meanwhile.
    void spawn_after(std::chrono::milliseconds delay, std::function<void()> task);

  private:
    struct Pools;
    std::unique_ptr<Pools> pools_;
};

}  // namespace tallowin::desktop
