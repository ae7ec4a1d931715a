#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "contacts/contact.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <utility>

namespace zuvPref {
class department;
class user;
} // namespace zuvPref

namespace zuv {

class contactRowItem;
class contactsGridContext;

// The company directory and the rows the contacts views show of it: the
// grid (sections, departments, one or two entries per row) and the member
// picker of chat rooms and queues. Filled by the directory manager; every
// other part finds entries here by list id or by number. The model hub
// holds the one instance; everything runs on the GUI thread.
class contactsModel : public QObject
{
    Q_OBJECT
    // The grid's rows: two entries per row in the full-screen view without
    // its slim mode, else one. Chosen at each read.
    Q_PROPERTY(zuv::list* currentModel READ currentModel CONSTANT)
    Q_PROPERTY(zuv::list* popupModel READ popupModel CONSTANT)
    Q_PROPERTY(QString popupSearchText READ popupSearchText WRITE setPopupSearchText NOTIFY popupSearchTextChanged)
    // Set before the members; it rebuilds nothing by itself.
    Q_PROPERTY(bool popupShowMembersOnly READ popupShowMembersOnly WRITE setPopupShowMembersOnly
                   NOTIFY popupShowMembersOnlyChanged)

public:
    using rows = QList<QSharedPointer<zuv::listItem>>;

    // Sections are kept collapsed under these ids, whatever the language.
    static const QString favoritesSectionId;
    static const QString usersSectionId;
    static const QString contactsSectionId;

    // The context gives the selected account's view preferences and the
    // search text; without one nothing is selected and the operations that
    // need the preferences do nothing. It must outlive the model.
    explicit contactsModel(const zuv::contactsGridContext* context = nullptr, QObject* parent = nullptr);
    ~contactsModel() override;

    zuv::list& directory() { return m_directory; }
    zuv::list* currentModel();
    zuv::list* oneColumnRows() { return &m_oneColumnRows; }
    zuv::list* twoColumnRows() { return &m_twoColumnRows; }
    zuv::list* popupModel() { return &m_popupModel; }

    QString popupSearchText() const { return m_popupSearchText; }
    void setPopupSearchText(const QString& value);
    bool popupShowMembersOnly() const { return m_popupShowMembersOnly; }
    void setPopupShowMembersOnly(bool value);
    // Directory entries (compared by identity): the picker lists them first.
    void setPopupMembers(const QList<QSharedPointer<zuv::listItem>>& members);
    const QList<QSharedPointer<zuv::listItem>>& popupMembers() const { return m_popupMembers; }
    bool hasDepartments() const { return m_hasDepartments; }

    // The first item, in directory order, whose list id is exactly listId;
    // null when none. A caller that keeps it keeps the entry alive after it
    // left the directory.
    QSharedPointer<zuv::listItem> contactById(const QString& listId) const;
    // The first entry, in directory order, with that number as extension or
    // field, in any of its stored forms (international with "+" or "00",
    // national with a leading "0"); null when none or for an empty number.
    QSharedPointer<zuv::contact> contactByNumber(const QString& number) const;
    // Makes the index that contactByNumber reads now rather than at its first
    // look-up after a change.
    void indexNumbers() const { ensureNumberIndex(); }

