#pragma once

#include "messaging/chatmessagebase.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace zuv {

class contact;

// A message of a chat room, or one the assistant writes. The text as the
// platform stores it is content; text is its safe display form: escaped,
// with anchors only for http, https and mailto addresses, whoever wrote it.
// A message whose content is one web link is an Image or WebPreview
// message; an assistant widget payload makes it a rich widget.
class chatMessage : public zuv::chatMessageBase
{
    Q_OBJECT
    // Told by dataChanged: a live edit changes the text in place.
    Q_PROPERTY(QString content READ content NOTIFY dataChanged)
    Q_PROPERTY(QString chatId READ chatId NOTIFY dataChanged)
    // What an Image or WebPreview message shows and opens: the url of the
    // first attachment when it has one, else content.
    Q_PROPERTY(QString link READ link NOTIFY dataChanged)
    // What the message view lays out: the display text of the content's
    // first part, longer with each showMore; all of text when it is short.
    Q_PROPERTY(QString shownText READ shownText NOTIFY dataChanged)
    // Part of the content is not in shownText.
    Q_PROPERTY(bool isCut READ isCut NOTIFY dataChanged)
    // An Image or WebPreview message whose content holds words beside its
    // link: the view shows them with the preview.
    Q_PROPERTY(bool hasTextBesideLink READ hasTextBesideLink NOTIFY dataChanged)

public:
    // The context must outlive the message.
    explicit chatMessage(zuv::messagingContext& context = zuv::messagingContext::none());
    ~chatMessage() override;

    QString content() const { return m_content; }
    QString chatId() const { return m_chatId; }
    // Every link found in content when text was built, in order, whatever
    // its scheme.
    const QStringList& links() const { return m_links; }
    QString link() const;
    // The content's first summaryLength characters, as written: what a
    // notice shows.
    QString leadingContent() const;
    // The room list's line: safe display text of leadingContent (of its
    // words, for text given as display markup), cut before any layout.
    QString summary() const;
    static constexpr int summaryLength = 200;
    QString shownText() const { return m_shownText; }
    bool isCut() const { return m_isCut; }
    bool hasTextBesideLink() const;
    // Characters of content that shownText adds at first and with each showMore.
    static constexpr int shownPartLength = 4000;

    QSharedPointer<zuv::contact> author() const override;

    // Reads a platform message object; absent keys keep their values.
    bool parseFromJSON(const QJsonObject& object) override;
    bool update(QSharedPointer<zuv::listItem> other) override;

    // A message this client makes from raw text: author by list id (null
    // when the directory has none), safe display text and link type,
    // created now.
    void setFromText(const QString& chatId, const QString& authorId, const QString& text);
    // As setFromText, but a Text message whose display text is text as it
    // stands: for the assistant's own answers, which the program marks up.
    void setPlainText(const QString& chatId, const QString& authorId, const QString& text);
    // The assistant panel's conversation: a Text message by the own user
    // (own) or nobody, text as it stands; created and chatId unchanged.
    void setLocalText(bool own, const QString& text);
    // An assistant widget payload {"kind", "items"}: type from kind, the
    // items as attachments, no author. Returns true.
    bool setWidget(const QJsonObject& payload);

public Q_SLOTS:
    // Sends text as a new message of the room chatId; it shows when the
    // platform's message event arrives.
    void answer(const QString& text);
    // The next part of a cut content joins shownText.
    void showMore();

private:
    // Safe display text and link type of content.
    void buildDisplayText();
    // shownText of the first shownLength characters of content; text as it
    // stands when the program made it.
    void buildShownText();
    void setAuthorById(const QString& listId);

    QSharedPointer<zuv::contact> m_author;
    QString m_chatId;
    QString m_content;
    QStringList m_links;
    QString m_shownText;
    int m_shownLength = shownPartLength;
    bool m_isCut = false;
    // text was made by the program (setPlainText, setLocalText), not from content.
    bool m_textAsGiven = false;
};

} // namespace zuv
