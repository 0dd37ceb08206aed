/*
 * Posts tasks to two asio thread pools, one for workers and one for blocking work; the strand adds
 * ordering on top of the worker pool without a thread of its own.
 */
#include "runtime.hpp"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>

#include <memory>
#include <system_error>
#include <utility>

namespace tallowin::desktop {

struct Runtime::Pools {
    Pools(std::size_t workers, std::size_t blocking_threads)
        : worker_pool(workers),
          blocking_pool(blocking_threads),
          in_order(asio::make_strand(worker_pool)) {}
    asio::thread_pool worker_pool;
    asio::thread_pool blocking_pool;
    // Declared after `worker_pool`, from which it is made: members are initialised in declaration
    // order.
    asio::strand<asio::thread_pool::executor_type> in_order;
};

Runtime::Runtime(std::size_t workers, std::size_t blocking_threads)
    : pools_(std::make_unique<Pools>(workers, blocking_threads)) {}

Runtime::~Runtime() {
    // Workers are joined first, since a task there may still post a blocking step and wait for it.
    pools_->worker_pool.join();
    pools_->blocking_pool.join();
}

void Runtime::spawn(std::function<void()> task) {
    asio::post(pools_->worker_pool, std::move(task));
}

void Runtime::spawn_in_order(std::function<void()> task) {
    asio::post(pools_->in_order, std::move(task));
}

void Runtime::spawn_blocking(std::function<void()> task) {
    asio::post(pools_->blocking_pool, std::move(task));
}

void Runtime::spawn_after(std::chrono::milliseconds delay, std::function<void()> task) {
    auto timer = std::make_shared<asio::steady_timer>(pools_->worker_pool.get_executor(), delay);
    // The handler holds the timer, as destroying it would cancel the wait and skip the task.
    timer->async_wait([timer, task = std::move(task)](const std::error_code& error) {
        if (!error) {
            task();
        }
    });
}

}  // namespace tallowin::desktop
