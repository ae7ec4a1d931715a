/*
 * Keeps the company directory in one sorted list and derives from it the rows of the contacts
 * grid, in one or two columns, and of the member picker. A sort puts the directory in order, the
 * entries matching the search text are picked in that order, and a row layout turns them into
 * header and entry rows that replace the shown ones. The builders rely on the directory being
 * sorted already, so a change that affects the order has to go through sortAndUpdate rather than
 * update. Look-ups by id and number use indexes built on first use, and the directory's own change
 * signals extend or drop these along with the kept search matches and cached rows. Without
 * selected preferences the sorts and grid builds log a warning and leave the rows alone.
 */
#include "contacts/contactsmodel.h"

#include "base/logger.h"
#include "base/utility.h"
#include "contacts/contact.h"
#include "contacts/contactrowitem.h"
#include "contacts/contactsgridcontext.h"
#include "contacts/field.h"
#include "settings/department.h"
#include "settings/user.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <climits>
#include <numeric>
#include <optional>

namespace zuv {

namespace {

using gridEntry = QSharedPointer<contact>;
using gridEntries = QList<QSharedPointer<contact>>;

// The end of an entry's id decides its section: outside the favorites, an id with neither ending
// gets no row in the sectioned grid.
const QLatin1String gridUserSuffix("_user");
const QLatin1String gridContactSuffix("_contact");

using gridRowCache = QHash<std::pair<const contact*, const contact*>, QSharedPointer<contactRowItem>>;

// Lays entries out in rows of one or two: with two per row an entry waits
// for a second one, and a header or the end closes the waiting row. Rows of
// the same entries are taken from the cache.
class gridRowLayout
{
public:
    gridRowLayout(contactsModel::rows& out, bool twoPerRow, gridRowCache& cache)
        : m_out(out)
        , m_twoPerRow(twoPerRow)
        , m_cache(cache)
    {
    }

    // With two per row, entries A, B and C give the row (A, B) at B, while C waits until a header
    // or finish closes it as (C, none). A caller that lays out two per row must therefore end with
    // finish, or an odd last entry is lost.
    void add(const gridEntry& entry)
    {
        if (!m_twoPerRow) {
            m_out.append(rowOf(entry, nullptr));
        } else if (!m_waiting) {
            m_waiting = entry;
        } else {
            m_out.append(rowOf(m_waiting, entry));
            m_waiting.reset();
        }
    }

    void header(const QSharedPointer<contactRowItem>& row)
    {
        // The waiting entry belongs to the section above, so its row has to be closed before the
        // header goes in.
        finish();
        m_out.append(row);
    }

    void finish()
    {
        if (m_waiting)
            m_out.append(rowOf(m_waiting, nullptr));
        m_waiting.reset();
    }

private:
    QSharedPointer<contactRowItem> rowOf(const gridEntry& first, const gridEntry& second)
    {
        // The key is the pair, so A alone and A beside B are two different rows. The look-up
        // inserts an empty slot for a new pair, and the reference fills that slot in place;
        // nothing else may be inserted into the cache while it is in use.
        QSharedPointer<contactRowItem>& row = m_cache[{first.data(), second.data()}];
        if (!row) {
            row = QSharedPointer<contactRowItem>::create();
            row->setContact1(first);
            row->setContact2(second);
        }
        return row;
    }

