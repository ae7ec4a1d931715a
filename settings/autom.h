#pragma once

#include "settings/calltriggers.h"

#include <QList>
#include <QPair>

namespace zuvPref {

// One call automation: when a call event matches its triggers and phone
// devices, the client starts a program, opens a web address or copies a
// text, with details of the call put in through placeholders. Kept in the
// machine-bound preference record's "automations" list, keyed by id.
//
// The program of a rule is started as it is written, with the argument
// template split into arguments before the call's values go into each one:
// a caller's name or number never becomes a program, an extra argument or
// shell syntax. Values put into a web address are percent-encoded, and only
// http and https addresses are opened.
//
// A new rule takes the next number of a process-wide counter as its id; the
// counter moves past every numeric id read from a file, so a new rule never
// takes the id of a stored one.
class autom : public zuvPref::callTriggers
{
    Q_OBJECT
    // Ids of the phone devices whose calls the rule applies to while
    // triggerOnAllPhoneDevices is false; changed through the invokables.
    Q_PROPERTY(QStringList phoneDevicesIds READ phoneDevicesIds NOTIFY dataChanged)
    // The user's name for the rule; also its display text.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    // 0 start a program, 1 open a web address, 2 copy a text to the
    // clipboard; any other value is kept as it is, and a stored one that is
    // no whole number reads as -1. Only these three run anything.
    Q_PROPERTY(int actionType READ actionType WRITE setActionType NOTIFY dataChanged)
    // Program to start (type 0) or web address to open (type 1).
    Q_PROPERTY(QString actionTarget READ actionTarget WRITE setActionTarget NOTIFY dataChanged)
    // Argument text of the program (type 0).
    Q_PROPERTY(QString actionTargetArgs READ actionTargetArgs WRITE setActionTargetArgs NOTIFY dataChanged)
    // Text to copy (type 2); "$(REMOTE_NUMBER)" by default.
    Q_PROPERTY(QString clipboardContentTemplate READ clipboardContentTemplate WRITE setClipboardContentTemplate NOTIFY dataChanged)

public:
    // The values of one call event: (placeholder, value) pairs, such as
    // ("$(REMOTE_NUMBER)", "+3120..."), in the calls subsystem's order.
    using placeholderList = QList<QPair<QString, QString>>;

    // Defaults, with the next free number as id.
    autom();

    // Performs the rule's action for one call event; never waits for the
    // started program or the desktop.
    void run(const placeholderList& placeholders) const;

    QString name() const { return m_name; }
    void setName(const QString& value);
    int actionType() const { return m_actionType; }
    void setActionType(int value);
    QString actionTarget() const { return m_actionTarget; }
    void setActionTarget(const QString& value);
    QString actionTargetArgs() const { return m_actionTargetArgs; }
    void setActionTargetArgs(const QString& value);
    QString clipboardContentTemplate() const { return m_clipboardContentTemplate; }
    void setClipboardContentTemplate(const QString& value);

    // The rule's name.
    QString displayText() const override;
    // Fills the rule from its settings-file object, id included.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes every value of another rule, its id and deprecated mark
    // included; false (logged) for a null item or one of another class.
    bool update(QSharedPointer<zuv::listItem> other) override;
    // The rule's settings-file object; every text percent-encoded.
    QJsonObject toJSON() const override;

private:
    void startProgram(const placeholderList& placeholders) const;
    void openWebPage(const placeholderList& placeholders) const;
    void copyToClipboard(const placeholderList& placeholders) const;

    QString m_name;
    int m_actionType = 0;
    QString m_actionTarget;
    QString m_actionTargetArgs;
    QString m_clipboardContentTemplate;
};

} // namespace zuvPref
