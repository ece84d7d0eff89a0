/*
 * Checks the platform helpers against the real environment and file system: where user data goes,
 * where the program lies, renaming that never replaces, and file details. The environment is
 * shared by the whole process, whereas files are kept in a temporary folder per test.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "platform/plattform.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

TEST(Plattform, DatenBasisFolgtXdg) {
    const test::UmgebungsWert home("HOME"), xdg("XDG_DATA_HOME");
    setenv("HOME", "/home/anna", 1);
    setenv("XDG_DATA_HOME", "/daten/anna", 1);
    EXPECT_EQ(platform::daten_basis(), QStringLiteral("/daten/anna"));
    setenv("XDG_DATA_HOME", "relativ/pfad", 1);  // not absolute: ignored
    EXPECT_EQ(platform::daten_basis(), QStringLiteral("/home/anna/.local/share"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::daten_basis(), QStringLiteral("/home/anna/.local/share"));
    // With both variables gone the result is still not empty: it equals home_ordner() itself,
    // without .local/share appended.
    unsetenv("HOME");
    EXPECT_FALSE(platform::daten_basis().isEmpty());
    EXPECT_EQ(platform::daten_basis(), platform::home_ordner());
}

TEST(Plattform, ProgrammOrdnerIstDerDesLaufendenProgramms) {
    const QString ordner = platform::programm_ordner();
    EXPECT_TRUE(QFileInfo(ordner).isAbsolute());
    // Ties the test to its binary's name; renaming the platform_tests target breaks it.
    EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("/platform_tests")).isFile());
}

TEST(Plattform, UmbenennenErsetztNie) {
    QTemporaryDir tmp;
    const QString a = tmp.path() + QStringLiteral("/a.jpg");
    const QString b = tmp.path() + QStringLiteral("/b.jpg");
    const QString leer = tmp.path() + QStringLiteral("/leer");
    const QString ordner = tmp.path() + QStringLiteral("/ordner");
    test::datei_schreiben(a, "A");
    test::datei_schreiben(b, "B");
    QDir().mkpath(leer);
    QDir().mkpath(ordner);

    // The result is the error number itself, or 0 on success, so errno need not be read.
    EXPECT_EQ(platform::umbenennen_ohne_ersetzen(a, b), EEXIST);
    EXPECT_EQ(test::datei_lesen(b), QByteArray("B"));
    // A plain rename would replace an empty folder.
    EXPECT_EQ(platform::umbenennen_ohne_ersetzen(ordner, leer), EEXIST);
    // The refused rename must leave the source folder in place as well.
    EXPECT_TRUE(QFileInfo(ordner).isDir());

    const QString c = tmp.path() + QStringLiteral("/c.jpg");
    EXPECT_EQ(platform::umbenennen_ohne_ersetzen(a, c), 0);
    EXPECT_EQ(test::datei_lesen(c), QByteArray("A"));
    EXPECT_FALSE(QFileInfo::exists(a));
    // The file has already moved from a to c, so the missing source is reported, not the existing
    // target.
    EXPECT_EQ(platform::umbenennen_ohne_ersetzen(a, c), ENOENT);
}

}  // namespace

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dateiinfo.h"

namespace {

TEST(Plattform, DateiInfoMitNanosekunden) {
    QTemporaryDir tmp;
    const QString p = tmp.path() + QStringLiteral("/ä.jpg");
    test::datei_schreiben(p, "12345");
    // 250000000 ns is 0.25 s, which a double holds exactly beside 1600000000, so the expected
    // mtime involves no rounding.
    const timespec zeiten[2] = {{1600000000, 250000000}, {1600000000, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), zeiten, 0), 0);
    const auto info = platform::datei_info(p);
    // Fatal on purpose, since info is dereferenced right after.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, 5);
    EXPECT_DOUBLE_EQ(info->mtime, 1600000000.25);
    EXPECT_TRUE(info->ist_datei);
    EXPECT_TRUE(platform::datei_info(tmp.path())->ist_ordner);
    // A missing path gives an empty result that tests as false, so callers must check before
    // dereferencing.
    EXPECT_FALSE(platform::datei_info(tmp.path() + QStringLiteral("/fehlt")));
}

}  // namespace
