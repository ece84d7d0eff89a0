// The folder name prompt: how a typed name is tidied, refused or cancelled.

#include <QCheckBox>
#include <QLabel>

#include "app/target/name_abfrage.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/target/ziel_hilfe.h"

using namespace zv;

// Drives the name prompt with scripted answers in place of a user and checks the returned name and
// subfolder flag. The table test feeds typed names through `test::Antworten`, which also records
// the message boxes that come up. The second test redirects the modal dialog to its own lambda, so
// it can look at the widgets and choose between accepting and cancelling. No root folder or tree
// is needed, as the prompt only returns an answer and the callers act on it.
class AbfrageTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the test below by the `_data` suffix; column names and types must
    // match the QFETCH lines there.
    void namenWerdenBereinigtOderAbgewiesen_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("name");  // empty: no name
        QTest::addColumn<bool>("warnung");
        // Blanks go first, then dots, and blanks are not trimmed again. So " ... " becomes "..."
        // and then nothing, while ". x ." loses its dots and keeps " x ". A name that ends up
        // empty gives no name and no warning; a forbidden character gives no name and one warning.
        const struct {
            const char* fall;
            QString eingabe, name;
            bool warnung;
        } faelle[] = {
            {"blanks", QStringLiteral("  Urlaub  "), QStringLiteral("Urlaub"), false},
            {"dots", QStringLiteral("..x.."), QStringLiteral("x"), false},
            {"one trailing dot", QStringLiteral("Ende."), QStringLiteral("Ende"), false},
            {"inner dot", QStringLiteral("a.b"), QStringLiteral("a.b"), false},
            {"blanks uncovered by dots stay", QStringLiteral(". x ."), QStringLiteral(" x "), false},
            {"empty", QString(), QString(), false},
            {"only blanks", QStringLiteral("   "), QString(), false},
            {"only dots", QStringLiteral(".."), QString(), false},
            {"dots inside blanks", QStringLiteral(" ... "), QString(), false},
            {"slash", QStringLiteral("a/b"), QString(), true},
            {"backslash", QStringLiteral("\\x"), QString(), true},
            {"colon", QStringLiteral("a:b"), QString(), true},
            {"question mark at the end", QStringLiteral("wer?"), QString(), true},
            {"double quote", QStringLiteral("\"x"), QString(), true},
            {"bar", QStringLiteral("a|b"), QString(), true},
        };
        for (const auto& f : faelle) QTest::newRow(f.fall) << f.eingabe << f.name << f.warnung;
    }
    void namenWerdenBereinigtOderAbgewiesen() {
        QFETCH(QString, eingabe);
        QFETCH(QString, name);
        QFETCH(bool, warnung);
        test::Heim h;
        test::Antworten antw;
        antw.eingabe = eingabe;
        const app::NamensAntwort a = app::_name_abfragen(&h.fenster, QStringLiteral("Neues Thema"), QStringLiteral("?"));
        QCOMPARE(a.name.value_or(QString()), name);
        // `value_or` above makes a missing name and an empty one look alike; this line insists
        // that no name means no value.
        QCOMPARE(a.name.has_value(), !name.isEmpty());
        QVERIFY(!a.unter);
        QCOMPARE(antw.boxen.size(), warnung ? 1 : 0);
        if (warnung) {
            QCOMPARE(antw.boxen[0].art, QMessageBox::Warning);
            QCOMPARE(antw.boxen[0].titel, QStringLiteral("Neues Thema"));
            QCOMPARE(antw.boxen[0].text, QStringLiteral("Nicht erlaubt: \\ / : * ? \" < > |"));
        }
    }

    void dasKaestchenNenntDenOrdnerUndAbbrechenGibtNichts() {
        test::Heim h;
        QString kaestchen;
        // Starts as true so that the later check for an unticked box can only pass if the dialog
        // really came up.
        bool angekreuzt = true;
        QString markiert;
        bool ankreuzen = false, annehmen = true;
        // The lambda captures by reference, so changing `ankreuzen` or `annehmen` between the
        // calls steers the next dialog.
        app::modal_umleiten([&](QDialog& d) -> int {
            auto* box = d.findChild<QCheckBox*>();
            kaestchen = box ? box->text() : QString();
            angekreuzt = box && box->isChecked();
            markiert = d.findChild<QLineEdit*>()->selectedText();
            if (box) box->setChecked(ankreuzen);
            return annehmen ? QDialog::Accepted : QDialog::Rejected;
        });
        const QString unter = QStringLiteral("/ziel/Reisen/Urlaub");

        auto a = app::_name_abfragen(&h.fenster, QStringLiteral("T"), QStringLiteral("?"), QStringLiteral("Alt"), unter);
        QCOMPARE(kaestchen, QStringLiteral("als Unterordner in „Urlaub“"));
        QVERIFY(!angekreuzt);
        QCOMPARE(markiert, QStringLiteral("Alt"));
        QCOMPARE(a.name, std::optional<QString>(QStringLiteral("Alt")));
        QVERIFY(!a.unter);

        ankreuzen = true;
        a = app::_name_abfragen(&h.fenster, QStringLiteral("T"), QStringLiteral("?"), QStringLiteral("Alt"), unter);
        QVERIFY(a.unter);

        // `ankreuzen` is still true here: the box gets ticked, but cancelling drops the tick along
        // with the name.
        annehmen = false;
        a = app::_name_abfragen(&h.fenster, QStringLiteral("T"), QStringLiteral("?"), QStringLiteral("Alt"), unter);
        QVERIFY(!a.name);
        QVERIFY(!a.unter);

        annehmen = true;
        // Without a subfolder path the dialog has no box. `kaestchen` still holds the earlier
        // text, so finding it empty shows that the lambda ran again.
        a = app::_name_abfragen(&h.fenster, QStringLiteral("T"), QStringLiteral("?"), QStringLiteral("Alt"));
        QVERIFY(kaestchen.isEmpty());
        QVERIFY(!a.unter);
    }
};

ZV_QTEST(AbfrageTest)
#include "abfrage_test.moc"
