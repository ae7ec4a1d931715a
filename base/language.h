#pragma once

#include "base/listitem.h"

namespace zuv {

// One installed interface language: a translation file beside the program.
// Its name is the file's base name ("Swedish"), also its id and display text.
class language : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    QString name() const { return m_name; }
    // Also the id.
    void setName(const QString& name);
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& filePath);

    QString displayText() const override { return m_name; }
    // Languages come from the folder listing, never from JSON.
    bool parseFromJSON(const QJsonObject& object) override;
    // Nothing to take over; false (with a warning) for a missing item.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // The default locale of a language name, ignoring case: "sv_SE",
    // "nb_NO", "de_DE", "pl_PL", and "en_US" for any other.
    static QString localeForLanguage(const QString& name);

private:
    QString m_name;
    QString m_filePath;
};

} // namespace zuv
