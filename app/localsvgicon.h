#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QSvgRenderer>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// A monochrome SVG icon from a local file, drawn in any colour. Every fill and
// stroke of the document is rewritten to `color`; the rewritten documents are
// cached for the whole process by source text and colour, so the many icons of
// the interface read and rewrite each file once per colour. GUI thread only.
class LocalSvgIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // A file path, a ":/" resource path or a "file://" URL; empty shows nothing.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    // Alpha is ignored: the icon is always drawn opaque.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit LocalSvgIcon(QQuickItem* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

    // The document with every fill and stroke colour (except a "none"
    // attribute) set to the colour's "#rrggbb"; the document unchanged, with a
    // warning, when it is not well-formed XML.
    static QString recoloured(const QString& document, const QColor& color);

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();

private:
    void reload();
    // False, with a warning, when the file cannot be read.
    bool loadFile(const QString& key);

    QString m_source;
    QColor m_color = Qt::black;
    QSvgRenderer m_renderer;
};

} // namespace zuv
