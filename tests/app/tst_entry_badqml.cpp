#include "app/programentry.h"

#include <QTest>

// A main.qml that fails to load ends the program with -1.
class tst_entry_badqml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failingMainDocumentEndsWithMinusOne()
    {
        QByteArray program("zuv");
        char* argv[] = {program.data(), nullptr};
        QCOMPARE(zuv::programEntry::run(1, argv), -1);
    }
};

int main(int argc, char** argv)
{
    tst_entry_badqml test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_entry_badqml.moc"
