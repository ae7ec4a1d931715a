#pragma once

#include "base/listitem.h"

#include <QDateTime>
#include <QSharedPointer>
#include <QString>

namespace zuv {

class contact;
class contactCentreContext;

// Common base of the web chat items: live sessions, ended chats and their
// events. It carries the chat's start and end and the view states; the
// setters call the hooks so that subclasses react before the signal.
class webchatListItem : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QDateTime createdWhen READ createdWhen WRITE setCreatedWhen NOTIFY dataChanged)
    Q_PROPERTY(QDateTime endedWhen READ endedWhen WRITE setEndedWhen NOTIFY dataChanged)
    Q_PROPERTY(bool isEnded READ isEnded WRITE setIsEnded NOTIFY dataChanged)
    Q_PROPERTY(QString endedReasonText READ endedReasonText WRITE setEndedReasonText NOTIFY dataChanged)
    // Who ended the chat as the platform names it ("USER", "AGENT").
    Q_PROPERTY(QString endedBy READ endedBy WRITE setEndedBy NOTIFY dataChanged)
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setIsExpanded NOTIFY isExpandedChanged)
    // A request of the item is outstanding.
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    // The item was taken out of its collection; its views close.
    Q_PROPERTY(bool isUnloaded READ isUnloaded WRITE setIsUnloaded NOTIFY isUnloadedChanged)

public:
    webchatListItem();

    QDateTime createdWhen() const { return m_createdWhen; }
    void setCreatedWhen(const QDateTime& value);
    QDateTime endedWhen() const { return m_endedWhen; }
    // Also sets isEnded to whether the value is a valid date-time.
    void setEndedWhen(const QDateTime& value);
    bool isEnded() const { return m_isEnded; }
    void setIsEnded(bool value);
    QString endedReasonText() const { return m_endedReasonText; }
    void setEndedReasonText(const QString& value);
    QString endedBy() const { return m_endedBy; }
    void setEndedBy(const QString& value);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool value);
    bool isExpanded() const { return m_isExpanded; }
    void setIsExpanded(bool value);
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool value);
    bool isUnloaded() const { return m_isUnloaded; }
    void setIsUnloaded(bool value);

Q_SIGNALS:
    void isSelectedChanged();
    void isExpandedChanged();
    void isLoadingChanged();
    void isUnloadedChanged();

public Q_SLOTS:
    // Hooks called by the setters after storing and before the signal; they
    // do nothing here.
    virtual void onCreatedWhenChanged();
    virtual void onEndedWhenChanged();
    virtual void onIsSelectedChanged(bool newValue);
    virtual void onIsExpandedChanged(bool newValue);
    virtual void onIsLoadingChanged(bool newValue);

protected:
    // The directory entry of the agent with that platform user id: the own
    // user's entry by its own list id, a colleague's by "<id>_user"; null
    // when the directory has none, and, with a warning under this item's
    // class, without an own user.
    QSharedPointer<zuv::contact> findAgent(zuv::contactCentreContext& context, const QString& userId) const;

private:
    QDateTime m_createdWhen;
    QDateTime m_endedWhen;
    QString m_endedReasonText;
    QString m_endedBy;
    bool m_isEnded = false;
    bool m_isSelected = false;
    bool m_isExpanded = false;
    bool m_isLoading = false;
    bool m_isUnloaded = false;
};

} // namespace zuv
