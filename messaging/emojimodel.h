#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <vector>

namespace zuv {

// The emoji picker's categories, each with its emoji, and the test whether
// a text is exactly one of them (the chat views draw such a message large).
class emojiModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles { CategoryNameRole = Qt::UserRole + 1, CategoryIconRole, EmoticonsRole };

    explicit emojiModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // True when text is, as a whole, the character sequence of one emoji.
    Q_INVOKABLE bool find(const QString& text) const;
    // The emoji of the category at row (its zuv_emoticons); empty for
    // another row.
    Q_INVOKABLE QVariantList emoticons(int row) const;

private:
    struct category
    {
        QString name;
        QString icon;
        // Maps {zuv_icon, zuv_note}, as the picker's grid reads them.
        QVariantList emoticons;
    };

    std::vector<category> m_categories;
    QSet<QString> m_icons;
};

} // namespace zuv
