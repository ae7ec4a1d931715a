// The shared library exports the 25 functions of its interface and nothing
// else: its dynamic symbol table, as nm reads it, against the list.
#include <QProcess>
#include <QTest>

class tst_hidexports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exactlyTheInterface()
    {
        QProcess nm;
        // The -D option reads the dynamic symbols, and --defined-only leaves out those the library
        // merely imports.
        nm.start(QStringLiteral(ZUV_NM), {"-D", "--defined-only", QStringLiteral(ZUV_HIDLINK_LIBRARY)});
        QVERIFY(nm.waitForFinished(60000));
        QCOMPARE(nm.exitCode(), 0);
        QStringList exported;
        for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // A defined symbol has three fields: address, type and name. The empty piece after the
            // last newline has fewer and is dropped.
            if (fields.size() == 3)
                exported << QString::fromLatin1(fields[1] + ' ' + fields[2]);
        }
        exported.sort();
        QStringList expected;
        // The type is compared along with the name: T is a global symbol in the code section, so a
        // listed name exported as data or as a weak symbol fails too.
        for (const char* name :
             {"register_event_handler", "connect_headset", "connect_bt_headset", "disconnect_headset", "set_call_state",
              "set_mute_state", "os_platform_logging_handler", "set_logging_handler", "get_device_list",
              "free_hid_device_list", "free_hid_device", "open_device", "close_device", "examine_device_description",
              "get_report_count", "get_report_id", "set_usage", "unset_usage", "set_usage_value",
              "set_usage_value_array", "write_device", "write_device_raw", "get_feature_report",
              "free_usage_value_list", "print_hid_device"})
            expected << QStringLiteral("T ") + QString::fromLatin1(name);
        expected.sort();
        // Both lists are sorted, so only their contents count; a missing, extra or repeated symbol
        // makes them differ.
        QCOMPARE(exported, expected);
    }
};

QTEST_GUILESS_MAIN(tst_hidexports)
#include "tst_hidexports.moc"