    contactsModel::rows& m_out;
    bool m_twoPerRow;
    gridRowCache& m_cache;
    gridEntry m_waiting;
};

QSharedPointer<contactRowItem> createFolderRow(const QString& title, FolderType::Enum folderType,
                                               bool filteringEnabled)
{
    auto row = QSharedPointer<contactRowItem>::create();
    row->setHeader(title);
    row->setFolderType(folderType);
    row->setFilteringEnabled(filteringEnabled);
    return row;
}

QSharedPointer<contactRowItem> createDepartmentRow(const QString& departmentId, const QString& departmentName)
{
    auto row = QSharedPointer<contactRowItem>::create();
    row->setDepartmentId(departmentId);
    row->setDepartmentName(departmentName);
    row->setFolderType(FolderType::Department);
    return row;
}

// A number as the look-ups compare it: without blanks and punctuation, and
// without the country code or national leading zero.
QString gridNumberKey(const QString& number)
{
    QString digits;
    digits.reserve(number.size());
    for (const QChar c : number) {
        // A plus sign is kept: "+49 (30) 12-34" becomes "+49301234" before the country code is
        // trimmed.
        if (!c.isSpace() && c != u'-' && c != u'(' && c != u')' && c != u'.' && c != u'/')
            digits.append(c);
    }
    return utility::trimCountryCode(digits);
}

// 0 when the text does not hold the search text; higher the earlier it does.
int gridSearchRelevance(const contact& entry, const QString& searchText)
{
    const QString text = entry.name() + u' ' + entry.surname();
    if (text.startsWith(searchText, Qt::CaseInsensitive))
        return INT_MAX;
    // Searching "berg" in "Ann Berg" finds it at 4 and gives INT_MAX - 4, behind "Bergmann Ida"
    // with INT_MAX. Since the name comes first in the text, a hit in it outranks one in the
    // surname.
    const qsizetype at = text.indexOf(searchText, Qt::CaseInsensitive);
    return at >= 0 ? INT_MAX - int(at) : 0;
}

// What the directory's order reads of an item, read once per sort rather
// than at each of its many comparisons.
struct orderKey
{
    bool entry = false;
    bool user = false;
    // Folder 0 holds the favorites, and lower folders sort first.
    int folder = 0;
    QString department;
    QString departmentId;
    QString name;
    QString surname;
};

orderKey orderKeyOf(const listItem& item)
{
    const auto* entry = qobject_cast<const contact*>(&item);
    if (!entry)
        return {};
    return {true,
            entry->isUser(),
            entry->folderIndex(),
            entry->department(),
            entry->departmentId(),
            entry->name(),
            entry->surname()};
}

// Strict weak ordering: names equal but for case fall through to the
// surnames, so that the stable sort is well defined. Anything that is no
// entry goes last.
bool compareByFolderAndName(const orderKey& a, const orderKey& b, bool byDepartment)
{
    // An entry goes before a non-entry; two non-entries compare as equal, which the ordering needs
    // to stay consistent.
    if (!a.entry || !b.entry)
        return a.entry && !b.entry;
    if (a.folder != b.folder)
        return a.folder < b.folder;
    // The folders are equal by now, so a's folder stands for both. Favorites skip the department
    // step and are ordered by name alone.
    if (a.folder != 0 && a.user && byDepartment) {
        const bool aWithout = a.departmentId.isEmpty();
        const bool bWithout = b.departmentId.isEmpty();
        // Exactly one of the two has no department here, and the one that has a department goes
        // first.
        if (aWithout != bWithout)
            return bWithout;
        if (a.department != b.department)
            return a.department < b.department;
        // Departments of one name stay apart.
        if (a.departmentId != b.departmentId)
            return a.departmentId < b.departmentId;
    }
    const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
    if (byName != 0)
        return byName < 0;
    return QString::compare(a.surname, b.surname, Qt::CaseInsensitive) < 0;
}

// Each item's place in the directory's order as a number, equal for items
// that the order does not tell apart (an item held twice among them): the
// keys are read once and compared once per step of one sort, so that the
// list's sort by these numbers puts the items exactly where a sort by the
// keys would, comparing two numbers at each step.
QHash<const listItem*, int> orderRanks(const QList<QSharedPointer<listItem>>& items, bool byDepartment)
{
    QList<orderKey> keys;
    keys.reserve(items.size());
    for (const QSharedPointer<listItem>& item : items)
        keys.append(orderKeyOf(*item));
    // Positions are sorted instead of the keys, so the strings stay where they are and each
    // position still leads back to its item.
    QList<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&keys, byDepartment](int a, int b) {
        return compareByFolderAndName(keys.at(a), keys.at(b), byDepartment);
    });
    QHash<const listItem*, int> ranks;
    ranks.reserve(items.size());
    int rank = 0;
    for (qsizetype at = 0; at < order.size(); ++at) {
        // In sorted order a neighbour is either greater or equal, so one comparison tells whether
        // a new rank starts. Ann, Bob and bob with the same surname get 0, 1 and 1.
        if (at > 0 && compareByFolderAndName(keys.at(order.at(at - 1)), keys.at(order.at(at)), byDepartment))
            ++rank;
        ranks.insert(items.at(order.at(at)).data(), rank);
    }
    return ranks;
}

zuvPref::department* gridDepartmentOf(zuvPref::user* prefs, const QString& departmentId)
{
    // The result is borrowed from the user's department list and holds only as long as the
    // department stays in it. It is null without preferences, or when the id is not in the list.
    return prefs ? qobject_cast<zuvPref::department*>(prefs->departments()->getById(departmentId).data()) : nullptr;
}

// The users of the grid or the picker under their department headers: with
// grouping, a user whose department is hidden or unknown is left out unless
// searching, and a collapsed department shows its header only. A header
// stands for one department id, as the collapse does: two departments of one
// name get one each.
void layOutUsers(gridRowLayout& layout, const gridEntries& users, zuvPref::user* prefs, bool hasDepartments,
                 bool searching)
{
    const bool grouping = prefs && prefs->showContactsDepartments();
    // Unset at first, so it differs even from an empty department id. Headers appear where the id
    // changes from one user to the next: d1, d1, d2 gives two. This needs the users sorted by
    // department, otherwise a department would get its header again each time it recurs.
    std::optional<QString> lastDepartmentId;
    for (const gridEntry& entry : users) {
        const zuvPref::department* department = grouping ? gridDepartmentOf(prefs, entry->departmentId()) : nullptr;
        if ((department && department->visible()) || searching) {
            // A department without a name gets no header, so its users follow directly on the rows
            // before them.
            if (grouping && hasDepartments && lastDepartmentId != entry->departmentId()
                && !entry->department().isEmpty()) {
                layout.header(createDepartmentRow(entry->departmentId(), entry->department()));
                lastDepartmentId = entry->departmentId();
            }
        } else if (grouping) {
            continue;
        }
        // The header is already laid out at this point, so a collapsed department still shows it
        // and can be expanded again. A search ignores the collapse.
        if (!(department && department->collapsed() && !searching))
            layout.add(entry);
    }
}

