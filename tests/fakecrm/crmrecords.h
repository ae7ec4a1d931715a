#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The people the fake services know, found by phone number. Each family
// shows them in its own reply shape; the ids are the same everywhere.
class crmRecords
{
public:
    struct person
    {
        QString id;
        QString firstName;
        QString lastName;
        QString company;
        QString companyId;
        QString email;
        QString phone;
        QString mobile;
        // "contact" or "lead" (a lead has no company record, only its name).
        QString kind = QStringLiteral("contact");

        QString name() const;
        QJsonObject toJson() const;
    };

    // The demo's people, the caller of the demo's incoming call among them.
    static QList<person> demoPeople();
    // Reads [{"id", "firstName", "lastName", "company", "companyId", "email",
    // "phone", "mobile", "kind"}]; nothing and an error text when malformed.
    static std::optional<QList<person>> parse(const QJsonArray& array, QString* error);
    // A number as the fake compares it: "+" and digits only. A "+" that a
    // client sent unescaped arrives as a blank and so is lost here.
    static QString comparable(const QString& number);

    void set(const QList<person>& people) { m_people = people; }
    QJsonArray toJson() const;
    // Everyone whose phone or mobile equals the number (partial: contains it).
    QList<person> byNumber(const QString& number, bool partial = false) const;
    std::optional<person> byId(const QString& id) const;
    std::optional<person> byCompanyId(const QString& companyId) const;

private:
    QList<person> m_people;
};
