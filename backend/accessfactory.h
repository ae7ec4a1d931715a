#pragma once

#include <QQmlNetworkAccessManagerFactory>

namespace zuv {

class restAPIManager;

// Gives the QML engine network access managers that follow the main REST
// manager, so that images and documents QML loads from the API carry the
// same headers and token. Install it with
// QQmlEngine::setNetworkAccessManagerFactory; it must outlive every call the
// engine makes to create().
class accessFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // main is not owned and must outlive the factory.
    explicit accessFactory(restAPIManager* main);
    ~accessFactory() override;

    // Called by the engine, possibly on one of its loader threads; the
    // manager belongs to parent and clears itself on the main manager's
    // requestClearSig().
    QNetworkAccessManager* create(QObject* parent) override;

private:
    restAPIManager* m_main;
};

} // namespace zuv
