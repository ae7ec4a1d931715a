#pragma once

#include <QList>
#include <QtGlobal>

class QProcess;

// What the system tells of other processes: a program's children (the
// bridges a supervisor started), and whether they outlive it.
class processTree
{
public:
    // The processes whose parent is pid, from /proc.
    static QList<qint64> childrenOf(qint64 pid);
    // Kills parent outright; true when it had one child and that child
    // ended too within timeoutMs (scaled for this machine). A child still
    // there then is killed.
    static bool onlyChildEndsWithKilledParent(QProcess& parent, int timeoutMs);
};
