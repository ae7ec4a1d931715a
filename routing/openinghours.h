#pragma once

#include "base/listproxy.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace zuv {

class networkRequest;
class routingContext;
class websocket;

// The company's opening-hours routings: loads them into the context's
// routing list, keeps them sorted and searchable, and applies the pushed
// opening states and exception changes. GUI thread only.
class openingHours : public QObject
{
    Q_OBJECT
    // One of the area's views (routing list, calendar, exception editor) is
    // on screen; only then do pushed exception changes re-request them.
    Q_PROPERTY(bool isModuleVisible READ isModuleVisible WRITE setIsModuleVisible NOTIFY isModuleVisibleChanged)
    // Routings serving a queue first, each group by name ignoring case.
    Q_PROPERTY(zuv::listProxy* visibleTimeBasedRoutings READ visibleTimeBasedRoutings CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    // context must outlive the manager; events may be null (no pushes).
    openingHours(const zuv::routingContext& context, zuv::websocket* events, QObject* parent = nullptr);

    bool isModuleVisible() const { return m_isModuleVisible; }
    void setIsModuleVisible(bool value);
    zuv::listProxy* visibleTimeBasedRoutings() { return &m_visibleTimeBasedRoutings; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& value);

    // Whether the left routing is listed before the right one.
    static bool compareRoutings(const zuv::listItem* left, const zuv::listItem* right);

Q_SIGNALS:
    void isModuleVisibleChanged();
    void searchTextChanged();

public Q_SLOTS:
    // Loads the routing list anew.
    void init();

private Q_SLOTS:
    void updateTbrSchedules(const QJsonObject& object);
    void updateTbr(const QJsonObject& object);

private:
    void parseTbrList(zuv::networkRequest& reply);

    const zuv::routingContext& m_context;
    bool m_isModuleVisible = false;
    QString m_searchText;
    zuv::listProxy m_visibleTimeBasedRoutings;
};

} // namespace zuv