gridEntry gridEntryOf(const QSharedPointer<listItem>& item)
{
    return item.objectCast<contact>();
}

const contactRowItem* gridRowAt(const list& rows, int row)
{
    return qobject_cast<const contactRowItem*>(rows.itemAt(row));
}

// The differing rows of the longer list, one block after a collapse or an
// expansion, and the row where the block starts; -1 when none differs.
int differingRows(const contactsModel::rows& newRows, const contactsModel::rows& oldRows,
                  contactsModel::rows& differing)
{
    const bool newLonger = newRows.size() >= oldRows.size();
    const contactsModel::rows& longer = newLonger ? newRows : oldRows;
    const contactsModel::rows& shorter = newLonger ? oldRows : newRows;
    QSet<QString> shorterIds;
    shorterIds.reserve(shorter.size());
    for (const QSharedPointer<listItem>& row : shorter)
        shorterIds.insert(row->id());
    // Walking from the end and prepending keeps the block in its order and leaves the lowest
    // differing row in first. Old rows F, a, b, U against new rows F, U give the block a, b and
    // the row 1. The result describes one block only if the differing rows are adjacent, as after
    // a single collapse or expansion.
    int first = -1;
    for (qsizetype row = longer.size() - 1; row >= 0; --row) {
        if (!shorterIds.contains(longer.at(row)->id())) {
            differing.prepend(longer.at(row));
            first = int(row);
        }
    }
    return first;
}

} // namespace

// Collapsed sections are stored under these ids and not under their translated titles, so a
// collapse survives a change of the language. Changing an id would lose the collapses already
// stored under it.
const QString contactsModel::favoritesSectionId = QStringLiteral("favorites");
const QString contactsModel::usersSectionId = QStringLiteral("users");
const QString contactsModel::contactsSectionId = QStringLiteral("contacts");

contactsModel::contactsModel(const contactsGridContext* context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    m_directory.setObjectName(QStringLiteral("directory"));
    m_oneColumnRows.setObjectName(QStringLiteral("oneColumnRows"));
    m_twoColumnRows.setObjectName(QStringLiteral("twoColumnRows"));
    m_popupModel.setObjectName(QStringLiteral("popupModel"));
    connect(this, &contactsModel::popupSearchTextChanged, this, &contactsModel::updatePopupModel);
    watchDirectory();
}

contactsModel::~contactsModel() = default;

list* contactsModel::currentModel()
{
    // A build fills only the list returned here. After a switch between one and two columns update
    // has to run, since the other list still holds the rows of its last build.
    return twoPerRow() ? &m_twoColumnRows : &m_oneColumnRows;
}

void contactsModel::setPopupSearchText(const QString& value)
{
    if (m_popupSearchText == value)
        return;
    m_popupSearchText = value;
    Q_EMIT popupSearchTextChanged();
}

void contactsModel::setPopupShowMembersOnly(bool value)
{
    if (m_popupShowMembersOnly == value)
        return;
    m_popupShowMembersOnly = value;
    Q_EMIT popupShowMembersOnlyChanged();
}

void contactsModel::setPopupMembers(const QList<QSharedPointer<listItem>>& members)
{
    // Members are later told apart by object and not by id, so these have to be the directory's
    // own entries for the picker to leave them out of its other sections.
    m_popupMembers = members;
    updatePopupModel();
}

void contactsModel::clearPopupMembersModel()
{
    setPopupMembers({});
}

// --- preferences -----------------------------------------------------------

zuvPref::user* contactsModel::preferences() const
{
    // Null without a context as well as without a selected account, so callers need to test one
    // case only.
    return m_context ? m_context->gridPreferences() : nullptr;
}

QString contactsModel::searchText() const
{
    return m_context ? m_context->gridSearchText() : QString();
}

bool contactsModel::twoPerRow() const
{
    const zuvPref::user* prefs = preferences();
    return prefs && prefs->fullscreenMode() && !prefs->fullscreenContactsSlimMode();
}

zuvPref::department* contactsModel::departmentSettings(const QString& departmentId) const
{
    return gridDepartmentOf(preferences(), departmentId);
}

