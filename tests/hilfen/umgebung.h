#pragma once
// A private home, data home and program folder in a temporary folder, so
// every test sees a machine of its own.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/hilfen/qt_druck.h"

#include <cstdlib>

#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"

namespace zv::test {

inline void datei_schreiben(const QString& pfad, const QByteArray& inhalt = "x") {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
    f.write(inhalt);
}

inline QByteArray datei_lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts an environment variable back as it was when the scope ends.
class UmgebungsWert {
public:
    explicit UmgebungsWert(const char* name) : name_(name) {
        if (const char* w = std::getenv(name)) alt_ = QByteArray(w);
    }
    ~UmgebungsWert() {
        if (alt_.isNull())
            unsetenv(name_);
        else
            setenv(name_, alt_.constData(), 1);
    }
    UmgebungsWert(const UmgebungsWert&) = delete;
    UmgebungsWert& operator=(const UmgebungsWert&) = delete;

private:
    const char* name_;
    QByteArray alt_;
};

class Umgebung : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString home, xdg, programm;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        home = tmp.path() + QStringLiteral("/home Jürgen");
        xdg = home + QStringLiteral("/.local/share");
        programm = tmp.path() + QStringLiteral("/programm");
        QDir().mkpath(home);
        QDir().mkpath(programm);
        setenv("HOME", QFile::encodeName(home).constData(), 1);
        setenv("XDG_DATA_HOME", QFile::encodeName(xdg).constData(), 1);
        sprache::setzen(QStringLiteral("de"));
        index::init(programm);
    }
};

// The private machine's own catalogue, open in `con`.
class KatalogUmgebung : public Umgebung {
protected:
    void SetUp() override {
        Umgebung::SetUp();
        con = index::connect();
    }
    // A connection is never empty: this one stands in until SetUp opens the catalogue.
    index::Verbindung con{QStringLiteral(":memory:")};
};

// A catalogue in memory only: the tables, no file behind them.
class SpeicherKatalogUmgebung : public Umgebung {
protected:
    void SetUp() override {
        Umgebung::SetUp();
        con.skript(index::SCHEMA);
    }
    index::Verbindung con{QStringLiteral(":memory:")};
};

}  // namespace zv::test
