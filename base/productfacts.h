#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// What QML shows of this build and its deployment, as the singleton
// ZUVProduct of the module zuv.enums: the version, the branch, the
// branding, the product's name, the documentation's address and the
// password reset page below it. Each engine makes its own; the values
// never change while the program runs.
class productFacts : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVProduct)
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString branch READ branch CONSTANT)
    Q_PROPERTY(QString branding READ branding CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString docsUrl READ docsUrl CONSTANT)
    Q_PROPERTY(QString resetPasswordUrl READ resetPasswordUrl CONSTANT)

public:
    explicit productFacts(QObject* parent = nullptr);

    QString version() const;
    QString branch() const;
    QString branding() const;
    QString name() const;
    QString docsUrl() const { return m_docsUrl; }
    QString resetPasswordUrl() const;

private:
    // Read once: the deployment's value does not change while running.
    const QString m_docsUrl;
};

} // namespace zuv
