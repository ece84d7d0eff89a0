/*
 * Checks the crash log from inside one process: where the log lies, how entries are written and
 * rotated, what a report says about a thrown error, and when the user gets a dialog. The fixture
 * points the log at a fresh program folder and resets the module's global state before each test.
 * Most tests turn a throw into a `Fehlerbild` through `gefangen`, pass it to the module, and read
 * the result back from the log, the recorded dialogs or the captured standard error. Whether a
 * QCoreApplication exists decides between dialog and standard error, so tests create one only
 * where they need it.
 */
#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

#include <pthread.h>

#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "crashlog/absturz.h"
#include "platform/aufrufkette.h"
#include "tests/crashlog/hilfen.h"

using namespace zv;

// Exported (the test is linked with its symbols visible) and never inlined,
// so the chain of calls can name them.
[[gnu::noinline]] void wirft_laufzeitfehler() { throw std::runtime_error("Datei „ü“ kaputt"); }
// An exception without a message or a common base class: the report's last line can then give only
// the type, "int".
[[gnu::noinline]] void wirft_zahl() { throw 42; }
// The throw statement sits in the standard library here, yet the chain must still name this
// function as a caller.
[[gnu::noinline]] void wirft_aus_der_bibliothek() { (void)std::vector<int>().at(3); }
// Throws and catches within itself, to show that such an error does not replace the chain of one
// still being handled outside.
[[gnu::noinline]] void wirft_und_faengt_innen() {
    try {
        throw std::logic_error("innen");
    } catch (const std::logic_error&) {
    }
}

namespace {

// Derives from the shared `Ort` fixture, whose `programm`, `xdg` and `home` paths the tests build
// on.
class Absturzlog : public test::Ort {
protected:
    // The base has to go first because it prepares `programm`. The "daten" folder must exist
    // before `init`, since its presence is what puts the log beside the program.
    void SetUp() override {
        Ort::SetUp();
        platform::aufrufkette_einschalten();
        QDir().mkpath(programm + QStringLiteral("/daten"));
        absturz::init(programm);
        // The dialog appears once per process and this flag remembers it. Left set by an earlier
        // test, it would suppress the dialogs expected in the next.
        absturz::_gezeigt = false;
        absturz::version = QStringLiteral("?");
        absturz::anzeige_setzen(nullptr);
        dialoge.clear();
    }
    // The handler installed by `dialog_abfangen` captures this fixture, so it must not stay
    // registered after the fixture is destroyed.
    void TearDown() override { absturz::anzeige_setzen(nullptr); }

    // The dialog through the seam; needs an application object to be used.
    void dialog_abfangen() {
        absturz::anzeige_setzen([this](const QString& titel, const QString& nachricht) {
            EXPECT_EQ(titel, QStringLiteral("Zentavio Photo Organizer"));
            dialoge.append(nachricht);
            return true;
        });
    }
    QString log() const { return QString::fromUtf8(test::datei_lesen(absturz::LOG)); }
    // The reports of the log's entries, headers checked and taken off.
    QStringList berichte() const {
        const QString text = log();
        // The header's leading newline belongs to the match. In "header, A, newline, header, B,
        // newline" the first report is therefore "A\n", without the blank line that separates the
        // entries.
        static const QRegularExpression kopf(QStringLiteral(
            "\\n===== \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \u00b7 Version [^ ]+ \u00b7 [^\\n]+ \u00b7 "
            "Qt \\d+\\.\\d+\\.\\d+ \u00b7 (kompiliert|Quelle) \u00b7 [^\\n]+\\n"));
        QStringList teile;
        qsizetype pos = 0;
        for (auto it = kopf.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            // The first header must begin at position 0; anything before it is text that belongs
            // to no entry.
            if (teile.isEmpty() && m.capturedStart() != 0) ADD_FAILURE() << "not an entry: " << text.toStdString();
            // A report's end is known only once the next header is found, so each round closes the
            // previous element and opens an empty one. The last is filled after the loop with the
            // rest of the text.
            if (!teile.isEmpty()) teile.last() = text.mid(pos, m.capturedStart() - pos);
            teile.append(QString());
            pos = m.capturedEnd();
        }
        if (!teile.isEmpty()) teile.last() = text.mid(pos);
        return teile;
    }

