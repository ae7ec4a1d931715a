// The assistant panel's conversation: 200 turns (a question and an answer
// each) with a bar chart in every tenth, scrolled from top to bottom and back
// on the software scene graph, row views as the panel chooses them, against
// a plain ListView of Text rows over the same texts. Prints the frame time
// of each side, the ratio (goal: at most 1.5x) and the panel's frames per
// second (goal: above 50).
// Run by hand: QT_QPA_PLATFORM=offscreen build-rel/bench/bench_assistant [passes]

#include "ai/aifeature.h"
#include "ai/modelmarkup.h"
#include "app/application.h"
#include "app/modules.h"
#include "base/appinfo.h"
#include "messaging/chatmessage.h"

#include "benchfigures.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QStringListModel>
#include <QTextStream>

namespace {

constexpr int turns = 200;
constexpr int chartEvery = 10;
constexpr int scrollStep = 40;

// The Loader builds the row that kinds.of picks for the message type, and the Binding hands it the
// message once the Loader's item exists. The delegate takes its height from the Loader, so a row's
// height is known only when its view has been made.
const QByteArray panelList = R"(
import QtQuick
import zuv.ai
import zuv.messaging
import ModuleSpecificComponents.Assistant as Assistant
ListView {
    width: 460; height: 600; spacing: 12; clip: true
    model: ZUVAI.assistantMessages
    Assistant.MessageKinds { id: kinds }
    delegate: Item {
        id: row
        required property ZUVChatMessage listItem
        width: ListView.view.width
        height: loader.height
        Loader { id: loader; width: parent.width; sourceComponent: kinds.of(row.listItem.type) }
        Binding { target: loader.item; property: "message"; value: row.listItem }
    }
})";

// The required property display is filled from QStringListModel's role of that name. Size, spacing
// and clipping equal the panel's list, so both windows show the same area.
const QByteArray plainList = R"(
import QtQuick
ListView {
    width: 460; height: 600; spacing: 12; clip: true
    model: plainTexts
    delegate: Text {
        required property string display
        width: ListView.view.width * 0.9
        text: display
        wrapMode: Text.Wrap
        font.pixelSize: 14
    }
})";

QString question(int turn)
{
    return QStringLiteral("How did queue %1 do this morning compared with yesterday?").arg(turn);
}

// The figures vary with the turn, so that rows differ: turn 20 gives 40 + 3 = 43 calls and a wait
// of 20 + 20 = 40 s.
QString answer(int turn)
{
    return QStringLiteral("Queue %1 answered <b>%2</b> calls; the longest wait was <i>%3 s</i>, "
                          "shorter than yesterday's by a fifth.").arg(turn).arg(40 + turn % 17).arg(20 + turn % 30);
}

// Bar values stay within 0 to 22; turn 10 gives 10, 17, 1, 8, 15 and 22.
QJsonObject chart(int turn)
{
    QJsonArray items;
    for (int bar = 0; bar < 6; ++bar)
        items.append(QJsonObject{{"label", QStringLiteral("Queue %1").arg(bar)}, {"value", (turn + bar * 7) % 23}});
    return {{"kind", "bars"}, {"items", items}};
}

// Appends to both lists in step, so each message has a text at the same row: 400 questions and
// answers plus 20 charts (turns 0, 10, up to 190) make 420 rows. A chart's text is just its bar
// labels.
void fill(zuv::list& messages, QStringList& texts)
{
    for (int turn = 0; turn < turns; ++turn) {
        auto asked = QSharedPointer<zuv::chatMessage>::create();
        asked->setLocalText(true, question(turn));
        messages.append(asked);
        texts << question(turn);
        if (turn % chartEvery == 0) {
            auto drawn = QSharedPointer<zuv::chatMessage>::create();
            drawn->setWidget(chart(turn));
            messages.append(drawn);
            texts << QStringLiteral("Queue 0 Queue 1 Queue 2 Queue 3 Queue 4 Queue 5");
        }
        auto answered = QSharedPointer<zuv::chatMessage>::create();
        answered->setLocalText(false, zuv::modelMarkup::safeHtml(answer(turn)));
        messages.append(answered);
        texts << answer(turn);
    }
}

