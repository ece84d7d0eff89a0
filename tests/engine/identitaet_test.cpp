/*
 * Checks a file's SHA-256 digest and the test whether two files hold the same content, using real
 * files in the fixture's tmp directory. The expected digest comes from the sha256sum program,
 * which must therefore be installed. Digests computed here then go into a table of file pairs,
 * where a supplied size and digest stand in for the first file.
 */
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "engine/fehler.h"
#include "engine/identitaet_intern.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Identitaet : public test::Umgebung {
protected:
    QString p(const char* name) { return tmp.filePath(QString::fromUtf8(name)); }
};

TEST_F(Identitaet, Sha256GleichtSha256sumUeberMehrereBloecke) {
    // 3 MiB and a few bytes: several full blocks and a short last one.
    QByteArray inhalt(3 * 1048576 + 17, Qt::Uninitialized);
    // The fixed seed produces the same content on each run, so a mismatch can be repeated.
    QRandomGenerator rng(7);
    for (char& c : inhalt) c = static_cast<char>(rng.bounded(256));
    test::datei_schreiben(p("zufall.bin"), inhalt);

    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {p("zufall.bin")});
    ASSERT_TRUE(sum.waitForFinished());
    const QString erwartet = QString::fromLatin1(sum.readAllStandardOutput()).section(u' ', 0, 0);
    // waitForFinished only tells that the process ended; 64 characters show that it really printed
    // a digest.
    ASSERT_EQ(erwartet.size(), 64);
    EXPECT_EQ(index::_sha256(p("zufall.bin")), erwartet);

    test::datei_schreiben(p("leer"), QByteArray());
    EXPECT_EQ(index::_sha256(p("leer")), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST_F(Identitaet, Sha256MeldetFehlendeUndUnlesbareDateien) {
    EXPECT_THROW(index::_sha256(p("fehlt.jpg")), DateisystemFehler);
    // A directory exists, so an existence check alone would let it through; it must end in the
    // same exception as the missing file.
    QDir().mkpath(p("ordner"));
    EXPECT_THROW(index::_sha256(p("ordner")), DateisystemFehler);
}

TEST_F(Identitaet, GleichVergleichtGroesseDannInhalt) {
    test::datei_schreiben(p("a"), "abcdef");
    test::datei_schreiben(p("b"), "abcdef");
    test::datei_schreiben(p("c"), "abcdeX");
    test::datei_schreiben(p("d"), "abc");
    test::datei_schreiben(p("leer1"), QByteArray());
    test::datei_schreiben(p("leer2"), QByteArray());
    QDir().mkpath(p("ordner"));
    const QString sha_a = index::_sha256(p("a"));
    const QString sha_c = index::_sha256(p("c"));

    struct Fall {
        const char* a;
        const char* b;
        // groesse and sha describe the first file. The row with size 5 is false although the
        // digest fits, because b has 6 bytes; the upper-case digest is false because the hex
        // digits are compared with regard to case.
        std::optional<qint64> groesse;
        std::optional<QString> sha;
        bool gleich;
    };
    const Fall faelle[] = {
        {"a", "b", std::nullopt, std::nullopt, true},
        {"a", "b", 6, std::nullopt, true},
        {"a", "c", std::nullopt, std::nullopt, false},  // same size, one byte differs
        {"a", "d", std::nullopt, std::nullopt, false},
        {"leer1", "leer2", std::nullopt, std::nullopt, true},
        {"a", "fehlt", std::nullopt, std::nullopt, false},
        {"fehlt", "a", std::nullopt, std::nullopt, false},
        {"a", "ordner", std::nullopt, std::nullopt, false},
        // Size and digest given: the first file is trusted, even when it is gone or different.
        {"fehlt", "b", 6, sha_a, true},
        {"c", "b", 6, sha_a, true},
        {"a", "b", 6, sha_c, false},
        {"a", "b", 5, sha_a, false},
        {"a", "b", 6, sha_a.toUpper(), false},
        {"a", "b", 6, QString(), true},  // an empty digest counts as not given
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(index::_gleich(p(f.a), p(f.b), f.groesse, f.sha), f.gleich)
            << f.a << " / " << f.b << " / " << (f.sha ? f.sha->left(8).toStdString() : "-");
}

}  // namespace
