#pragma once
// A private home, data home and program folder for the crash-log tests, which
// use nothing of the program beyond the crash log itself.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/hilfen/qt_druck.h"

namespace zv::test {

inline QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void schreiben_datei(const QString& pfad, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
    f.write(inhalt);
}

// Everything written to standard error while the object lives.
class Standardfehler {
public:
    Standardfehler() : datei_(std::tmpfile()) {
        std::fflush(stderr);
        alt_ = ::dup(2);
        ::dup2(::fileno(datei_), 2);
    }
    ~Standardfehler() {
        zurueck();
        std::fclose(datei_);
    }
    QByteArray text() {
        zurueck();
        std::rewind(datei_);
        QByteArray b;
        char puffer[4096];
        size_t n;
        while ((n = std::fread(puffer, 1, sizeof puffer, datei_)) > 0) b.append(puffer, qsizetype(n));
        return b;
    }

private:
    void zurueck() {
        if (alt_ < 0) return;
        std::fflush(stderr);
        ::dup2(alt_, 2);
        ::close(alt_);
        alt_ = -1;
    }
    std::FILE* datei_;
    int alt_ = -1;
};

class Ort : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString home, xdg, programm;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        home = tmp.path() + QStringLiteral("/home Jürgen");
        xdg = tmp.path() + QStringLiteral("/xdg daten");
        programm = tmp.path() + QStringLiteral("/programm");
        QDir().mkpath(home);
        QDir().mkpath(programm);
        setenv("HOME", QFile::encodeName(home).constData(), 1);
        setenv("XDG_DATA_HOME", QFile::encodeName(xdg).constData(), 1);
    }
};

}  // namespace zv::test