QString contactsModel::sectionTitle(const QString& sectionId) const
{
    if (sectionId == favoritesSectionId)
        return tr("Favorites");
    if (sectionId == usersSectionId)
        return tr("Users");
    if (sectionId == contactsSectionId)
        return tr("Contacts");
    return sectionId;
}

QString contactsModel::sectionIdOf(const QString& folder) const
{
    // A caller may pass either the id or the title in the current language; other text comes back
    // unchanged and then counts as its own section id.
    for (const QString& id : {favoritesSectionId, usersSectionId, contactsSectionId}) {
        if (folder == id || folder == sectionTitle(id))
            return id;
    }
    return folder;
}

// Titles stored by earlier versions still count in the language they were
// stored in.
bool contactsModel::sectionCollapsed(const QString& sectionId) const
{
    const zuvPref::user* prefs = preferences();
    if (!prefs)
        return false;
    const QStringList folders = prefs->collapsedFolders();
    return folders.contains(sectionId) || folders.contains(sectionTitle(sectionId));
}

bool contactsModel::isFolderCollapsed(const QString& folder) const
{
    return sectionCollapsed(sectionIdOf(folder));
}

// --- sorting and the grid --------------------------------------------------

void contactsModel::onSearchTextChanged()
{
    const zuvPref::user* prefs = preferences();
    if (!prefs) {
        logger::instance()->warning(logger::classModule(this), "searchTextChanged: selected shared user is null");
        return;
    }
    // With the alternative sorting the order itself depends on the search text, so each change
    // sorts anew, and clearing the text brings back the folder order. Otherwise the text only
    // filters, and the order can stay.
    if (prefs->alternativeContactsSorting())
        sortAndUpdate(false);
    else
        update();
}

void contactsModel::sortAndUpdate()
{
    sortAndUpdate(false);
}

void contactsModel::sortAndUpdate(bool initDepartments)
{
    const zuvPref::user* prefs = preferences();
    if (!prefs) {
        logger::instance()->warning(logger::classModule(this), "sortAndUpdate: selected shared user is null");
        return;
    }
    const QString text = searchText();
    if (text.isEmpty() || !prefs->alternativeContactsSorting()) {
        // Computed in full before the sort starts, so the comparison reads no entry fields while
        // items move. Looking up by address works because sorting moves the pointers and not the
        // items.
        const QHash<const listItem*, int> ranks = orderRanks(m_directory.items(), prefs->showContactsDepartments());
        m_directory.sort(false, [&ranks](const QSharedPointer<listItem>& a, const QSharedPointer<listItem>& b) {
            return ranks.value(a.data()) < ranks.value(b.data());
        });
    } else {
        // The relevance is read once per item before the sort. Items that are no entries, and
        // entries whose name does not hold the text, get 0 and go to the end.
        QHash<const listItem*, int> relevance;
        relevance.reserve(m_directory.count());
        for (const QSharedPointer<listItem>& item : m_directory.items()) {
            const auto* entry = qobject_cast<const contact*>(item.data());
            relevance.insert(item.data(), entry ? gridSearchRelevance(*entry, text) : 0);
        }
        m_directory.sort(false, [&relevance](const QSharedPointer<listItem>& a, const QSharedPointer<listItem>& b) {
            return relevance.value(a.data()) > relevance.value(b.data());
        });
    }
    // The department settings must be current before the rows are built: with grouping, a user
    // whose department is not in the list yet would be left out.
    if (initDepartments)
        initDepartmentsList();
    update();
    updatePopupModel();
}

void contactsModel::update()
{
    const zuvPref::user* prefs = preferences();
    if (!prefs) {
        logger::instance()->warning(logger::classModule(this), "update: selected shared user is null");
        return;
    }
    const QString text = searchText();
    if (!prefs->alternativeContactsSorting() || text.isEmpty()) {
        showRows(*currentModel(), buildContactsList(text, twoPerRow()));
        return;
    }
    rows built;
    // Trimming comes before the layout, so that the rows this build puts in the cache are there
    // for the next one.
    trimEntryRows();
    gridRowLayout layout(built, twoPerRow(), m_entryRows);
    // Search results with the alternative sorting form one flat list without headers, in the
    // directory's order, which the sort has set by relevance.
    for (const gridEntry& entry : matchingContacts(text))
        layout.add(entry);
    layout.finish();
    showRows(*currentModel(), built);
}

