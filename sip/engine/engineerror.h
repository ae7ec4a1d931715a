#pragma once

#include <QString>

#include <exception>

namespace zuv::engine {

// What every failing engine operation throws: the library's status (0 when
// the engine itself refused), a short title naming the operation and the
// reason in words. Callers catch it per operation; nothing else is thrown.
class error : public std::exception
{
public:
    // The status of an operation refused because another INVITE
    // transaction of the call is still under way; worth a retry.
    static constexpr int invalidOperation = 70013;

    error(int status, const QString& title, const QString& reason);

    // Throws an error with the library's status when it is not 0 (success).
    static void check(int status, const QString& title, const QString& reason);

    int status() const { return m_status; }
    const QString& title() const { return m_title; }
    const QString& reason() const { return m_reason; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_status;
    QString m_title;
    QString m_reason;
    QByteArray m_what;
};

} // namespace zuv::engine
