// The contacts grid over the stand-in's demo company (2,000 users and 5,000
// contacts, read from its records into directory entries), grouped by
// department, one entry per row:
// - a search keystroke rebuilding the grid: a one-letter search (most rows
//   stay) and the return to the empty search (the whole grid), against the
//   same filtering and sectioning on plain structs in a QList;
// - 300 contactByNumber look-ups (numbers of users and contacts asked in
//   international, "00" and national form, some unknown), against the same
//   normalisation and a QHash of plain entries;
// - the first look-up after a sort of the directory, which rebuilds the
//   indexes in the new order, against building the same QHashes from the
//   stored numbers of plain entries.
// Budget: 10 ms per keystroke (Release). Prints the process RSS at the end.
// Run by hand: taskset -c 6,7 build-rel/bench/bench_contactsgrid [pairs]

#include "base/utility.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/field.h"
#include "settings/department.h"
#include "settings/user.h"
#include "tests/fakeplatform/democompany.h"
#include "tests/support/directorycontextdouble.h"

#include "benchfigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTextStream>

namespace {

// Only the printed verdict depends on this: a program median above it prints MISSED, but the exit
// code stays 0.
constexpr double keystrokeBudgetMs = 10.0;
// The number of look-ups timed as one sample, so the figure is for the whole batch and not for one
// number. The figure's title in main spells out 300 by hand and has to change with it.
constexpr int lookUps = 300;

// An entry as the baseline holds it: the searched texts and the numbers.
struct plainEntry
{
    // plainOf fills this struct by position. Two neighbouring strings swapped here would still
    // compile and put the texts in the wrong fields.
    QString id;
    QString name;
    QString surname;
    QString extension;
    QString note;
    QString department;
    QString departmentId;
    QStringList fieldValues;
    QStringList numbers; // as stored
    // plainGrid treats 0 as a favourite; with any other value, the user flag decides between the
    // Users and Contacts sections.
    int folder = 1;
    bool user = true;
};

// A row is either a header or an entry. Headers have a kind from 0 (department) to 3 and leave
// first at -1; entry rows have kind -1 and their index into the entries in first.
struct plainRow
{
    int kind = -1; // FolderType values
    QString header;
    QString departmentId;
    QString departmentName;
    int first = -1;
};

// The defaults do not stand for a department missing from the hash: plainGrid hides the users of
// an unknown department unless a search is on.
struct plainDepartment
{
    bool visible = true;
    bool collapsed = false;
};

// Each word must occur in some text of the entry, but different words may match different texts:
// "ma 12" finds the name "Mara" with extension "1203". An empty search has no words, so it matches
// every entry.
bool plainMatches(const plainEntry& entry, const QString& text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const auto has = [&word](const QString& value) { return value.contains(word, Qt::CaseInsensitive); };
        if (!(has(entry.name) || has(entry.surname) || has(entry.extension) || has(entry.note)
              || has(entry.department) || std::any_of(entry.fieldValues.cbegin(), entry.fieldValues.cend(), has)))
            return false;
    }
    return true;
}

// The grid's sections and department headers over plain entries.
QList<plainRow> plainGrid(const QList<plainEntry>& entries, const QHash<QString, plainDepartment>& departments,
                          const QString& text)
{
    // A search overrides the department settings: matches in hidden, collapsed or unknown
    // departments are shown as well.
    const bool searching = !text.isEmpty();
    QList<int> candidates;
    for (int index = 0; index < entries.size(); ++index) {
        if (plainMatches(entries.at(index), text))
            candidates.append(index);
    }
    QList<plainRow> rows;
    // Looking at the first candidate is enough only because the entries come sorted with
    // favourites in front. In another order a favourite could vanish from the grid, as the Users
    // and Contacts loops both skip folder 0.
    if (!candidates.isEmpty() && entries.at(candidates.first()).folder == 0) {
        rows.append({1, QStringLiteral("Favorites"), {}, {}, -1});
        for (int index : std::as_const(candidates)) {
            if (entries.at(index).folder == 0)
                rows.append({-1, {}, {}, {}, index});
        }
    }
    // This header and the Contacts one are added even with nothing below them, so a search without
    // matches still gives two rows.
    rows.append({2, QStringLiteral("Users"), {}, {}, -1});
    QString last;
    for (int index : std::as_const(candidates)) {
        const plainEntry& entry = entries.at(index);
        if (entry.folder == 0 || !entry.user)
            continue;
        const auto department = departments.constFind(entry.departmentId);
        const bool known = department != departments.cend();
        if ((known && department->visible) || searching) {
            // A header is written when the department name changes, so users of one department
            // must stand next to each other or the header repeats. A user without a department
            // gets no header and leaves last as it was.
            if (entry.department != last && !entry.department.isEmpty()) {
                rows.append({0, {}, entry.departmentId, entry.department, -1});
                last = entry.department;
            }
        } else {
            continue;
        }
        // A collapsed department keeps its header and loses only its entries: with 12 users it
        // takes one row in the full grid, and 13 in a search that matches them all.
        if (!(known && department->collapsed && !searching))
            rows.append({-1, {}, {}, {}, index});
    }
    rows.append({3, QStringLiteral("Contacts"), {}, {}, -1});
    for (int index : std::as_const(candidates)) {
        if (entries.at(index).folder != 0 && !entries.at(index).user)
            rows.append({-1, {}, {}, {}, index});
    }
    return rows;
}