QList<QSharedPointer<contact>> contactsModel::matchingContacts(const QString& searchText) const
{
    const QList<QSharedPointer<listItem>>& items = m_directory.items();
    gridEntries matches;
    QList<int> matchedRows;
    matches.reserve(items.size());
    matchedRows.reserve(items.size());
    const auto test = [&](int row) {
        gridEntry entry = gridEntryOf(items.at(row));
        // An empty text matches every entry.
        if (entry && (searchText.isEmpty() || entry->matchesSearchText(searchText))) {
            matches.append(std::move(entry));
            matchedRows.append(row);
        }
    };
    // A text that continues the last one can only narrow its result: after "an" matched rows 2, 5
    // and 9, "ann" tests just these and the rows changed since. This relies on matchesSearchText
    // accepting a longer text only where it accepts the beginning of it. After an empty text, or
    // once the rows have moved, everything is tested.
    if (m_matchesKept && !m_matchedText.isEmpty() && searchText.startsWith(m_matchedText)) {
        // Changed rows are tested too, as an edit may have made them match. They come unordered
        // and may repeat: 2, 5, 9 with 5, 3 becomes 2, 3, 5, 9, which keeps the directory's order
        // and adds no entry twice.
        QList<int> tested = m_matchedRows + m_changedRows;
        std::sort(tested.begin(), tested.end());
        tested.erase(std::unique(tested.begin(), tested.end()), tested.end());
        for (int row : std::as_const(tested))
            test(row);
    } else {
        for (int row = 0; row < items.size(); ++row)
            test(row);
    }
    // Kept for the next call, with row numbers that hold only until the directory's rows move. The
    // changed rows can be cleared because this result already takes them into account.
    m_matchedText = searchText;
    m_matchedRows = std::move(matchedRows);
    m_changedRows.clear();
    m_matchesKept = true;
    return matches;
}

// Filled by insertion, so that the rows report their entries' changes as
// row changes.
void contactsModel::showRows(list& target, const rows& built)
{
    target.clear();
    target.insert(0, built);
}

contactsModel::rows contactsModel::buildContactsList(const QString& searchText, bool twoPerRow) const
{
    if (!preferences()) {
        logger::instance()->warning(logger::classModule(this), "buildContactsList: selected shared user is null");
        return {};
    }
    const bool searching = !searchText.isEmpty();
    const gridEntries candidates = matchingContacts(searchText);

    rows built;
    trimEntryRows();
    gridRowLayout layout(built, twoPerRow, m_entryRows);
    // The folder order puts favorites first, so the first candidate tells whether there are any.
    // Without one the header is left out, while the headers for users and contacts are laid out
    // even when nothing follows them.
    if (!candidates.isEmpty() && candidates.first()->folderIndex() == 0) {
        layout.header(createFolderRow(sectionTitle(favoritesSectionId), FolderType::HeaderFavorites, false));
        if (searching || !sectionCollapsed(favoritesSectionId)) {
            for (const gridEntry& entry : std::as_const(candidates)) {
                if (entry->folderIndex() == 0)
                    layout.add(entry);
            }
        }
    }

    layout.header(createFolderRow(sectionTitle(usersSectionId), FolderType::HeaderUsers, true));
    if (searching || !sectionCollapsed(usersSectionId)) {
        gridEntries users;
        for (const gridEntry& entry : std::as_const(candidates)) {
            // Favorites are skipped here and among the contacts below, so an entry shows in one
            // section only.
            if (entry->folderIndex() != 0 && entry->id().endsWith(gridUserSuffix))
                users.append(entry);
        }
        layOutUsers(layout, users, preferences(), m_hasDepartments, searching);
    }

    layout.header(createFolderRow(sectionTitle(contactsSectionId), FolderType::HeaderContacts, false));
    if (searching || !sectionCollapsed(contactsSectionId)) {
        for (const gridEntry& entry : std::as_const(candidates)) {
            if (entry->folderIndex() != 0 && entry->id().endsWith(gridContactSuffix))
                layout.add(entry);
        }
    }
    layout.finish();
    return built;
}

// --- departments, collapse and navigation ----------------------------------

void contactsModel::initDepartmentsList()
{
    zuvPref::user* prefs = preferences();
    if (!prefs) {
        logger::instance()->warning(logger::classModule(this), "initDepartmentsList: selected shared user is null");
        return;
    }
    list* departments = prefs->departments();
    // Every department is marked first and those still in use are unmarked below, so that
    // removeDeprecated drops just the ones that no entry names any more.
    departments->setAllDeprecated();
    QMap<QString, QString> found;
    for (const QSharedPointer<listItem>& item : m_directory.items()) {
        const auto* entry = qobject_cast<const contact*>(item.data());
        if (!entry)
            continue;
        const QString id = entry->departmentId();
        if (!id.isEmpty())
            m_hasDepartments = true;
        // The first name that is not empty wins for an id: "" followed by "Sales" gives "Sales".
        // The empty id is collected as well, so users without a department have a setting to be
        // found by when the grid is grouped.
        const auto known = found.constFind(id);
        if (known == found.cend() || known->isEmpty())
            found.insert(id, entry->department());
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        // A known department is kept as an object and only renamed, so its visible and collapsed
        // settings survive the refresh.
        if (zuvPref::department* kept = gridDepartmentOf(prefs, it.key())) {
            kept->setDeprecated(false);
            kept->setName(it.value());
            continue;
        }
        auto added = QSharedPointer<zuvPref::department>::create();
        added->setId(it.key());
        added->setName(it.value());
        departments->append(added);
    }
    departments->removeDeprecated();
    prefs->sortedDepartments()->invalidate();
}

