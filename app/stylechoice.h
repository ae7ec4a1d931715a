#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The style of the chosen theme, built from the theme's component the first
// time the theme is chosen and kept from then on: a start builds only the
// style it shows, and a switch back finds the style as it was left. The
// style changes once per switch, never through null between two themes.
// GUI thread only.
class StyleChoice : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // One component per theme, in the order of the themes' indexes.
    Q_PROPERTY(QQmlListProperty<QQmlComponent> styles READ styles CONSTANT)
    Q_CLASSINFO("DefaultProperty", "styles")
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    // The chosen theme's style; null for an index without a component.
    Q_PROPERTY(QObject* style READ style NOTIFY styleChanged)

public:
    explicit StyleChoice(QObject* parent = nullptr);

    QQmlListProperty<QQmlComponent> styles() { return {this, &m_components}; }
    int index() const { return m_index; }
    void setIndex(int index);
    QObject* style() const { return m_style; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void indexChanged();
    void styleChanged();

private:
    void show();
    // The style of index, built on first use; null without a component or
    // when the component fails (with a warning).
    QObject* built(int index);

    QList<QQmlComponent*> m_components;
    QList<QPointer<QObject>> m_built;
    int m_index = -1;
    QPointer<QObject> m_style;
    bool m_complete = false;
};

} // namespace zuv
