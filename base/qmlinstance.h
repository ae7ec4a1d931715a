#pragma once

#include <QJSEngine>
#include <QPointer>

namespace zuv {

// The one object of a class that QML reaches as a singleton: the
// composition root hands it in before an engine first reads it, and each
// engine's create() gets that object, which C++ keeps owning (an engine
// never deletes it). Null until handed in, and again once it is destroyed.
template <typename T>
class qmlInstance
{
public:
    static void set(T* object) { slot() = object; }

    static T* get()
    {
        T* object = slot().data();
        if (object)
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }

private:
    static QPointer<T>& slot()
    {
        static QPointer<T> object;
        return object;
    }
};

} // namespace zuv
