#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace zuv {

// Runs work on the global thread pool; its result comes through the future,
// which a QFutureWatcher owned by the receiver hands back on its thread.
template<typename Work>
QFuture<std::invoke_result_t<Work&>> runOnPool(Work work)
{
    using result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<QPromise<result>>();
    QFuture<result> future = promise->future();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

} // namespace zuv
