/*
 * Serves the emoji table as a flat list of eight categories, each row carrying its name, icon name
 * and emoji. The constructor reads the table once, into m_categories for the rows and m_icons for
 * lookups; nothing changes them afterwards, so no change signals are needed. data, emoticons and
 * find only read these two.
 */
#include "messaging/emojimodel.h"

#include "messaging/emojidata.h"

#include <QVariantMap>

namespace zuv {

emojiModel::emojiModel(QObject* parent) : QAbstractListModel(parent)
{
    // In the order of the generated table's category indexes.
    m_categories = {
        {QStringLiteral("Smileys & People"), QStringLiteral("smileysAndPeopleIcon"), {}},
        {QStringLiteral("Animals & Nature"), QStringLiteral("animalsAndNatureIcon"), {}},
        {QStringLiteral("Food & Drink"), QStringLiteral("foodAndDrinkIcon"), {}},
        {QStringLiteral("Activity"), QStringLiteral("activityIcon"), {}},
        {QStringLiteral("Travel & Places"), QStringLiteral("travelAndPlacesIcon"), {}},
        {QStringLiteral("Objects"), QStringLiteral("objectsIcon"), {}},
        {QStringLiteral("Symbols"), QStringLiteral("symbolsIcon"), {}},
        {QStringLiteral("Flags"), QStringLiteral("flagsIcon"), {}},
    };
    const auto entries = emojiEntries();
    m_icons.reserve(static_cast<qsizetype>(entries.size()));
    for (const emojiEntry& entry : entries) {
        const QString icon = QString::fromUtf8(entry.icon);
        // The same sequence goes into the set as into the row, so find knows exactly the emoji the
        // picker offers.
        m_icons.insert(icon);
        // at throws for a category outside 0 to 7, so the table's indexes must fit the list above.
        m_categories.at(static_cast<std::size_t>(entry.category))
            .emoticons.append(QVariantMap{{QStringLiteral("zuv_icon"), icon},
                                          {QStringLiteral("zuv_note"), QString::fromUtf8(entry.note)}});
    }
}

int emojiModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_categories.size());
}

QVariant emojiModel::data(const QModelIndex& index, int role) const
{
    // Past this check the row is within the list, so at below can't throw.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const category& row = m_categories.at(static_cast<std::size_t>(index.row()));
    switch (role) {
    case CategoryNameRole:
        return row.name;
    case CategoryIconRole:
        return row.icon;
    case EmoticonsRole:
        return row.emoticons;
    default:
        return {};
    }
}

QHash<int, QByteArray> emojiModel::roleNames() const
{
    return {{CategoryNameRole, "zuv_categoryName"},
            {CategoryIconRole, "zuv_categoryIcon"},
            {EmoticonsRole, "zuv_emoticons"}};
}

QVariantList emojiModel::emoticons(int row) const
{
    // With eight categories rows 0 to 7 pass; -1 and 8 give an empty list.
    if (row < 0 || row >= rowCount())
        return {};
    return m_categories.at(static_cast<std::size_t>(row)).emoticons;
}

bool emojiModel::find(const QString& text) const
{
    // Compared as a whole and untrimmed: an emoji followed by a space isn't found.
    return m_icons.contains(text);
}

} // namespace zuv
