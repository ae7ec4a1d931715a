#pragma once

#include "settings/autom.h"

#include <QObject>
#include <QSharedPointer>

namespace zuv {

class list;
class routingContext;

// The editor of the signed-in account's call automations, which live in
// its machine-bound preferences. It works on a copy of one automation and
// writes it back by id; the settings store saves the list with the rest of
// those preferences. Without a signed-in account every operation but
// creating a record only logs. GUI thread only.
class automations : public QObject
{
    Q_OBJECT
    // The automation the editor shows: a fresh record, a copy of a stored
    // one, or, once a new record was saved, the very record the list holds.
    // Writing a stored automation selects a new copy of it.
    Q_PROPERTY(zuvPref::autom* selectedAutomation READ selectedAutomation WRITE qmlSetSelectedAutomation NOTIFY
                   selectedAutomationChanged)

public:
    // context must outlive the manager.
    explicit automations(const zuv::routingContext& context, QObject* parent = nullptr);

    zuvPref::autom* selectedAutomation() const { return m_selected.data(); }
    // Selects a copy of the stored automation with the record's id; a null
    // record or an id the list does not hold changes nothing.
    void qmlSetSelectedAutomation(zuvPref::autom* value);

Q_SIGNALS:
    void selectedAutomationChanged();

public Q_SLOTS:
    // Selects a new record with the defaults and a fresh id.
    void qmlCreateAutomation();
    // Selects a copy of the automation at the row, same id included; a row
    // outside the list changes nothing.
    void qmlEditAutomation(int itemIndex);
    // Writes the selection over the stored automation with its id, or
    // appends the selected record itself when none has it.
    void qmlSaveSelectedAutomation();
    // Removes the stored automation with the selection's id; the selection
    // stays.
    void qmlRemoveSelectedAutomation();
    void qmlRemoveAutomation(int itemIndex);

private:
    // The account's automations; null, logged as "<operation>: no local
    // user", without a signed-in account.
    zuv::list* localAutomations(const char* operation) const;
    void select(QSharedPointer<zuvPref::autom> automation);
    static QSharedPointer<zuvPref::autom> copyOf(const QSharedPointer<zuv::listItem>& stored);

    const zuv::routingContext& m_context;
    QSharedPointer<zuvPref::autom> m_selected;
};

} // namespace zuv
