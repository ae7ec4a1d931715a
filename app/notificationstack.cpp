#include "app/notificationstack.h"

#include "base/logger.h"

#include <QJsonDocument>

#include <algorithm>

namespace zuv {

namespace {

// The kinds of card the interface draws; any other type would have no card
// to close it and hold its id forever.
const QStringList cardTypes{QStringLiteral("default"), QStringLiteral("withCall"),
                            QStringLiteral("withTextInput")};
const QString moduleName = QStringLiteral("TrayNotifications");

} // namespace

notificationStack::notificationStack(QObject* parent)
    : QAbstractListModel(parent)
{
    m_clock.start();
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &notificationStack::expire);
}

int notificationStack::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant notificationStack::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const entry& shown = m_shown.at(index.row());
    const member& newest = shown.members.back();
    switch (role) {
    case NotificationIdRole:
        return newest.id;
    case TypeRole:
        return newest.type;
    case TimeoutRole:
        return newest.timeout;
    case EntryDataRole:
        return newest.data;
    case GroupKeyRole:
        return shown.key;
    case GroupCountRole:
        return int(shown.members.size()) + shown.forgotten;
    default:
        return {};
    }
}

QHash<int, QByteArray> notificationStack::roleNames() const
{
    return {{NotificationIdRole, "notificationId"}, {TypeRole, "type"},
            {TimeoutRole, "timeout"},               {EntryDataRole, "entryData"},
            {GroupKeyRole, "groupKey"},             {GroupCountRole, "groupCount"}};
}

void notificationStack::show(const QString& id, const QString& type, int timeout, const QJsonObject& data)
{
    if (m_keyOfId.contains(id))
        return;
    if (!cardTypes.contains(type)) {
        const QJsonObject dropped{{QStringLiteral("id"), id}, {QStringLiteral("type"), type}};
        logger::instance()->warning(moduleName, QStringLiteral("Notification of unknown type dropped"),
                                    QString::fromUtf8(QJsonDocument(dropped).toJson(QJsonDocument::Compact)));
        return;
    }
    const QString key = keyOf(id, data);
    m_keyOfId.insert(id, key);
    member newest{id, type, timeout, data};
    if (const int row = shownRow(key); row >= 0) {
        join(m_shown[row], std::move(newest));
        changed(row);
        return;
    }
    if (const auto found = m_waitingByKey.constFind(key); found != m_waitingByKey.constEnd()) {
        entry& waiting = **found;
        join(waiting, std::move(newest));
        waiting.deadline = deadlineOf(waiting.members.back());
        schedule(waiting.deadline);
        return;
    }
    entry fresh;
    fresh.key = key;
    fresh.members.push_back(std::move(newest));
    if (m_shown.size() < shownLimit) {
        beginInsertRows(QModelIndex(), 0, 0);
        m_shown.prepend(std::move(fresh));
        endInsertRows();
        Q_EMIT countChanged();
        return;
    }
    fresh.deadline = deadlineOf(fresh.members.back());
    wait(std::move(fresh));
}

void notificationStack::remove(const QString& id)
{
    const auto found = m_keyOfId.constFind(id);
    if (found == m_keyOfId.constEnd())
        return;
    const QString key = *found;
    m_keyOfId.erase(found);
    // True when the entry has nothing left to show.
    const auto withdraw = [&id](entry& holder) {
        const auto position = std::find_if(holder.members.begin(), holder.members.end(),
                                           [&id](const member& each) { return each.id == id; });
        if (position != holder.members.end())
            holder.members.erase(position);
        return holder.members.empty();
    };
    if (const int row = shownRow(key); row >= 0) {
        if (withdraw(m_shown[row]))
            removeShownRow(row);
        else
            changed(row);
        return;
    }
    const auto waiting = m_waitingByKey.constFind(key);
    if (waiting != m_waitingByKey.constEnd() && withdraw(**waiting)) {
        dropWaiting(*waiting);
        Q_EMIT hiddenCountChanged();
    }
}

