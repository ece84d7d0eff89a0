#pragma once
// A private home, data home and program folder in a temporary folder, so
// every test sees a machine of its own; needs nothing of the program itself.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/hilfen/heim.h"
#include "tests/hilfen/qt_druck.h"

#include <cstdlib>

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


class EigenesHeim : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString home, xdg, programm;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        home = tmp.path() + QStringLiteral("/home Jürgen");
        xdg = daten_heim();
        programm = tmp.path() + QStringLiteral("/programm");
        QDir().mkpath(programm);
        heim_setzen(home, xdg);
    }
    // Where XDG_DATA_HOME points; by default where the desktop puts it.
    virtual QString daten_heim() const { return home + QStringLiteral("/.local/share"); }
};

}  // namespace zv::test
