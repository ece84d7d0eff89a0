// The crash log in a process of its own: what the hooks and the fault dump
// leave behind when a real program meets the error.

#include <QProcess>
#include <QRegularExpression>

#include <signal.h>

#include "tests/crashlog/hilfen.h"

using namespace zv;

namespace {

// Starts the helper program ABSTURZ_KIND as a process of its own, so a fault ends the helper and
// not the test run. A test calls laufen() with the word for one kind of error, then checks what is
// left: the log, read through logtext(), and the two output streams, kept in aus and err.
class Kind : public test::Ort {
protected:
    QString log;
    QByteArray aus, err;

    void SetUp() override {
        Ort::SetUp();
        QDir().mkpath(programm + QStringLiteral("/daten"));
        log = programm + QStringLiteral("/daten/absturz.log");
    }

    // Runs the helper; false when it did not end in time (it hung).
    bool laufen(const char* art, QProcess::ExitStatus* status = nullptr, int* code = nullptr) {
        // Also false when the helper cannot be started, since waitForFinished() fails then too. On
        // false, aus, err, status and code keep their old values, so callers assert the result
        // before reading them.
        QProcess p;
        p.start(QStringLiteral(ABSTURZ_KIND), {programm, QString::fromLatin1(art)});
        // Not a speed limit: a dump that hangs must fail the test, not stall it.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return false;
        }
        aus = p.readAllStandardOutput();
        err = p.readAllStandardError();
        if (status) *status = p.exitStatus();
        // After CrashExit, Qt on Unix gives the number of the signal here, which the tests compare
        // with SIGSEGV and SIGABRT.
        if (code) *code = p.exitCode();
        return true;
    }
    QString logtext() const { return QString::fromUtf8(test::datei_lesen(log)); }
};

// A log of 1000000 bytes is still written on at the start; with 1000001 it is renamed to .alt and
// a new one begun. If the rename fails, the entry goes into the old log all the same.
TEST_F(Kind, StartSetztGrossesLogBeiseite) {
    struct Fall {
        const char* name;
        qint64 groesse;
        // Puts a folder with a file in it at the .alt path, because a file cannot be renamed onto
        // a folder.
        bool alt_ist_volle_ordner;
        bool beiseite;
        const char* datei;
    };
    const Fall faelle[] = {
        {"exactly the limit stays", 1000000, false, false, "datei=offen"},
        {"one byte more is set aside", 1000001, false, true, "datei=offen"},
        {"the rename fails", 1000001, true, false, "datei=keine"},
    };
    const QString alt = log + QStringLiteral(".alt");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The case before leaves either a file or a folder at the .alt path, and each of these two
        // calls removes only one of the kinds.
        QDir(alt).removeRecursively();
        QFile::remove(alt);
        if (f.alt_ist_volle_ordner)
            test::datei_schreiben(alt + QStringLiteral("/drin"), "x");
        else
            test::datei_schreiben(alt, "älter");
        const QByteArray gross(f.groesse, 'x');
        test::datei_schreiben(log, gross);
        ASSERT_TRUE(laufen("start"));
        EXPECT_TRUE(aus.startsWith(f.datei)) << aus.toStdString();
        const QByteArray jetzt = test::datei_lesen(log);
        EXPECT_TRUE(jetzt.endsWith("\nnach dem Start\n"));
        if (f.beiseite) {
            EXPECT_EQ(test::datei_lesen(alt), gross);
            EXPECT_TRUE(jetzt.startsWith("\n===== ")) << "a new log";
        } else {
            EXPECT_TRUE(jetzt.startsWith(gross)) << "the entry goes on into the large log";
        }
    }
}

// Two errors in one event loop: each gets its log entry, but only the first opens a dialog, and
// the process still ends normally with 0.
TEST_F(Kind, FehlerImSlotEinEintragJeFehlerEinDialog) {
    QProcess::ExitStatus status;
    int code = -1;
    ASSERT_TRUE(laufen("ereignis", &status, &code));
    EXPECT_EQ(status, QProcess::NormalExit);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(aus.count("DIALOG "), 1) << aus.toStdString();
    EXPECT_TRUE(aus.contains("DIALOG Zentavio Photo Organizer\n"
                             "Zentavio Photo Organizer hit an unexpected error:\n\n"
                             "std::runtime_error: Erster Fehler\n\nDetails were saved to:\n" +
                             log.toUtf8() + "\n\nPlease send this file to "));
    EXPECT_TRUE(aus.endsWith("laeuft weiter\n")) << "the event loop went on";

    const QString text = logtext();
    EXPECT_EQ(text.count(QStringLiteral("\n===== ")), 2) << text.toStdString();
    // The log begins with the separator, so the split yields an empty first part; skipping it
    // leaves one part per entry.
    const QStringList eintraege = text.split(QStringLiteral("\n===== "), Qt::SkipEmptyParts);
    ASSERT_EQ(eintraege.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(eintraege[i].contains(QRegularExpression(QStringLiteral("\n  slot_wirft\\(char const\\*\\) "))))
            << eintraege[i].toStdString();
        EXPECT_TRUE(eintraege[i].contains(QStringLiteral("\n  zv::absturz::Anwendung::notify(")));
    }
    EXPECT_TRUE(eintraege[0].endsWith(QStringLiteral("\nstd::runtime_error: Erster Fehler\n")));
    EXPECT_TRUE(eintraege[1].endsWith(QStringLiteral("\nstd::runtime_error: Zweiter Fehler\n")));
}

