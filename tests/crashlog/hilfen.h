#pragma once
// A private home, data home and program folder for the crash-log tests, which
// use nothing of the program beyond the crash log itself.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "tests/hilfen/eigenes_heim.h"

namespace zv::test {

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

// The data home lies outside the home folder, so a test tells a set data home
// from the default one.
class Ort : public EigenesHeim {
protected:
    QString daten_heim() const override { return tmp.path() + QStringLiteral("/xdg daten"); }
};

}  // namespace zv::test
