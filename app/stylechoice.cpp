#include "app/stylechoice.h"

#include "base/logger.h"

#include <QQmlEngine>

namespace zuv {

StyleChoice::StyleChoice(QObject* parent)
    : QObject(parent)
{
}

void StyleChoice::setIndex(int index)
{
    if (m_index == index)
        return;
    m_index = index;
    Q_EMIT indexChanged();
    if (m_complete)
        show();
}

// The components are all there only now.
void StyleChoice::componentComplete()
{
    m_complete = true;
    show();
}

void StyleChoice::show()
{
    QObject* const shown = built(m_index);
    if (shown == m_style)
        return;
    m_style = shown;
    Q_EMIT styleChanged();
}

QObject* StyleChoice::built(int index)
{
    if (index < 0 || index >= m_components.size())
        return nullptr;
    if (m_built.size() < m_components.size())
        m_built.resize(m_components.size());
    QPointer<QObject>& style = m_built[index];
    if (style)
        return style;
    QQmlComponent* const component = m_components.at(index);
    style = component->create(component->creationContext());
    if (!style) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("style not built"),
                                    component->errorString());
        return nullptr;
    }
    style->setParent(this);
    QQmlEngine::setObjectOwnership(style, QQmlEngine::CppOwnership);
    return style;
}

} // namespace zuv