void contactsModel::expandFolder(bool yes, const QString& folder)
{
    zuvPref::user* prefs = preferences();
    if (!prefs) {
        logger::instance()->warning(logger::classModule(this), "expandFolder: selected shared user is null");
        return;
    }
    const QString sectionId = sectionIdOf(folder);
    QStringList folders = prefs->collapsedFolders();
    // Despite the method's name, true collapses the section and false expands it.
    if (yes) {
        folders.append(sectionId);
    } else {
        // All occurrences go, because collapsing appends without looking for an earlier one. The
        // title has to go too, since sectionCollapsed counts it and the section would otherwise
        // stay collapsed.
        folders.removeAll(sectionId);
        folders.removeAll(sectionTitle(sectionId));
    }
    prefs->setCollapsedFolders(folders);
    // The preference must be stored before this call, which rebuilds the rows from the preferences
    // and compares them with the shown ones.
    changeRowsBlock(yes);
}

void contactsModel::collapseDepartment(bool yes, const QString& departmentId)
{
    zuvPref::department* department = departmentSettings(departmentId);
    // True collapses here as well. An unknown department, or one already in that state, changes no
    // rows and sends no signal.
    if (!department || department->collapsed() == yes)
        return;
    department->setCollapsed(yes);
    changeRowsBlock(yes);
    Q_EMIT collapsedDepartmentsChanged();
}

// While searching every section shows expanded, so the rows stay as they are
// (and a flat list of search results has no sections to change).
void contactsModel::changeRowsBlock(bool remove)
{
    const QString text = searchText();
    if (!text.isEmpty())
        return;
    list* target = currentModel();
    rows differing;
    // Only the block that came or went is changed, so the other rows stay in place. A header
    // closes a half-filled row, so with two per row the sections outside the block keep their
    // pairs and the difference stays in one piece.
    const int at = differingRows(buildContactsList(text, twoPerRow()), target->items(), differing);
    if (at < 0 || differing.isEmpty())
        return;
    if (remove)
        target->removeRange(at, int(differing.size()));
    else
        target->insert(at, differing);
}

QString contactsModel::firstVisibleUserId()
{
    const list* grid = currentModel();
    for (int row = 0; row < grid->count(); ++row) {
        const contactRowItem* item = gridRowAt(*grid, row);
        if (!item || !item->isEntryRow())
            continue;
        // Both places of a row are looked at, so with two per row a user beside a contact is found
        // too. A favorite user counts, and the result is empty when no user is shown.
        for (const contact* entry : {item->contact1Item(), item->contact2Item()}) {
            if (entry && entry->id().endsWith(gridUserSuffix))
                return entry->id();
        }
    }
    return {};
}

QString contactsModel::nextContactId(const QString& id)
{
    const list* grid = currentModel();
    // An empty id starts at the top. An id that is not found has index -1 and so gives row 0,
    // which a found one cannot give; that is how the next test tells them apart. Steps go from row
    // to row, so with two per row both entries are passed at once.
    int row = id.isEmpty() ? 0 : grid->findIndex(id) + 1;
    if (!id.isEmpty() && row == 0)
        return {};
    for (; row < grid->count(); ++row) {
        const contactRowItem* item = gridRowAt(*grid, row);
        if (item && item->isEntryRow())
            return item->id();
    }
    return {};
}

QString contactsModel::prevContactId(const QString& id)
{
    const list* grid = currentModel();
    // The mirror of nextContactId: an empty id starts at the last row. The first row gives -1 and
    // ends without a result, while an id that is not found gives -2, which the next test catches.
    int row = id.isEmpty() ? grid->count() - 1 : grid->findIndex(id) - 1;
    if (!id.isEmpty() && row < -1)
        return {};
    for (; row >= 0; --row) {
        const contactRowItem* item = gridRowAt(*grid, row);
        if (item && item->isEntryRow())
            return item->id();
    }
    return {};
}

// --- the member picker -----------------------------------------------------

void contactsModel::updatePopupModel()
{
    showRows(m_popupModel, buildPopupList(m_popupSearchText));
}