void notificationStack::dismiss(const QString& key, const QString& id)
{
    const int row = shownRow(key);
    if (row < 0)
        return;
    entry& done = m_shown[row];
    // Withdrawn while the card faded: the card closed over the whole group.
    auto last = std::find_if(done.members.begin(), done.members.end(),
                             [&id](const member& each) { return each.id == id; });
    const auto end = last == done.members.end() ? last : std::next(last);
    for (auto each = done.members.begin(); each != end; ++each)
        m_keyOfId.remove(each->id);
    done.members.erase(done.members.begin(), end);
    done.forgotten = 0;
    if (done.members.empty())
        removeShownRow(row);
    else
        changed(row);
}

QString notificationStack::keyOf(const QString& id, const QJsonObject& data)
{
    const QString group = data.value(QLatin1String("group")).toString();
    if (group.isEmpty())
        return QStringLiteral("id:") + id;
    return QStringLiteral("group:") + QString::number(data.value(QLatin1String("origin")).toInt()) + QLatin1Char('\n') +
           group;
}

int notificationStack::shownRow(const QString& key) const
{
    for (int row = 0; row < m_shown.size(); ++row) {
        if (m_shown.at(row).key == key)
            return row;
    }
    return -1;
}

void notificationStack::join(entry& target, member&& newest)
{
    target.members.push_back(std::move(newest));
    if (target.members.size() <= size_t(groupLimit))
        return;
    m_keyOfId.remove(target.members.front().id);
    target.members.pop_front();
    ++target.forgotten;
}

void notificationStack::wait(entry&& waiting)
{
    const bool full = m_waiting.size() >= size_t(waitingLimit);
    if (full)
        dropWaiting(m_waiting.begin());
    const qint64 deadline = waiting.deadline;
    m_waiting.push_back(std::move(waiting));
    m_waitingByKey.insert(m_waiting.back().key, std::prev(m_waiting.end()));
    schedule(deadline);
    if (!full)
        Q_EMIT hiddenCountChanged();
}

void notificationStack::dropWaiting(waitingList::iterator position)
{
    release(*position);
    m_waitingByKey.remove(position->key);
    m_waiting.erase(position);
}

void notificationStack::removeShownRow(int row)
{
    release(m_shown.at(row));
    beginRemoveRows(QModelIndex(), row, row);
    m_shown.removeAt(row);
    endRemoveRows();
    if (m_waiting.empty()) {
        Q_EMIT countChanged();
        return;
    }
    // The oldest waiting came after every card showing: it goes on top.
    entry next = std::move(m_waiting.front());
    m_waitingByKey.remove(next.key);
    m_waiting.pop_front();
    beginInsertRows(QModelIndex(), 0, 0);
    m_shown.prepend(std::move(next));
    endInsertRows();
    Q_EMIT hiddenCountChanged();
}

void notificationStack::release(const entry& done)
{
    for (const member& each : done.members)
        m_keyOfId.remove(each.id);
}

qint64 notificationStack::deadlineOf(const member& newest) const
{
    return newest.timeout > 0 ? m_clock.elapsed() + newest.timeout : 0;
}

void notificationStack::schedule(qint64 deadline)
{
    if (deadline == 0 || (m_expiry.isActive() && m_nextExpiry <= deadline))
        return;
    m_nextExpiry = deadline;
    m_expiry.start(int(std::max<qint64>(0, deadline - m_clock.elapsed())));
}

void notificationStack::expire()
{
    const qint64 now = m_clock.elapsed();
    qint64 next = 0;
    bool dropped = false;
    for (auto each = m_waiting.begin(); each != m_waiting.end();) {
        const qint64 deadline = each->deadline;
        if (deadline != 0 && deadline <= now) {
            dropWaiting(each++);
            dropped = true;
            continue;
        }
        if (deadline != 0 && (next == 0 || deadline < next))
            next = deadline;
        ++each;
    }
    schedule(next);
    if (dropped)
        Q_EMIT hiddenCountChanged();
}

void notificationStack::changed(int row)
{
    const QModelIndex changedIndex = index(row);
    Q_EMIT dataChanged(changedIndex, changedIndex);
}

} // namespace zuv
