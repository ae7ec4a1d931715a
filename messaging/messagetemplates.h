#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace zuv {

class messagingContext;

// The user's message templates in the hub's list: loaded whole, created,
// changed and removed on the platform, and their texts for the SMS editor.
// The platform pushes no template events. GUI thread only.
class messageTemplates : public QObject
{
    Q_OBJECT

public:
    // context must outlive the manager.
    explicit messageTemplates(zuv::messagingContext& context, QObject* parent = nullptr);

    // The text of the template with that id or at that row; empty when none.
    Q_INVOKABLE QString getTemplateTextById(const QString& id) const;
    Q_INVOKABLE QString getTemplateTextByIndex(int index) const;

Q_SIGNALS:
    // The platform made the template and it is in the list.
    void createFinished(const QString& id, const QString& text);

public Q_SLOTS:
    // Loads the whole list anew.
    void init();
    void create(const QString& name, const QString& text, const QString& type);
    // Of type "all".
    void create(const QString& name, const QString& text);
    // A template no longer in the list comes back with these values.
    void update(const QString& id, const QString& name, const QString& text, const QString& type);
    void update(const QString& id, const QString& name, const QString& text);
    // Leaves the list once the platform removed it.
    void remove(const QString& id);

private:
    static QByteArray form(const QString& name, const QString& text, const QString& type);

    zuv::messagingContext& m_context;
};

} // namespace zuv
