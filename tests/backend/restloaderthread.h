#pragma once

#include "backend/accessfactory.h"
#include "backend/restapimanager.h"

#include <QObject>
#include <QThread>

#include <functional>

// A thread standing in for one of the QML engine's loader threads: the
// factory makes its manager there, as the engine does. Everything made on it
// is deleted on it when the object goes, also after a failed check.
class restLoaderThread
{
public:
    restLoaderThread()
    {
        m_thread.start();
        m_parent->moveToThread(&m_thread);
    }

    ~restLoaderThread()
    {
        QMetaObject::invokeMethod(m_parent, [parent = m_parent] { delete parent; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // The factory's manager, made on the thread with the thread's parent.
    zuv::restAPIManager* create(zuv::accessFactory& factory)
    {
        zuv::restAPIManager* manager = nullptr;
        run([&] { manager = static_cast<zuv::restAPIManager*>(factory.create(m_parent)); });
        return manager;
    }

    // Runs work on the thread and waits for it.
    void run(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(m_parent, work, Qt::BlockingQueuedConnection);
    }

    QThread* thread() { return &m_thread; }

private:
    QThread m_thread;
    QObject* m_parent = new QObject;
};
