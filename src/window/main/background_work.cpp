#include "window/main/background_work.h"

#include <QEventLoop>
#include <thread>

namespace hv {

void RunInBackground(const std::function<void()>& work) {
    QEventLoop waiting;
    std::thread worker([&] {
        work();
        // Queued after everything the work posted, so those events are handled first.
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec();
    worker.join();
}

}  // namespace hv
