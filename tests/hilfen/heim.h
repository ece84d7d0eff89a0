#pragma once
// Points the desktop's home and data home at folders of the test's own.

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>

namespace zv::test {

inline void heim_setzen(const QString& home, const QString& xdg) {
    QDir().mkpath(home);
    setenv("HOME", QFile::encodeName(home).constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(xdg).constData(), 1);
}

// A home (with its data home where the desktop puts it) and a program folder
// below `wurzel`; returns the program folder.
inline QString heim_einrichten(const QString& wurzel) {
    const QString home = wurzel + QStringLiteral("/home"), programm = wurzel + QStringLiteral("/programm");
    heim_setzen(home, home + QStringLiteral("/.local/share"));
    QDir().mkpath(programm);
    return programm;
}

}  // namespace zv::test