// Index and look-ups must both go through this function, or the same number written in two ways
// would miss. Separators go before the country code is trimmed, so "069/12-34" reaches
// trimCountryCode as "0691234"; a plus sign is kept for it.
QString plainNumberKey(const QString& number)
{
    QString digits;
    for (const QChar c : number) {
        if (!c.isSpace() && c != u'-' && c != u'(' && c != u')' && c != u'.' && c != u'/')
            digits.append(c);
    }
    return zuv::utility::trimCountryCode(digits);
}

QHash<QString, int> plainNumberIndex(const QList<plainEntry>& entries)
{
    QHash<QString, int> index;
    for (int row = 0; row < entries.size(); ++row) {
        for (const QString& number : entries.at(row).numbers) {
            const QString key = plainNumberKey(number);
            // The first holder in directory order wins: if rows 3 and 8 share a number, the index
            // answers 3. Empty keys stay out, so an entry without an extension is not filed under
            // the empty string.
            if (!key.isEmpty() && !index.contains(key))
                index.insert(key, row);
        }
    }
    return index;
}

plainEntry plainOf(const zuv::contact& entry)
{
    plainEntry plain{entry.id(),   entry.name(),         entry.surname(), entry.extension(), entry.textNote(),
                     entry.department(), entry.departmentId(), {},        {},          entry.folderIndex(),
                     entry.isUser()};
    for (const auto& item : entry.fields()->items())
        plain.fieldValues << qobject_cast<const zuv::field*>(item.data())->value();
    // The extension goes in even when it is empty, so the list has at least one element and
    // askedNumbers can call last() on it.
    plain.numbers << entry.extension();
    for (int row = 0; row < entry.allNumbers()->count(); ++row)
        plain.numbers << qobject_cast<const zuv::field*>(entry.allNumbers()->getAt(row).data())->value();
    return plain;
}

