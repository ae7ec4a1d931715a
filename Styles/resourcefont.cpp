/*
 * Publishes a font face from a resource as a family name and a status. Setting the source starts
 * the work: setSource turns it into a resource path, addFace registers the face with Qt on the
 * first use of that path, and setLoaded stores the outcome and emits what changed. The table of
 * paths already tried is shared by all instances.
 */
#include "resourcefont.h"

#include "base/logger.h"

#include <QFontDatabase>
#include <QHash>
#include <QResource>
#include <QUrl>

#include <utility>

namespace zuv {

ResourceFont::ResourceFont(QObject* parent)
    : QObject(parent)
{
}

void ResourceFont::setSource(const QString& source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    if (source.isEmpty()) {
        setLoaded(QString(), Null);
        return;
    }
    // "qrc:/fonts/a.ttf" has the URL path "/fonts/a.ttf" and becomes ":/fonts/a.ttf", so both
    // spellings share one entry in the table.
    const QString path = source.startsWith(QLatin1String("qrc:")) ? u':' + QUrl(source).path() : source;
    static QHash<QString, int> added;
    auto known = added.constFind(path);
    // A failure is remembered too: its -1 stays in the table, and the path is not tried again in
    // this process.
    if (known == added.cend())
        known = added.insert(path, addFace(path));
    const QStringList families = QFontDatabase::applicationFontFamilies(*known);
    setLoaded(families.value(0), families.isEmpty() ? Error : Ready);
}

int ResourceFont::addFace(const QString& path) const
{
    const QResource resource(path);
    if (!resource.isValid()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("no such font resource"), path);
        return -1;
    }
    // An uncompressed resource is used where it lies; a compressed one needs a copy.
    const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
                                ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                                          qsizetype(resource.size()))
                                : resource.uncompressedData();
    // The desktop's faces are read first: where it has an Inter of its own,
    // Qt draws the faces of that name added after it.
    static bool desktopFacesRead = false;
    if (!std::exchange(desktopFacesRead, true))
        QFontDatabase::families();
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        logger::instance()->warning(logger::classModule(this), QStringLiteral("the font cannot be used"), path);
    return id;
}

void ResourceFont::setLoaded(const QString& name, Status status)
{
    // The name is stored before the status is announced, so a statusChanged handler that sees
    // Ready finds the new family.
    if (m_name != name) {
        m_name = name;
        Q_EMIT nameChanged();
    }
    if (m_status != status) {
        m_status = status;
        Q_EMIT statusChanged();
    }
}

} // namespace zuv