    // The sectioned grid rows for the search text.
    rows buildContactsList(const QString& searchText, bool twoPerRow) const;
    // Drops the entry with that list id, then rebuilds the grid and picker.
    void removeContact(const QString& id);
    // Empties the directory, both grids and the picker.
    void clearAll();

public Q_SLOTS:
    void update();
    void sortAndUpdate(bool initDepartments);
    void sortAndUpdate();
    void updatePopupModel();
    void clearPopupMembersModel();
    void initDepartmentsList();
    // yes true collapses the section, false expands it; folder is its shown
    // title or its section id.
    void expandFolder(bool yes, const QString& folder);
    void collapseDepartment(bool yes, const QString& departmentId);
    QString firstVisibleUserId();
    QString nextContactId(const QString& id);
    QString prevContactId(const QString& id);
    // Whether the section (shown title or section id) is collapsed: the
    // views' expand arrows ask this rather than the stored list.
    bool isFolderCollapsed(const QString& folder) const;
    // The hub's search text changed.
    void onSearchTextChanged();

Q_SIGNALS:
    void collapsedDepartmentsChanged();
    void popupSearchTextChanged();
    void popupShowMembersOnlyChanged();
    // The picker's choice, for the room or queue that filled it (list ids).
    // A JSON array, the type the rooms' and queues' join slots take: a
    // string list reaches QML as a sequence that converts to an empty one.
    void joinMember(const QString& userId);
    void joinMembers(const QJsonArray& userIds);
    void removeMember(const QString& userId);

private:
    struct entryKeys
    {
        QString id;
        QStringList numbers;
        // The entry's numbersRevision when the numbers were read; -1 until
        // the look-up by number first needs them.
        int numbersRevision = -1;
    };

    zuvPref::user* preferences() const;
    QString searchText() const;
    bool twoPerRow() const;
    zuvPref::department* departmentSettings(const QString& departmentId) const;
    QString sectionTitle(const QString& sectionId) const;
    QString sectionIdOf(const QString& folder) const;
    bool sectionCollapsed(const QString& sectionId) const;
    void changeRowsBlock(bool remove);
    void showRows(zuv::list& target, const rows& built);
    rows buildPopupList(const QString& searchText) const;

    void watchDirectory();
    void directoryRowsAppended(int first, int last);
    void directoryRowsChanged(int first, int last);
    void dropIndexes();
    void ensureIdIndex() const;
    void ensureNumberIndex() const;
    // Adds the rows to the index by id, to the index by number, or both.
    void indexRows(int first, int last, bool ids, bool numbers) const;
    entryKeys& keysOf(const zuv::listItem* item) const;
    static void readNumbers(entryKeys& keys, const zuv::contact& entry);

    const zuv::contactsGridContext* m_context = nullptr;
    bool m_hasDepartments = false;
    bool m_popupShowMembersOnly = false;
    QString m_popupSearchText;
    zuv::list m_popupModel;
    QList<QSharedPointer<zuv::listItem>> m_popupMembers;
    zuv::list m_directory;
    zuv::list m_oneColumnRows;
    zuv::list m_twoColumnRows;

    // Look-up indexes over the directory: each built on its first look-up
    // after a change, so that a look-up by id reads no entry's numbers, and
    // extended in place by appends; an entry's own change drops them only
    // when its id or numbers moved. First entry wins.
    mutable bool m_idsIndexed = false;
    mutable bool m_numbersIndexed = false;
    mutable QHash<QString, QSharedPointer<zuv::listItem>> m_byId;
    mutable QHash<QString, QSharedPointer<zuv::contact>> m_byNumber;
    mutable QHash<const zuv::listItem*, entryKeys> m_keysOf;

    // Entry rows kept between rebuilds, by their one or two entries, so that
    // a keystroke reuses them rather than making thousands anew. Dropped
    // when entries leave the directory or the rows outgrow it.
    using entryRowKey = std::pair<const zuv::contact*, const zuv::contact*>;
    mutable QHash<entryRowKey, QSharedPointer<zuv::contactRowItem>> m_entryRows;
    void trimEntryRows() const;

    // The entries matching the search text, in directory order. A keystroke
    // that extends the last text tests only the last matches and the entries
    // changed since, as no other entry can match the longer text.
    QList<QSharedPointer<zuv::contact>> matchingContacts(const QString& searchText) const;
    mutable QString m_matchedText;
    mutable QList<int> m_matchedRows;
    mutable QList<int> m_changedRows;
    mutable bool m_matchesKept = false;
};

} // namespace zuv
