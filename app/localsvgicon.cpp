#include "app/localsvgicon.h"

#include "base/logger.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGImageNode>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>
#include <memory>
#include <utility>

namespace zuv {

namespace {

QString moduleName()
{
    return QStringLiteral("class ") + QString::fromLatin1(LocalSvgIcon::staticMetaObject.className());
}

// Rewritten documents by source text and colour name, shared by every icon of
// the process and never emptied.
QHash<QString, QString>& iconCache()
{
    static QHash<QString, QString> cache;
    return cache;
}

// Pictures by document key and size in pixels, shared by every icon of the
// process, from the render threads of their windows. Bounded in bytes: a node
// keeps its texture when its picture is dropped.
QMutex pictureLock;
QCache<QString, QImage>& pictureCache()
{
    static QCache<QString, QImage> cache(8 * 1024 * 1024);
    return cache;
}

// A picture's texture in one window, with the number of icon nodes showing it.
struct SharedTexture
{
    std::unique_ptr<QSGTexture> texture;
    int users = 0;
};

using TextureKey = std::pair<const QQuickWindow*, qint64>;

// Textures by window and picture (its cache key). Nodes take and give them
// back on the render threads of their windows, one thread per window. Never
// destroyed: what a window left at exit belongs to a scene graph gone before.
QMutex textureLock;
std::map<TextureKey, SharedTexture>& sharedTextures()
{
    static auto* textures = new std::map<TextureKey, SharedTexture>;
    return *textures;
}

QSGTexture* takeTexture(QQuickWindow* window, const QImage& picture)
{
    const QMutexLocker locker(&textureLock);
    SharedTexture& shared = sharedTextures()[{window, picture.cacheKey()}];
    if (!shared.texture)
        shared.texture.reset(window->createTextureFromImage(picture, QQuickWindow::TextureCanUseAtlas));
    ++shared.users;
    return shared.texture.get();
}

void giveBackTexture(const QQuickWindow* window, qint64 picture)
{
    const QMutexLocker locker(&textureLock);
    const auto shared = sharedTextures().find({window, picture});
    if (shared != sharedTextures().end() && --shared->second.users == 0)
        sharedTextures().erase(shared);
}

// An icon in the scene graph: an image node on its picture's shared texture,
// which it gives back when the scene graph deletes it.
class IconNode : public QSGNode
{
public:
    explicit IconNode(QQuickWindow* window)
        : m_window(window)
        , m_image(window->createImageNode())
    {
        m_image->setFiltering(QSGTexture::Linear);
        appendChildNode(m_image);
    }

    ~IconNode() override
    {
        // The image node goes first: it must not outlive its texture.
        delete m_image;
        giveBackTexture(m_window, m_picture);
    }

    void show(const QImage& picture, const QRectF& rect)
    {
        if (picture.cacheKey() != m_picture) {
            m_image->setTexture(takeTexture(m_window, picture));
            giveBackTexture(m_window, m_picture);
            m_picture = picture.cacheKey();
        }
        m_image->setRect(rect);
    }

private:
    QQuickWindow* m_window;
    QSGImageNode* m_image;
    qint64 m_picture = 0;
};

QString recolouredStyle(QString style, const QString& colour)
{
    static const QRegularExpression fill(QStringLiteral("fill:[^;]+"));
    static const QRegularExpression stroke(QStringLiteral("stroke:[^;]+"));
    return style.replace(fill, QStringLiteral("fill:") + colour).replace(stroke, QStringLiteral("stroke:") + colour);
}

QString attributeValue(const QXmlStreamAttribute& attribute, const QString& colour)
{
    const QStringView name = attribute.name();
    if ((name == u"fill" || name == u"stroke") && attribute.value() != u"none")
        return colour;
    if (name == u"style")
        return recolouredStyle(attribute.value().toString(), colour);
    return attribute.value().toString();
}

// Names are written as the source spells them, with its namespace
// declarations: Qt's renderer finds links only under the "xlink:" prefix, so
// prefixes the writer would make up itself lose every <use> and gradient link.
void writeElementStart(const QXmlStreamReader& reader, QXmlStreamWriter& writer, const QString& colour)
{
    writer.writeStartElement(reader.qualifiedName().toString());
    for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
        const QString name = declaration.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                            : QStringLiteral("xmlns:") + declaration.prefix().toString();
        writer.writeAttribute(name, declaration.namespaceUri().toString());
    }
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        writer.writeAttribute(attribute.qualifiedName().toString(), attributeValue(attribute, colour));
}

} // namespace

LocalSvgIcon::LocalSvgIcon(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void LocalSvgIcon::setSource(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    reload();
    Q_EMIT sourceChanged();
}

void LocalSvgIcon::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    reload();
    Q_EMIT colorChanged();
}

void LocalSvgIcon::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void LocalSvgIcon::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}

// Drawn here, while the GUI thread waits, as a painted item draws: made when
// polished instead, the picture asked for a second frame after each change.
QSGNode* LocalSvgIcon::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    const QSize pixels = (size() * window()->effectiveDevicePixelRatio()).toSize();
    if (!m_renderer.isValid() || pixels.isEmpty()) {
        delete node;
        return nullptr;
    }
    auto* icon = static_cast<IconNode*>(node);
    if (!icon)
        icon = new IconNode(window());
    icon->show(picture(pixels), boundingRect());
    return icon;
}

QImage LocalSvgIcon::picture(const QSize& pixels)
{
    const QString key = m_loaded + QStringLiteral("@%1x%2").arg(pixels.width()).arg(pixels.height());
    {
        const QMutexLocker locker(&pictureLock);
        if (const QImage* cached = pictureCache().object(key))
            return *cached;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_renderer.render(&painter, QRectF(QPointF(), QSizeF(pixels)));
    painter.end();
    const QMutexLocker locker(&pictureLock);
    pictureCache().insert(key, new QImage(image), image.sizeInBytes());
    return image;
}

QString LocalSvgIcon::recoloured(const QString& document, const QColor& color)
{
    const QString colour = color.name();
    QXmlStreamReader reader(document);
    QString result;
    QXmlStreamWriter writer(&result);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case QXmlStreamReader::StartElement:
            writeElementStart(reader, writer, colour);
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                              reader.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        logger::instance()->warning(moduleName(), QStringLiteral("XML parsing error:"), reader.errorString());
        return document;
    }
    writer.writeEndDocument();
    return result;
}

void LocalSvgIcon::reload()
{
    // An emptied source shows nothing rather than the last icon.
    if (m_source.isEmpty()) {
        m_renderer.load(QByteArray());
        m_loaded.clear();
        update();
        return;
    }
    const QString key = m_source + m_color.name();
    const auto cached = iconCache().constFind(key);
    if (cached != iconCache().cend())
        m_renderer.load(cached->toUtf8());
    else if (!loadFile(key))
        return;
    m_loaded = key;
    // Whether the file was read now or by another icon before.
    if (m_renderer.isValid())
        setImplicitSize(m_renderer.defaultSize().width(), m_renderer.defaultSize().height());
    update();
}

bool LocalSvgIcon::loadFile(const QString& key)
{
    const QString path = m_source.startsWith(QStringLiteral("file://")) ? QUrl(m_source).toLocalFile() : m_source;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logger::instance()->warning(moduleName(), QStringLiteral("Failed to open SVG file:"), path);
        return false;
    }
    const QString document = recoloured(QString::fromUtf8(file.readAll()), m_color);
    file.close();
    m_renderer.load(document.toUtf8());
    iconCache().insert(key, document);
    return true;
}

} // namespace zuv