// Scrolls the view down to the end and back up, a step per frame; returns
// the mean time per frame in ms.
double scrollPass(QQuickView& view)
{
    QObject* list = view.rootObject();
    // Connects before asking for the update, so the swap cannot be missed, then blocks in a local
    // event loop until the frame is out. The window must be shown, or the wait may not end.
    const auto frame = [&view] {
        QEventLoop wait;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &wait, &QEventLoop::quit);
        view.update();
        wait.exec();
    };
    // Returns to the top and draws one frame before the clock starts, so the jump is not timed.
    list->setProperty("contentY", 0);
    frame();
    int frames = 0;
    QElapsedTimer clock;
    clock.start();
    for (int direction : {1, -1}) {
        while (true) {
            // Asked anew before each step, because a ListView estimates its content height from
            // the rows made so far and the end can move.
            const bool atEnd = list->property(direction > 0 ? "atYEnd" : "atYBeginning").toBool();
            if (atEnd)
                break;
            list->setProperty("contentY", list->property("contentY").toDouble() + direction * scrollStep);
            frame();
            ++frames;
        }
    }
    // In ms per frame; 0 if the content fits the view and no step was taken.
    return frames ? double(clock.nsecsElapsed()) / 1e6 / frames : 0;
}

// The engine is prepared and plainTexts set before the document is created, since its bindings
// look both up then. The view does not own texts, which must outlive it.
std::unique_ptr<QQuickView> makeView(zuv::application& app, const QByteArray& document, QStringListModel& texts)
{
    auto view = std::make_unique<QQuickView>();
    app.prepareEngine(*view->engine());
    view->engine()->rootContext()->setContextProperty("plainTexts", &texts);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    QQmlComponent component(view->engine());
    component.setData(document, QUrl("qrc:/bench/assistant.qml"));
    view->setContent(QUrl(), &component, component.create());
    view->show();
    return view;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the first QQuickWindow is constructed; later calls have no effect.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    zuv::application app(zuv::appInfo::instanceId, argc, argv);
    app.settings()->init(QStringLiteral("bench@test.invalid"), QString(), false);
    // A count that is not a number reads as 0 and is raised to one pass.
    const int passes = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;

    zuv::list* messages = app.modules()->ai()->assistantMessages();
    QStringList texts;
    fill(*messages, texts);
    QStringListModel plainTexts(texts);

    QTextStream out(stdout);
    out << turns << " turns, " << messages->count() << " rows, " << turns / chartEvery << " bar charts, "
        << "software scene graph, " << scrollStep << " px a frame\n";
    std::unique_ptr<QQuickView> panel = makeView(app, panelList, plainTexts);
    std::unique_ptr<QQuickView> plain = makeView(app, plainList, plainTexts);
    // A document that fails to load leaves no root object, which scrollPass would dereference.
    if (!panel->rootObject() || !plain->rootObject()) {
        out << "the lists could not be made\n";
        return 1;
    }
    benchFigure figure(QStringLiteral("scroll frame"), QStringLiteral("ms"));
    // The sides alternate within each pass, so a slow change in machine load falls on both.
    for (int pass = 0; pass < passes; ++pass) {
        figure.addProgram(scrollPass(*panel));
        figure.addBaseline(scrollPass(*plain));
    }
    figure.print(out);
    // The median is in ms, so 12.5 ms gives 80 frames per second; a median of 0 is not divided by.
    const double fps = figure.programMedian() > 0 ? 1000 / figure.programMedian() : 0;
    out << "panel: " << QString::number(fps, 'f', 0) << " frames per second (goal > 50), ratio "
        << QString::number(figure.ratio(), 'f', 2) << "x (goal <= 1.5x)\n";
    return 0;
}