// An error that leaves a thread uncaught ends the process with SIGABRT, so the log gets two
// records: the error with the thread's calls, then the fault dump.
TEST_F(Kind, FehlerImThreadOhneWaechter) {
    QProcess::ExitStatus status;
    int code = -1;
    ASSERT_TRUE(laufen("ohne_waechter", &status, &code));
    EXPECT_EQ(status, QProcess::CrashExit);
    EXPECT_EQ(code, SIGABRT);
    const QString text = logtext();
    EXPECT_TRUE(text.contains(QStringLiteral("\nThread ?:\nChain of calls, outermost first:\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nstd::runtime_error: ohne Wächter\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nFatal fault: SIGABRT")));
    EXPECT_FALSE(err.contains("hit an unexpected error")) << "no dialog for a thread";
}

// The dump must hold the stacks of the other threads too, each recognised by a function that has
// to appear in its frames. The main thread's function differs from the one at fault only in the
// third case, where another thread crashes.
TEST_F(Kind, FatalerFehlerHinterlaesstAlleStapel) {
    struct Fall {
        const char* art;
        int signal;
        const char* marke;
        QString fehler_thread;
        const char* fehler_funktion;
        const char* haupt_funktion;
    };
    const Fall faelle[] = {
        {"segv", SIGSEGV, "SIGSEGV", QStringLiteral("absturz_kind"), "stuerzt_ab", "stuerzt_ab"},
        {"abort", SIGABRT, "SIGABRT", QStringLiteral("absturz_kind"), "bricht_ab", "bricht_ab"},
        {"segv_im_thread", SIGSEGV, "SIGSEGV", QStringLiteral("Absturz"), "stuerzt_ab", "haupt_wartet"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.art);
        // Without this, the searches below could hit the dump of the case before.
        QFile::remove(log);
        QProcess::ExitStatus status;
        int code = -1;
        ASSERT_TRUE(laufen(f.art, &status, &code)) << "the dump hung";
        EXPECT_EQ(status, QProcess::CrashExit);
        EXPECT_EQ(code, f.signal) << "ends by the signal itself";

        const QString text = logtext();
        const qsizetype marke = text.indexOf(QStringLiteral("\nFatal fault: ") + QString::fromLatin1(f.marke));
        ASSERT_GE(marke, 0) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\nEnd of the fault dump.\n")));
        // One section per thread: header line, then its frames.
        QMap<QString, QString> stapel;
        QString fehlerstelle;
        static const QRegularExpression kopf(QStringLiteral("\\nThread \\d+ \"([^\"]*)\"( \\(the fault happened here\\))?:\\n"));
        auto it = kopf.globalMatch(text, marke);
        QRegularExpressionMatch vorher;
        while (it.hasNext()) {
            const auto m = it.next();
            // A section's end is known only when the next header turns up, so each round stores
            // the stack of the header before it. The last one is stored after the loop and runs to
            // the end of the text.
            if (vorher.hasMatch()) stapel[vorher.captured(1)] = text.mid(vorher.capturedEnd(), m.capturedStart() - vorher.capturedEnd());
            if (!m.captured(2).isEmpty()) fehlerstelle = m.captured(1);
            vorher = m;
        }
        if (vorher.hasMatch()) stapel[vorher.captured(1)] = text.mid(vorher.capturedEnd());
        EXPECT_EQ(fehlerstelle, f.fehler_thread);
        const QList<std::pair<QString, const char*>> erwartet = {
            {QStringLiteral("Leser"), "haengt_im_lesen"},
            {QStringLiteral("Schlaefer"), "haengt_im_schlaf"},
            {QStringLiteral("Warter"), "haengt_im_warten"},
            {QStringLiteral("absturz_kind"), f.haupt_funktion},
            {f.fehler_thread, f.fehler_funktion},
        };
        for (const auto& [name, funktion] : erwartet) {
            // Has to stop the test when the name is missing: stapel[name] would insert an empty
            // stack and so change the size checked at the end.
            ASSERT_TRUE(stapel.contains(name)) << name.toStdString() << "\n" << text.mid(marke).toStdString();
            EXPECT_TRUE(stapel[name].contains(QString::fromLatin1(funktion)))
                << name.toStdString() << ":\n" << stapel[name].toStdString();
        }
        // The map counts names, not rows of erwartet: the three waiting threads and absturz_kind
        // make 4, and a separate thread Absturz makes 5.
        EXPECT_EQ(stapel.size(), f.fehler_thread == u"Absturz" ? 5 : 4);
    }
}

// A thread that does not answer costs only its own stack: a note takes its place, the dump still
// reaches its last line, and the process ends by the original signal.
TEST_F(Kind, StummerThreadHaeltDenAbsturzNichtAuf) {
    QProcess::ExitStatus status;
    int code = -1;
    ASSERT_TRUE(laufen("stumm", &status, &code)) << "the dump hung";
    EXPECT_EQ(status, QProcess::CrashExit);
    EXPECT_EQ(code, SIGSEGV);
    const QString text = logtext();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\nThread \\d+ \"Taub\":\n\\(no answer; its stack is missing\\)\n"))))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nEnd of the fault dump.\n")));
}

}  // namespace
