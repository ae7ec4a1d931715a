#pragma once

#include "base/listitem.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// One text-to-speech voice the platform offers.
class ttsLanguage : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY dataChanged)
    Q_PROPERTY(QString extendedType READ extendedType WRITE setExtendedType NOTIFY dataChanged)
    Q_PROPERTY(QString gender READ gender WRITE setGender NOTIFY dataChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY dataChanged)
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY dataChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY dataChanged)

public:
    QString country() const { return m_country; }
    void setCountry(const QString& value);
    QString extendedType() const { return m_extendedType; }
    void setExtendedType(const QString& value);
    QString gender() const { return m_gender; }
    void setGender(const QString& value);
    QString language() const { return m_language; }
    void setLanguage(const QString& value);
    QString languageCode() const { return m_languageCode; }
    void setLanguageCode(const QString& value);
    QString type() const { return m_type; }
    void setType(const QString& value);

    // The voice's label ("Swedish - Woman") from its language and gender in
    // any case; empty for a voice the program has no label for.
    QString displayText() const override;
    bool parseFromJSON(const QJsonObject& object) override;
    // Nothing to take over: the voices are only replaced.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    void storeAndTell(QString& field, const QString& value);

    QString m_country;
    QString m_extendedType;
    QString m_gender;
    QString m_language;
    QString m_languageCode;
    QString m_type;
};

} // namespace zuv
