#pragma once

#include "base/listitem.h"

namespace zuv {

// The download of one release for one operating system. Its list id is the
// platform tag followed by the url.
class platform : public zuv::listItem
{
    Q_OBJECT

public:
    QString url() const { return m_url; }
    // The operating-system tag, e.g. "Q_OS_LINUX".
    QString platformName() const { return m_platform; }
    // Hexadecimal SHA-1 of the package, in any case.
    QString sha1() const { return m_sha1; }
    // Bytes of the package; 0 when absent, -1 when not a number.
    int length() const { return m_length; }
    // Set only on the running build's entry.
    bool current() const { return m_current; }
    void markCurrent() { m_current = true; }

    // Reads "url", "platform", "sha1" and "length" when present.
    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing; false for a null item.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    QString m_url;
    QString m_platform;
    QString m_sha1;
    int m_length = 0;
    bool m_current = false;
};

// What update() of the release items checks: that the other item exists
// (logged as an error under item's class when it does not).
bool updateSourceExists(const listItem& item, const QSharedPointer<zuv::listItem>& other);

} // namespace zuv
