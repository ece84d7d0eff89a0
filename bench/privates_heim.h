#pragma once
// The window benchmarks run in a throw-away home: catalogue, thumbnails and
// settings land in `tmp`, never in the user's own data folder.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "engine/konstanten.h"

namespace zv::bench {

inline void privates_heim(const QTemporaryDir& tmp) {
    const QString home = tmp.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    QDir().mkpath(tmp.filePath(QStringLiteral("programm")));
    setenv("HOME", QFile::encodeName(home).constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")).constData(), 1);
    index::init(tmp.filePath(QStringLiteral("programm")));
}

}  // namespace zv::bench