    QStringList dialoge;
};

// `aktueller_fehler` is called inside the catch block because only there is the exception the
// current one. Throwers are plain function pointers, so a lambda passed here cannot capture
// anything.
absturz::Fehlerbild gefangen(void (*werfer)()) {
    try {
        werfer();
    } catch (...) {
        return absturz::aktueller_fehler();
    }
    ADD_FAILURE() << "nothing thrown";
    return {};
}

// The log goes into "daten" beside the program only if that is a folder. Otherwise it goes under
// XDG_DATA_HOME, or under ".local/share" in the home folder when that variable is unset.
TEST_F(Absturzlog, OrdnerRegel) {
    struct Fall {
        const char* name;
        int daten;  // 0 none, 1 folder, 2 file
        bool xdg_gesetzt;
        QString erwartet;
    };
    const QString pro = QStringLiteral("/Zentavio/Photo Organizer/absturz.log");
    const Fall faelle[] = {
        {"portable folder", 1, true, programm + QStringLiteral("/daten/absturz.log")},
        {"nothing beside the program", 0, true, xdg + pro},
        {"a file named daten", 2, true, xdg + pro},
        {"no data home set", 0, false, home + QStringLiteral("/.local/share") + pro},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The previous case may have left a folder or a file under this name, and each of the two
        // calls removes only one of these kinds.
        QDir(programm + QStringLiteral("/daten")).removeRecursively();
        QFile::remove(programm + QStringLiteral("/daten"));
        if (f.daten == 1) QDir().mkpath(programm + QStringLiteral("/daten"));
        if (f.daten == 2) test::datei_schreiben(programm + QStringLiteral("/daten"), "kein Ordner");
        if (f.xdg_gesetzt)
            setenv("XDG_DATA_HOME", QFile::encodeName(xdg).constData(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        absturz::init(programm);
        EXPECT_EQ(absturz::LOG, f.erwartet);
        EXPECT_EQ(absturz::_PROGRAMM, programm);
        // `init` may only work out the path. The portable case is exempt because the test made
        // that folder itself.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(absturz::LOG).path()) && f.daten != 1)
            << "computing the folder created it";
    }
}

// Leading indentation inside a report is kept, whitespace at its end is cut, and one newline
// closes it. An empty report thus becomes "\n".
TEST_F(Absturzlog, EintraegeMitKopfUndOhneEndleerraum) {
    QDir(programm + QStringLiteral("/daten")).removeRecursively();
    setenv("XDG_DATA_HOME", QFile::encodeName(xdg + QStringLiteral("/tief/unten")).constData(), 1);
    absturz::init(programm);

    absturz::schreiben(QStringLiteral("Erste Zeile\n  eingerückt  \n\n \t\n"));
    absturz::schreiben(QString());
    absturz::version = QStringLiteral("1.0.5");
    // Removes the first two entries together with their folder. The next write has to create the
    // whole path again, so just the two later reports are found.
    QDir(QFileInfo(absturz::LOG).path()).removeRecursively();  // deleted during the run
    absturz::schreiben(QStringLiteral("nach dem Löschen"));
    absturz::schreiben(QStringLiteral("danach"));

    const QString text = log();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n===== ")));
    EXPECT_EQ(berichte(), QStringList({QStringLiteral("nach dem Löschen\n"), QStringLiteral("danach\n")}));
    EXPECT_TRUE(text.contains(QStringLiteral(" \u00b7 Version 1.0.5 \u00b7 ")));
    // Pins the end of the header, the run kind followed by the program folder, together with the
    // report directly below it.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" \u00b7 Quelle \u00b7 ") + programm + QStringLiteral("\ndanach\n")));

    QFile::remove(absturz::LOG);
    absturz::version = QStringLiteral("?");
    absturz::schreiben(QStringLiteral("Erste Zeile\n  eingerückt  \n\n \t\n"));
    absturz::schreiben(QString());
    EXPECT_EQ(berichte(), QStringList({QStringLiteral("Erste Zeile\n  eingerückt\n"), QStringLiteral("\n")}));
    EXPECT_TRUE(log().contains(QStringLiteral(" \u00b7 Version ? \u00b7 ")));
}

// Rotation starts above 1,000,000 bytes: a log of exactly that size stays, while one byte more
// moves it to ".alt". Size 0 stands for no log at all, for which `_drehen` also returns true.
TEST_F(Absturzlog, DrehenNurUeberEinerMillionBytes) {
    struct Fall {
        qint64 groesse;
        bool beiseite;
    };
    const QString alt = absturz::LOG + QStringLiteral(".alt");
    for (const Fall f : {Fall{1000000, false}, Fall{1000001, true}, Fall{0, false}}) {
        SCOPED_TRACE(f.groesse);
        QFile::remove(absturz::LOG);
        // An older predecessor is put there in each round, so the test can tell whether it was
        // replaced or left alone.
        test::datei_schreiben(alt, "älterer Vorgänger");
        const QByteArray gross(f.groesse, 'x');
        if (f.groesse > 0) test::datei_schreiben(absturz::LOG, gross);
        EXPECT_TRUE(absturz::_drehen());
        if (f.beiseite) {
            EXPECT_FALSE(QFileInfo::exists(absturz::LOG));
            EXPECT_EQ(test::datei_lesen(alt), gross);
            absturz::schreiben(QStringLiteral("neu"));
            EXPECT_EQ(berichte(), QStringList{QStringLiteral("neu\n")});
        } else {
            EXPECT_EQ(QFileInfo(absturz::LOG).size(), f.groesse);
            EXPECT_EQ(test::datei_lesen(alt), QByteArray("älterer Vorgänger"));
        }
    }
    // A predecessor that cannot be replaced: the log keeps its size.
    QFile::remove(alt);
    // A file inside makes ".alt" a folder that is not empty, which a rename cannot replace.
    // `_drehen` must then return false and leave the full log where it is.
    test::datei_schreiben(alt + QStringLiteral("/drin"), "x");
    test::datei_schreiben(absturz::LOG, QByteArray(1000001, 'x'));
    EXPECT_FALSE(absturz::_drehen());
    EXPECT_EQ(QFileInfo(absturz::LOG).size(), 1000001);
}

// If the log cannot be opened, the report itself goes to standard error, trimmed and without the
// entry header: "der Bericht \n\n" arrives as "der Bericht\n".
TEST_F(Absturzlog, UnbeschreibbaresLogGehtAufStandardfehler) {
    struct Fall {
        const char* name;
        QString hindernis;  // a folder where the log should be, or a file where its folder should be
        bool als_ordner;
    };
    const Fall faelle[] = {
        {"log is a folder", absturz::LOG, true},
        {"log folder is a file", QFileInfo(absturz::LOG).path(), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Clears what the fixture or the previous case left, so that each obstacle can be put in
        // place as a folder or as a file.
        QDir(programm + QStringLiteral("/daten")).removeRecursively();
        QFile::remove(programm + QStringLiteral("/daten"));
        if (f.als_ordner)
            QDir().mkpath(f.hindernis);
        else
            test::datei_schreiben(f.hindernis, "im Weg");
        test::Standardfehler err;
        absturz::schreiben(QStringLiteral("der Bericht \n\n"));
        EXPECT_EQ(err.text(), QByteArray("der Bericht\n"));
    }
}

// A report starts with the heading of the chain, lists the calls indented, and ends with the type
// and message of the error.
TEST_F(Absturzlog, BerichtTraegtDieKetteDesWurfs) {
    struct Fall {
        void (*werfer)();
        const char* funktion;
        QString letzte_zeile;
    };
    const Fall faelle[] = {
        {&wirft_laufzeitfehler, "wirft_laufzeitfehler", QStringLiteral("std::runtime_error: Datei „ü“ kaputt")},
        {&wirft_zahl, "wirft_zahl", QStringLiteral("int")},
        {&wirft_aus_der_bibliothek, "wirft_aus_der_bibliothek", QStringLiteral("std::out_of_range: ")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.funktion);
        const absturz::Fehlerbild bild = gefangen(f.werfer);
        const QStringList zeilen = absturz::_bericht(bild).split(u'\n');
        EXPECT_TRUE(zeilen.last().startsWith(f.letzte_zeile)) << zeilen.last().toStdString();
        const auto wo = [&](const char* name) {
            // `indexOf` with a regular expression has to match the whole line, hence the ".*" at
            // both ends. The two leading spaces restrict the hit to lines of the chain, and -1
            // means the name is not there.
            return zeilen.indexOf(QRegularExpression(QStringLiteral("  .*") + QString::fromLatin1(name) + ".*"));
        };
        // Outermost first: the test runner calls the thrower.
        ASSERT_GE(wo(f.funktion), 0) << absturz::_bericht(bild).toStdString();
        EXPECT_LT(wo("testing::Test::Run"), wo(f.funktion));
        EXPECT_EQ(zeilen.first(), QStringLiteral("Chain of calls, outermost first:"));
    }
}

TEST_F(Absturzlog, InnererWurfVerdecktDieKetteNicht) {
    try {
        wirft_laufzeitfehler();
    } catch (...) {
        // These throws happen while the outer error is still being handled. The chain asked for
        // afterwards must belong to the outer throw and not to the latest one.
        for (int i = 0; i < 5; ++i) wirft_und_faengt_innen();
        const absturz::Fehlerbild bild = absturz::aktueller_fehler();
        EXPECT_EQ(bild.typ, QStringLiteral("std::runtime_error"));
        EXPECT_TRUE(bild.kette.join(u'\n').contains(QStringLiteral("wirft_laufzeitfehler")));
        EXPECT_FALSE(bild.kette.join(u'\n').contains(QStringLiteral("wirft_und_faengt_innen")));
    }
}

// Four errors pass through the hook and all four are logged, but only the first one that is not an
// interrupt opens the dialog.
TEST_F(Absturzlog, ZweiFehlerEinDialog) {
    int argc = 1;
    char name[] = "absturz_tests";
    // Qt keeps referring to `argc` and `argv`, so they are locals that outlive the application
    // object declared after them.
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    dialog_abfangen();

    absturz::_haken(gefangen([] { throw absturz::Unterbrechung(QStringLiteral("Strg+C")); }));
    EXPECT_TRUE(dialoge.isEmpty()) << "an interrupt shows no dialog";
    // Types derived from the interrupt are exempt from the dialog too, unlike those derived from
    // `Beenden` in the thread test, which get an entry.
    struct Abgeleitet : absturz::Unterbrechung {};
    absturz::_haken(gefangen([] { throw Abgeleitet(); }));
    EXPECT_TRUE(dialoge.isEmpty());

    absturz::_haken(gefangen(&wirft_laufzeitfehler));
    absturz::_haken(gefangen([] { throw std::logic_error("zwei"); }));
    const QString erwartet = QStringLiteral(
                                 "Zentavio Photo Organizer hit an unexpected error:\n\n"
                                 "std::runtime_error: Datei „ü“ kaputt\n\n"
                                 "Details were saved to:\n") +
                             absturz::LOG + QStringLiteral("\n\nPlease send this file to " ZV_SUPPORT ".");
    // One element proves two things: the interrupts before it did not use up the single dialog,
    // and the second error did not open another.
    EXPECT_EQ(dialoge, QStringList{erwartet});
    const QStringList b = berichte();
    ASSERT_EQ(b.size(), 4);
    EXPECT_TRUE(b[0].endsWith(QStringLiteral("\nzv::absturz::Unterbrechung: Strg+C\n"))) << b[0].toStdString();
    EXPECT_TRUE(b[2].contains(QStringLiteral("wirft_laufzeitfehler")));
    EXPECT_TRUE(b[3].endsWith(QStringLiteral("\nstd::logic_error: zwei\n")));
}

// The dialog shows only the last line of the report. From "zuerst\nzuletzt" it takes "zuletzt",
// while standard error gets the full message.
TEST_F(Absturzlog, DialogZeigtLetzteZeileUndTrotzFehlendemLogDenPfad) {
    int argc = 1;
    char name[] = "absturz_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    dialog_abfangen();
    // A folder at the log's own path makes writing fail; the dialog must name that path all the
    // same.
    QDir().mkpath(absturz::LOG);  // the log cannot be written
    test::Standardfehler err;
    absturz::_haken(gefangen([] { throw std::runtime_error("zuerst\nzuletzt"); }));
    EXPECT_TRUE(err.text().contains("std::runtime_error: zuerst\nzuletzt\n"));
    ASSERT_EQ(dialoge.size(), 1);
    EXPECT_TRUE(dialoge[0].contains(QStringLiteral("error:\n\nzuletzt\n\nDetails were saved to:\n") +
                                    absturz::LOG + u'\n'));

    for (const QString& leer : {QString(), QStringLiteral(" \n\t \n")}) {
        // Each round needs the once-only flag cleared again, or the second blank report would open
        // no dialog. A blank report leaves the error line empty, which gives four newlines in a
        // row.
        absturz::_gezeigt = false;
        dialoge.clear();
        absturz::_melden(leer);
        ASSERT_EQ(dialoge.size(), 1);
        EXPECT_TRUE(dialoge[0].startsWith(QStringLiteral("Zentavio Photo Organizer hit an unexpected error:\n\n\n\n"
                                                         "Details were saved to:\n")));
    }
}

// Without an application object the title and text go to standard error even though a handler is
// set. The once-only rule holds there as well: two errors give one message but two log entries.
TEST_F(Absturzlog, OhneAnwendungGehtDerDialogAufStandardfehler) {
    dialog_abfangen();  // not used: no application object exists
    test::Standardfehler err;
    absturz::_haken(gefangen(&wirft_laufzeitfehler));
    absturz::_haken(gefangen(&wirft_laufzeitfehler));
    const QByteArray text = err.text();
    EXPECT_TRUE(dialoge.isEmpty());
    EXPECT_TRUE(text.startsWith("Zentavio Photo Organizer\nZentavio Photo Organizer hit an unexpected error:\n\n"
                                "std::runtime_error: Datei „ü“ kaputt\n\nDetails were saved to:\n"));
    EXPECT_EQ(text.count("hit an unexpected error"), 1);
    EXPECT_EQ(berichte().size(), 2);
}

// `bewachen` logs an error under the thread's name, or "?" when it has none, and the calling
// thread carries on.
TEST_F(Absturzlog, FehlerInThreads) {
    // Only `Beenden` itself ends a thread silently. This derived type must be logged like an
    // ordinary error.
    struct NurFuerUns : absturz::Beenden {
        using Beenden::Beenden;
    };
    struct Fall {
        const char* name;
        std::function<void()> koerper;
        QString qt_name;  // run in a QThread of that name, else in a std::thread
        QString erwartet;  // "" for nothing written
    };
    // `pthread_exit` is among the cases because glibc unwinds the stack for it, which a catch-all
    // handler would notice; it must not be logged as an error.
    const Fall faelle[] = {
        {"unnamed thread", &wirft_laufzeitfehler, QString(), QStringLiteral("Thread ?:\nChain of calls")},
        {"named QThread", [] { throw std::runtime_error("Prüfsumme"); }, QStringLiteral("Pruefer"),
         QStringLiteral("Thread Pruefer:\nChain of calls")},
        {"exit request", [] { throw absturz::Beenden(); }, QStringLiteral("Ende"), QString()},
        {"kind derived from the exit request", [] { throw NurFuerUns(QStringLiteral("weg")); }, QString(),
         QStringLiteral("Thread ?:\n")},
        {"thread ended through pthread_exit", [] { pthread_exit(nullptr); }, QString(), QString()},
        {"nothing thrown", [] {}, QString(), QString()},
    };
    int argc = 1;
    char name[] = "absturz_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    dialog_abfangen();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Starting each case without a log lets the checks below expect exactly one entry or none.
        QFile::remove(absturz::LOG);
        if (f.qt_name.isEmpty()) {
            std::thread t([&] { absturz::bewachen(f.koerper); });
            t.join();
        } else {
            std::unique_ptr<QThread> t(QThread::create([&] { absturz::bewachen(f.koerper); }));
            // The name has to be set before the start so that the guarded body already finds it
            // when it throws.
            t->setObjectName(f.qt_name);
            t->start();
            t->wait();
        }
        const QStringList b = berichte();
        if (f.erwartet.isEmpty()) {
            EXPECT_TRUE(b.isEmpty()) << log().toStdString();
        } else {
            ASSERT_EQ(b.size(), 1);
            EXPECT_TRUE(b[0].startsWith(f.erwartet)) << b[0].toStdString();
        }
    }
    // An application object and a handler both exist here, so a dialog requested by any of the
    // threads would have ended up in this list.
    EXPECT_TRUE(dialoge.isEmpty()) << "a thread's error shows no dialog";
}

// `haupt` passes on the return value of its body, here 7, and turns an exception into exit code 1.
// The single entry shows that the normal return logged nothing.
TEST_F(Absturzlog, FehlerAusDemHauptprogramm) {
    test::Standardfehler err;
    EXPECT_EQ(absturz::haupt([] { return 7; }), 7);
    EXPECT_EQ(absturz::haupt([]() -> int { throw std::runtime_error("beim Laden"); }), 1);
    const QStringList b = berichte();
    ASSERT_EQ(b.size(), 1);
    EXPECT_TRUE(b[0].endsWith(QStringLiteral("\nstd::runtime_error: beim Laden\n")));
    // No application object exists at this point, so the message for the user arrives on standard
    // error.
    EXPECT_TRUE(err.text().contains("hit an unexpected error:\n\nstd::runtime_error: beim Laden\n"));
}

}  // namespace