contactsModel::rows contactsModel::buildPopupList(const QString& searchText) const
{
    QSet<const listItem*> members;
    members.reserve(m_popupMembers.size());
    for (const QSharedPointer<listItem>& member : m_popupMembers)
        members.insert(member.data());

    gridEntries nonMembers;
    for (const QSharedPointer<listItem>& item : m_directory.items()) {
        gridEntry entry = gridEntryOf(item);
        // The picker offers users alone, and members are left out here because they have a section
        // of their own.
        if (!entry || members.contains(item.data()) || !entry->id().endsWith(gridUserSuffix)
            || !entry->matchesSearchText(searchText))
            continue;
        // The flag sits on the entry shared with the directory and not on a row, so building the
        // picker's rows also writes to the entries. Entries that the search leaves out keep the
        // flag they had.
        entry->setIsMember(false);
        nonMembers.append(std::move(entry));
    }

    rows built;
    trimEntryRows();
    // The cache is shared with the grid, so in one column the picker and the grid show the same
    // row object for an entry.
    gridRowLayout layout(built, false, m_entryRows); // one entry per row
    if (!m_popupMembers.isEmpty()) {
        layout.header(createFolderRow(tr("Members"), FolderType::HeaderMembers, false));
        for (const QSharedPointer<listItem>& member : m_popupMembers) {
            const gridEntry entry = gridEntryOf(member);
            if (!entry || !entry->matchesSearchText(searchText))
                continue;
            entry->setIsMember(true);
            layout.add(entry);
        }
    }
    // Leaving without finish loses nothing, as one entry per row never leaves one waiting.
    if (m_popupShowMembersOnly)
        return built;

    if (!nonMembers.isEmpty() && nonMembers.first()->folderIndex() == 0) {
        layout.header(createFolderRow(sectionTitle(favoritesSectionId), FolderType::HeaderFavorites, false));
        for (const gridEntry& entry : std::as_const(nonMembers)) {
            if (entry->folderIndex() == 0)
                layout.add(entry);
        }
    }
    layout.header(createFolderRow(sectionTitle(usersSectionId), FolderType::HeaderUsers, true));
    gridEntries users;
    for (const gridEntry& entry : std::as_const(nonMembers)) {
        if (entry->folderIndex() != 0)
            users.append(entry);
    }
    // The picker's own text decides whether this is a search, not the global one. Collapsed
    // sections have no effect in the picker, but collapsed departments do.
    layOutUsers(layout, users, preferences(), m_hasDepartments, !searchText.isEmpty());
    layout.finish();
    return built;
}

// --- directory changes and look-ups ----------------------------------------

void contactsModel::removeContact(const QString& id)
{
    // The removal comes first: its signal drops the kept matches and cached rows, so both rebuilds
    // below start without the departed entry.
    m_directory.remove(id);
    update();
    updatePopupModel();
}

// A row keeps its entries alive: rows of entries that may have left go.
void contactsModel::trimEntryRows() const
{
    // With 100 entries the cache may grow to 364 rows. Emptying it costs only the reuse, since the
    // lists hold the rows they show themselves.
    if (m_entryRows.size() > 3 * qsizetype(m_directory.count()) + 64)
        m_entryRows.clear();
}

void contactsModel::clearAll()
{
    m_entryRows.clear();
    m_directory.clear();
    m_oneColumnRows.clear();
    m_twoColumnRows.clear();
    m_popupModel.clear();
}

void contactsModel::watchDirectory()
{
    connect(&m_directory, &list::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { directoryRowsAppended(first, last); });
    connect(&m_directory, &list::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { directoryRowsChanged(from.row(), to.row()); });
    // A departed entry's address may come again with a new one.
    const auto entriesLeft = [this] {
        // The indexes, keys and cached rows are found by address or hold entries, so all three go
        // together when entries leave.
        dropIndexes();
        m_keysOf.clear();
        m_entryRows.clear();
    };
    connect(&m_directory, &list::rowsRemoved, this, entriesLeft);
    connect(&m_directory, &list::modelReset, this, entriesLeft);
    // After a move the entries are all still there, so their keys and rows stay usable, and only
    // what depends on the order is dropped.
    connect(&m_directory, &list::rowsMoved, this, &contactsModel::dropIndexes);
    connect(&m_directory, &list::layoutChanged, this, &contactsModel::dropIndexes);
}

// Appended entries come after every indexed one, so the indexes grow in
// place; an insertion elsewhere changes who comes first.
void contactsModel::directoryRowsAppended(int first, int last)
{
    // Row numbers may have shifted and the new rows are untested, so the next search tests all
    // entries, whether or not an index exists.
    m_matchesKept = false;
    if (!m_idsIndexed && !m_numbersIndexed)
        return;
    // The rows are already in the list: two entries appended to ten give first 10, last 11 and a
    // count of 12.
    if (last == m_directory.count() - 1)
        indexRows(first, last, m_idsIndexed, m_numbersIndexed);
    else
        dropIndexes();
}

