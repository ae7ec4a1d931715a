#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace zuv {

class call;
class callsContext;

// The three lists an adopted call fetches on demand: earlier calls with
// the remote number, the call's route through the PBX, the stored
// transcript. Owned by the call whose lists it fills.
class callFetcher
{
public:
    callFetcher(zuv::call& owner, const zuv::callsContext& context);

    void requestHistory();
    void requestCallTravel();
    void requestTranscription();

private:
    // Sends a GET for the path's segments; onReply gets the reply body on
    // success, only while the call exists.
    void fetch(const QStringList& segments, std::function<void(const QByteArray&)> onReply);
    void fillHistory(const QByteArray& body);
    void fillCallTravel(const QByteArray& body);
    void fillTranscription(const QString& transcriptId, const QByteArray& body);

    zuv::call& m_call;
    const zuv::callsContext& m_context;
};

} // namespace zuv
