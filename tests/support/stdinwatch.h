#pragma once

class QCoreApplication;

// Ends the program when the parent's end of its standard input closes, so
// that a test that crashed leaves no helper program behind.
void quitWhenStdinCloses(QCoreApplication& app);
