#pragma once

#include "base/listitem.h"

#include <QDateTime>
#include <QString>

namespace zuv {

// One summary of a transcript ("summary_short" or "summary_long") with its
// processing state. Its list id is the transcript id. Views show a summary
// whose state is "failed" as failed and one without text as pending.
class transcriptionSummary : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QDateTime added READ added NOTIFY dataChanged)
    Q_PROPERTY(QDateTime finished READ finished NOTIFY dataChanged)
    Q_PROPERTY(QString name READ name NOTIFY dataChanged)
    Q_PROPERTY(QDateTime started READ started NOTIFY dataChanged)
    Q_PROPERTY(QString state READ state NOTIFY dataChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY dataChanged)

public:
    QDateTime added() const { return m_added; }
    QDateTime finished() const { return m_finished; }
    QDateTime started() const { return m_started; }
    QString name() const { return m_name; }
    QString state() const { return m_state; }
    QString summary() const { return m_summary; }

    // Reads a summary record or a summary event's payload: the id from "id",
    // else "transcript_id"; the text from "summary", else "text".
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes the other summary's dates, name, state and text; keeps the id.
    bool update(QSharedPointer<zuv::listItem> other) override;
    // The same from a summary held by value; emits dataChanged.
    void assign(const transcriptionSummary& other);

private:
    QDateTime m_added;
    QDateTime m_finished;
    QDateTime m_started;
    QString m_name;
    QString m_state;
    QString m_summary;
};

} // namespace zuv
