#include "app/localsvgicon.h"

#include "base/logger.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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
    : QQuickPaintedItem(parent)
{
    setRenderTarget(QQuickPaintedItem::Image);
    setAntialiasing(true);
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

void LocalSvgIcon::paint(QPainter* painter)
{
    if (!m_renderer.isValid())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_renderer.render(painter, boundingRect());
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
        update();
        return;
    }
    const QString key = m_source + m_color.name();
    const auto cached = iconCache().constFind(key);
    if (cached != iconCache().cend())
        m_renderer.load(cached->toUtf8());
    else if (!loadFile(key))
        return;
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
    if (m_renderer.isValid())
        setImplicitSize(m_renderer.defaultSize().width(), m_renderer.defaultSize().height());
    iconCache().insert(key, document);
    return true;
}

} // namespace zuv
