#pragma once

#include "tests/fakeplatform/fakeplatform.h"
#include "tests/fakeplatform/voicemailroutes.h"

#include <QObject>

// The demo user's stored call recordings (held with the voicemail, see
// demovoicemail.h) as the platform serves them: pages with search, audio,
// removal of one or all, and clearing the unread counter. An unknown
// recording is 404, a malformed query 400 ({"error"}).
class recordingRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = voicemailRoutes::handlerTable;

    explicit recordingRoutes(voicemailRoutes* voicemail, QObject* parent = nullptr);

    void addHandlers(handlerTable& handlers);
    // A call was recorded now ("Recording"; one more unread); fields override
    // the drawn keys. The connections reached, or nothing and an error text.
    voicemailRoutes::reach recorded(const QJsonObject& fields, QJsonObject* recording, QString* error);

private:
    using answer = fakePlatform::answer;

    QList<QJsonObject>& rows() { return m_voicemail->data().recordings; }
    answer page(const fakeRequest& request);
    answer removeAll(const fakeRequest& request);
    answer audio(const fakeRequest& request);
    answer remove(const fakeRequest& request);
    answer markAllRead(const fakeRequest& request);

    voicemailRoutes* m_voicemail;
};
