#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace zuv {

// Which view a module name opens in either dashboard, which module a
// side-menu entry asks for, and where closing a module leads. The dashboards
// read it through ZUVShell.moduleRoutes; whatever opens modules by
// name from C++ reads the same table.
class moduleRoutes : public QObject
{
    Q_OBJECT

public:
    // The normal dashboard, or the operator layout that keeps the lists on screen.
    enum class layout { normal, fullscreen };

    // What a module name opens.
    struct target
    {
        // The document under the interface's root, e.g. "Modules/History.qml".
        QString document;
        // Untranslated; translated in the context "ModuleTable".
        const char* title = "";
        // The page the module opens on; empty for modules of one page.
        QString subPage;
        // Whether the navigation's start data reach the document.
        bool takesStartData = true;

        // The name the document gives itself: its file name with a lower-case first letter.
        QString objectName() const;
    };

    // Where closing a module leads.
    struct closeRoute
    {
        enum class action { stay, navigate, unload };

        action what = action::stay;
        // The module navigated to.
        QString module;
        // Whether the closing module's start data go with the navigation.
        bool withStartData = false;
    };

    using QObject::QObject;

    // Empty for a name the layout does not know ("assistant" is a panel, not a route).
    static std::optional<target> find(const QString& name, layout where);
    // Every name the layout knows, in table order.
    static QStringList names(layout where);
    // The module a side-menu entry opens; empty for entries that open none.
    static QString menuEntryModule(const QString& buttonId, layout where);
    // closing: the object name of the closing module; parent: the module
    // name its close signal gives; shownBefore: the module the dashboard
    // showed before it (the operator layout keeps none).
    static closeRoute afterClosing(layout where, const QString& closing, const QString& parent,
                                   const QString& shownBefore);

    // For QML: { document, objectName, title, subPage, takesStartData }, or
    // undefined for a name the layout does not know.
    Q_INVOKABLE QVariant route(const QString& name, bool fullscreen) const;
    Q_INVOKABLE QString menuModule(const QString& buttonId, bool fullscreen) const;
    // { module, withStartData, unload }; an empty module and no unload: stay.
    // A variant, like route(): the linter reads no member of a map.
    Q_INVOKABLE QVariant afterClose(bool fullscreen, const QString& closing, const QString& parent,
                                    const QString& shownBefore) const;
};

} // namespace zuv