// Numbers the calls would ask for: each stored number in one of the forms
// a caller id arrives in, and unknown ones.
QStringList askedNumbers(const QList<plainEntry>& entries)
{
    QStringList asked;
    // Each pass appends exactly one number, known or not, so serial runs from 0 to 299.
    for (int serial = 0; asked.size() < lookUps; ++serial) {
        // The stride spreads the picks over the directory: among 7,000 entries, serial 100 takes
        // 9700 % 7000 = 2700. As 97 shares no factor with 7,000, no entry is picked twice in 300
        // passes. The list must not be empty, because its size is the divisor.
        const plainEntry& entry = entries.at((serial * 97) % entries.size());
        // Serials 4, 9, 14 and so on ask for unknown numbers, 60 of the 300, so misses are timed
        // too.
        if (serial % 5 == 4) {
            asked << QStringLiteral("+4969%1").arg(9000000 + serial); // nobody's
            continue;
        }
        const QString national = plainNumberKey(entry.numbers.last());
        // The prefix goes onto the normalised key: "691234" is asked as "+49691234", "0049691234"
        // or "0691234", depending on the serial.
        switch (serial % 3) {
        case 0: asked << QStringLiteral("+49") + national; break;
        case 1: asked << QStringLiteral("0049") + national; break;
        default: asked << QStringLiteral("0") + national; break;
        }
    }
    return asked;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // Fewer than 8 pairs are raised to 8, and so is an argument that is not a number, since
    // toInt() then gives 0.
    const int pairs = argc > 1 ? qMax(8, QString(argv[1]).toInt()) : 10;

    // The model is given a pointer to this context, and the context one to prefs. Locals go in
    // reverse order, so declaring the model last means it is destroyed before both.
    directoryContextDouble context;
    zuvPref::user prefs;
    prefs.setShowContactsDepartments(true);
    context.preferences = &prefs;
    zuv::contactsModel model(&context);

    const demoCompany company = demoCompany::generate({}, demoCompany::size());
    QList<QSharedPointer<zuv::listItem>> entries;
    for (const QJsonObject& record : company.users) {
        auto entry = QSharedPointer<zuv::contact>::create(&context);
        // The suffix keeps the two kinds apart: user 12 and contact 12 become "12_user" and
        // "12_contact" in the one directory.
        entry->setId(record.value("id").toString() + "_user");
        entry->parseFromJSON(record);
        entries << entry;
    }
    for (const QJsonObject& record : company.contacts) {
        auto entry = QSharedPointer<zuv::contact>::create(&context);
        entry->setId(record.value("id").toString() + "_contact");
        entry->parseFromJSON(record);
        entries << entry;
    }
    model.directory().insert(0, entries);
    model.sortAndUpdate(true);

    // Copied after the sort, because plainGrid relies on the directory's order for its favourites
    // and department headers.
    QList<plainEntry> plain;
    for (const auto& item : model.directory().items())
        plain << plainOf(*qobject_cast<const zuv::contact*>(item.data()));
    QHash<QString, plainDepartment> departments;
    for (const auto& item : prefs.departments()->items()) {
        const auto* department = qobject_cast<const zuvPref::department*>(item.data());
        departments.insert(item->id(), {department->visible(), department->collapsed()});
    }
    out << "directory: " << model.directory().count() << " entries, grid " << model.currentModel()->count()
        << " rows; machine shared with other builds\n";

    // Kept outside the lambda so that the row count can be printed after the runs. Freeing the
    // previous round's rows falls within the baseline's time.
    QList<plainRow> plainRows;
    const auto keystroke = [&](const QString& name, const QString& from, const QString& to) {
        benchFigure figure(name, "ms");
        interleave(
            pairs,
            [&] {
                // Going back to the starting text is not timed. Without it, every round after the
                // first would search for the text that is already shown.
                context.searchText = from;
                model.onSearchTextChanged();
                context.searchText = to;
                QElapsedTimer timer;
                timer.start();
                model.onSearchTextChanged();
                figure.addProgram(double(timer.nsecsElapsed()) / 1e6);
            },
            [&] {
                QElapsedTimer timer;
                timer.start();
                plainRows = plainGrid(plain, departments, to);
                figure.addBaseline(double(timer.nsecsElapsed()) / 1e6);
            });
        figure.print(out, 3);
        // The two row counts let the reader check that both sides built a grid of the same size;
        // nothing compares them in code.
        out << "  rows shown: " << model.currentModel()->count() << " (baseline " << plainRows.size()
            << "); budget " << keystrokeBudgetMs << " ms: "
            << (figure.programMedian() <= keystrokeBudgetMs ? "met" : "MISSED") << "\n";
    };
    keystroke("keystroke 'm' (from the full grid)", {}, QStringLiteral("m"));
    keystroke("keystroke 'mar' (from 'ma')", QStringLiteral("ma"), QStringLiteral("mar"));
    keystroke("keystroke clearing the search (whole grid)", QStringLiteral("m"), {});

    const QStringList asked = askedNumbers(plain);
    // Built once and outside the timing, so the baseline's sample holds only the normalisation and
    // the hash look-ups.
    const QHash<QString, int> plainIndex = plainNumberIndex(plain);
    int found = 0;
    int plainFound = 0;
    benchFigure numbers(QStringLiteral("300 contactByNumber look-ups"), "µs");
    interleave(
        pairs,
        [&] {
            model.contactByNumber(asked.first()); // the index is built
            // Reset in each round, so the count printed below is that of one round and not a sum.
            found = 0;
            QElapsedTimer timer;
            timer.start();
            for (const QString& number : asked)
                found += model.contactByNumber(number) ? 1 : 0;
            numbers.addProgram(double(timer.nsecsElapsed()) / 1e3);
        },
        [&] {
            plainFound = 0;
            QElapsedTimer timer;
            timer.start();
            // Row 0 is a valid hit, so a miss needs -1 as its default.
            for (const QString& number : asked)
                plainFound += plainIndex.value(plainNumberKey(number), -1) >= 0 ? 1 : 0;
            numbers.addBaseline(double(timer.nsecsElapsed()) / 1e3);
        });
    numbers.print(out, 1);
    out << "  found " << found << " of " << asked.size() << " (baseline " << plainFound << ")\n";

    benchFigure rebuild(QStringLiteral("first look-up after a sort (index rebuild)"), "ms");
    QHash<QString, int> plainIds;
    QHash<QString, int> plainNumbers;
    interleave(
        pairs,
        [&] {
            model.sortAndUpdate(); // the order may have changed: the indexes go
            QElapsedTimer timer;
            timer.start();
            // The sample holds this one look-up together with the rebuild it sets off; the sort
            // above stays outside the timer.
            model.contactByNumber(asked.first());
            rebuild.addProgram(double(timer.nsecsElapsed()) / 1e6);
        },
        [&] {
            QElapsedTimer timer;
            timer.start();
            plainNumbers = plainNumberIndex(plain);
            // The hash outlives the rounds for the count printed below, so it is emptied here and
            // each round fills it anew within the timed part.
            plainIds.clear();
            for (int row = 0; row < plain.size(); ++row)
                plainIds.insert(plain.at(row).id, row);
            rebuild.addBaseline(double(timer.nsecsElapsed()) / 1e6);
        });
    rebuild.print(out, 3);
    out << "  indexed " << plainIds.size() << " ids, " << plainNumbers.size() << " numbers (baseline)\n";
    // This covers the whole process, including the plain copies and indexes of the baseline, so it
    // is not the cost of the model alone.
    out << "process RSS: " << residentKiB() << " kB\n";
    return 0;
}
