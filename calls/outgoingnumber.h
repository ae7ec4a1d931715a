#pragma once

#include "base/listitem.h"

#include <QString>
#include <QStringList>

namespace zuv {

class callsContext;

// One caller-ID number the user may present. Its list id is the caller-ID
// entry's platform id. Its slots ask the platform to present it; the outcome
// arrives only through the back end's later events.
class outgoingNumber : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY dataChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY dataChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY dataChanged)
    Q_PROPERTY(QString e164Number READ e164Number WRITE setE164Number NOTIFY dataChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY dataChanged)

public:
    // The context's REST manager sends the requests of the slots; without
    // one they send nothing. The context must outlive the item.
    explicit outgoingNumber(const zuv::callsContext* context = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& value);
    QString userId() const { return m_userId; }
    void setUserId(const QString& value);
    QString language() const { return m_language; }
    void setLanguage(const QString& value);
    QString type() const { return m_type; }
    void setType(const QString& value);
    QString e164Number() const { return m_e164Number; }
    void setE164Number(const QString& value);
    QString label() const { return m_label; }
    void setLabel(const QString& value);

    // The label.
    QString displayText() const override;
    // Reads the caller-ID record's keys that are present; "id" is the list id.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes over the other number's values (name included), so that a row
    // refreshed in place shows them.
    bool update(QSharedPointer<zuv::listItem> other) override;

public Q_SLOTS:
    // Presents this number on every call from now on (yes), or stops
    // presenting a forced number; first clears the next-call number.
    void activate(bool yes);
    // Presents this number on the next call only (yes), or clears that.
    void nextCall(bool yes);

private:
    void setText(QString& field, const QString& value);
    // This number's id when yes, else "0" (no number).
    QString idOrNone(bool yes) const;
    // POST with an empty body to the API path of "user", "cid", cid, action.
    void postCallerId(const QString& cid, const QString& action) const;

    const zuv::callsContext* m_context;
    QString m_name;
    QString m_userId;
    QString m_language;
    QString m_type;
    QString m_e164Number;
    QString m_label;
};

} // namespace zuv
