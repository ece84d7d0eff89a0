#pragma once
// The process's resident memory, for tests that a file's size does not turn
// into memory.

#include <QFile>

namespace zv::test {

// Resident memory in MiB as /proc/self/status names it ("VmRSS", "VmHWM").
inline qint64 speicher_mb(const char* feld) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith(feld))
            return zeile.mid(zeile.indexOf(':') + 1).trimmed().split(' ').first().toLongLong() / 1024;
    return -1;
}

// Starts the peak ("VmHWM") again from what is resident now.
inline bool speicherspitze_neu() {
    QFile zuruecksetzen(QStringLiteral("/proc/self/clear_refs"));
    return zuruecksetzen.open(QIODevice::WriteOnly) && zuruecksetzen.write("5") == 1;
}

}  // namespace zv::test