// Presence and the like change often and move no key: only an entry whose
// id or numbers moved costs a rebuild. The keys of every known entry stay
// current, so that a rebuild after a sort reads them rather than the fields.
void contactsModel::directoryRowsChanged(int first, int last)
{
    if (m_matchesKept) {
        for (int row = first; row <= last; ++row)
            m_changedRows.append(row);
        // Once more changes are noted than there are entries, a full test costs no more, and
        // giving up the matches also stops this list from growing between two searches.
        if (m_changedRows.size() > m_directory.count())
            m_matchesKept = false;
    }
    for (int row = first; row <= last; ++row) {
        const listItem* item = m_directory.itemAt(row);
        const auto known = m_keysOf.find(item);
        // Indexing a row records its keys, so an item without keys is in no index and has nothing
        // to update.
        if (known == m_keysOf.end())
            continue;
        bool moved = known->id != item->id();
        known->id = item->id();
        const auto* entry = qobject_cast<const contact*>(item);
        // Numbers not read so far, marked by a negative revision, are left to the number index. A
        // new revision alone does not cost a rebuild: "12-34" edited to "1234" has the same key,
        // and the comparison below finds nothing moved.
        if (entry && known->numbersRevision >= 0 && known->numbersRevision != entry->numbersRevision()) {
            const QStringList before = known->numbers;
            readNumbers(*known, *entry);
            moved = moved || known->numbers != before;
        }
        if (moved)
            dropIndexes();
    }
}

// Rows moved or left: the indexes and the kept matches no longer hold.
void contactsModel::dropIndexes()
{
    // Only the flags are reset; the next look-up empties and refills its index, so several changes
    // in a row cost one rebuild.
    m_idsIndexed = false;
    m_numbersIndexed = false;
    m_matchesKept = false;
}

void contactsModel::ensureIdIndex() const
{
    if (m_idsIndexed)
        return;
    m_byId.clear();
    m_byId.reserve(m_directory.count());
    m_keysOf.reserve(m_directory.count());
    // The flag is set after the rows are indexed, and the keys read here remain for later
    // rebuilds.
    indexRows(0, m_directory.count() - 1, true, false);
    m_idsIndexed = true;
}

void contactsModel::ensureNumberIndex() const
{
    if (m_numbersIndexed)
        return;
    m_byNumber.clear();
    m_byNumber.reserve(m_directory.count() * 2);
    m_keysOf.reserve(m_directory.count());
    indexRows(0, m_directory.count() - 1, false, true);
    m_numbersIndexed = true;
}

// Only an entry has numbers.
void contactsModel::indexRows(int first, int last, bool ids, bool numbers) const
{
    for (int row = first; row <= last; ++row) {
        const QSharedPointer<listItem> item = m_directory.getAt(row);
        // The reference points into the hash and may not outlive this pass, as the next row can
        // insert and move the stored keys.
        entryKeys& keys = keysOf(item.data());
        // The first row with an id wins, and the same goes for numbers below. When two entries
        // share a number, the one higher in the directory's order is found, which is why a sort
        // has to drop the indexes.
        if (ids && !m_byId.contains(keys.id))
            m_byId.insert(keys.id, item);
        const auto* typed = numbers ? qobject_cast<const contact*>(item.data()) : nullptr;
        if (!typed)
            continue;
        // The numbers are normalized again only if the entry's revision has changed since they
        // were read, so a rebuild after a sort is mostly look-ups.
        if (keys.numbersRevision != typed->numbersRevision())
            readNumbers(keys, *typed);
        if (keys.numbers.isEmpty())
            continue;
        const gridEntry entry = item.staticCast<contact>();
        for (const QString& number : std::as_const(keys.numbers)) {
            if (!m_byNumber.contains(number))
                m_byNumber.insert(number, entry);
        }
    }
}

contactsModel::entryKeys& contactsModel::keysOf(const listItem* item) const
{
    auto known = m_keysOf.find(item);
    if (known == m_keysOf.end())
        known = m_keysOf.insert(item, {item->id(), {}});
    return *known;
}

void contactsModel::readNumbers(entryKeys& keys, const contact& entry)
{
    // The revision is stored along with the numbers it belongs to, as later calls compare it to
    // decide whether to read again. The extension is treated like any other number, and values
    // with nothing left after normalizing are skipped.
    keys.numbersRevision = entry.numbersRevision();
    keys.numbers.clear();
    const QString extension = gridNumberKey(entry.extension());
    if (!extension.isEmpty())
        keys.numbers.append(extension);
    const QStringList values = entry.numbers();
    for (const QString& value : values) {
        const QString number = gridNumberKey(value);
        if (!number.isEmpty())
            keys.numbers.append(number);
    }
}

QSharedPointer<listItem> contactsModel::contactById(const QString& listId) const
{
    ensureIdIndex();
    return m_byId.value(listId);
}

QSharedPointer<contact> contactsModel::contactByNumber(const QString& number) const
{
    // The number goes through the same normalizing as the indexed ones, so differences in spacing
    // or punctuation do not matter. Input such as "( )" leaves an empty key, and null is returned
    // without building the index.
    const QString key = gridNumberKey(number);
    if (key.isEmpty())
        return nullptr;
    ensureNumberIndex();
    return m_byNumber.value(key);
}

} // namespace zuv
