// The feedback mail link through the URL seam, its encoding, the clipboard
// fallback, and the workflow dialog.

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/help/feedback.h"
#include "app/shell/konstanten.h"
#include "app/shell/modal.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "tests/app/help/boxen.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

// The link handed to the desktop, percent escapes as they went out.
QList<QByteArray> geoeffnet;

// Starts an empty record and puts a recorder in place of the desktop's opener. The answer is
// captured by value because the recorder is called after this function has returned; false plays a
// desktop that could not open the link.
void aufzeichnen(bool antwort) {
    geoeffnet.clear();
    platform::gui::oeffner_umleiten([antwort](const QUrl& u) {
        // toEncoded() keeps the percent escapes, so the tests see the bytes as they were handed
        // over.
        geoeffnet.append(u.toEncoded());
        return antwort;
    });
}

// Subject and body of a recorded mail link, decoded.
std::pair<QString, QString> teile(const QByteArray& link) {
    // The offsets are the lengths of the marks, 9 for "?subject=" and 6 for "&body=". In
    // "mailto:x?subject=A%20B&body=C" s is 8 and b is 22, so the subject starts at 17 and is 22 -
    // 8 - 9 = 5 characters long. An & inside the subject would be escaped as %26, so the first
    // "&body=" is the real one.
    const qsizetype s = link.indexOf("?subject="), b = link.indexOf("&body=");
    return {QUrl::fromPercentEncoding(link.mid(s + 9, b - s - 9)), QUrl::fromPercentEncoding(link.mid(b + 6))};
}

}  // namespace

class FeedbackTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test, failed ones included. Language and opener are global, so without this
    // a Spanish run or a leftover recorder would reach into the next test, and several of them
    // compare German text.
    void cleanup() {
        sprache::setzen(QStringLiteral("de"));
        platform::gui::oeffner_umleiten(nullptr);
    }

    // Characters beyond ASCII are escaped byte by byte in UTF-8, so ä gives two escapes and the
    // camera, a surrogate pair in QString, gives four. Plain literals enter a row as QString,
    // while the expected value must be a QByteArray to match its column.
    void kodierung_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("kodiert");
        QTest::newRow("unreserved and slash stay") << "Az09-._~/" << QByteArray("Az09-._~/");
        QTest::newRow("blank, never +") << "a b" << QByteArray("a%20b");
        QTest::newRow("line feed") << "\n" << QByteArray("%0A");
        QTest::newRow("plus, brackets, comma, colon") << "+(),:" << QByteArray("%2B%28%29%2C%3A");
        QTest::newRow("query delimiters") << "?&=#%" << QByteArray("%3F%26%3D%23%25");
        QTest::newRow("umlaut") << "ä" << QByteArray("%C3%A4");
        QTest::newRow("middle dot") << "·" << QByteArray("%C2%B7");
        QTest::newRow("en dash") << "–" << QByteArray("%E2%80%93");
        QTest::newRow("outside the BMP") << "📷" << QByteArray("%F0%9F%93%B7");
    }
    void kodierung() {
        QFETCH(QString, text);
        QFETCH(QByteArray, kodiert);
        QCOMPARE(app::prozent_kodiert(text), kodiert);
    }

    void linkDurchDenOeffner() {
        aufzeichnen(true);
        app::feedback(nullptr);
        QCOMPARE(geoeffnet.size(), 1);
        const QByteArray link = geoeffnet.first();
        const QByteArray anfang = "mailto:" + app::SUPPORT.toUtf8() +
                                  "?subject=Zentavio%20Vazaderevudar%201.0.5%20%E2%80%93%20Feedback&body=";
        QVERIFY2(link.startsWith(anfang), link.constData());
        // The escapes reach the desktop as they were made: only these characters stand bare.
        for (const char z : link.mid(anfang.size()))
            QVERIFY2(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/%").contains(z),
                     link.constData());
        QVERIFY(link.contains("Hallo%20Zentavio-Team%2C%0A%0A%28Beschreibe"));
        const QString koerper = teile(link).second;
        // System name and kernel version are asked from QSysInfo here as well, so the comparison
        // holds on whatever machine runs it.
        QCOMPARE(koerper,
                 QStringLiteral("Hallo Zentavio-Team,\n\n(Beschreibe hier den Fehler oder deine Idee – gern mit "
                                "Screenshot im Anhang.)\n\n---\nZentavio Vazaderevudar 1.0.5 · ") +
                     QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelVersion() +
                     QStringLiteral(") · de\n"));
    }

    void sprachenUndFesteTeile() {
        aufzeichnen(true);
        for (const char* code : {"en", "es"}) {
            sprache::setzen(QString::fromLatin1(code));
            app::feedback(nullptr);
            // The record is not cleared between the languages, so the newest link is the last one.
            const auto [betreff, koerper] = teile(geoeffnet.last());
            const QString produkt = QStringLiteral("Zentavio ") + sprache::t(QStringLiteral("Vazaderevudar"));
            QCOMPARE(betreff, produkt + QStringLiteral(" 1.0.5 – Feedback"));
            QVERIFY(!koerper.startsWith(QStringLiteral("Hallo")));  // the greeting is translated
            QVERIFY(koerper.contains(QStringLiteral("\n\n---\n") + produkt + QStringLiteral(" 1.0.5 · ")));
            QVERIFY(koerper.endsWith(QStringLiteral(") · ") + QLatin1String(code) + u'\n'));
        }
        // The text ends in a line feed, so its last section is empty and -2 yields the final line
        // with its line feed. The language is still es from the last round of the loop.
        QCOMPARE(app::feedback_text(QStringLiteral("Sys"), QStringLiteral("1.2.3")).section(u'\n', -2),
                 QStringLiteral("Zentavio Organizador de fotos 1.0.5 · Sys (1.2.3) · es\n"));
    }

    // No mail program: the address is on the clipboard before the box shows it.
    void ohneMailprogramm() {
        aufzeichnen(false);
        // Puts a known other text there first, so an address left from earlier cannot make the
        // test pass.
        QApplication::clipboard()->setText(QStringLiteral("vorher"));
        QString bei_der_box;
        // The callback runs while the box is open and before its button is pressed, which is the
        // moment the text claims the address is already copied.
        test::Boxen boxen({}, [&](QMessageBox*) { bei_der_box = QApplication::clipboard()->text(); });
        app::feedback(nullptr);
        QCOMPARE(geoeffnet.size(), 1);
        QCOMPARE(boxen.gesehen.size(), 1);
        QCOMPARE(bei_der_box, app::SUPPORT);
        QCOMPARE(boxen.gesehen[0].icon, QMessageBox::Information);
        QCOMPARE(boxen.gesehen[0].titel, QStringLiteral("Feedback"));
        QCOMPARE(boxen.gesehen[0].text, QStringLiteral("Schreib uns an ") + app::SUPPORT +
                                            QStringLiteral(" – die Adresse ist schon kopiert."));
        QCOMPARE(boxen.gesehen[0].knoepfe.size(), 1);
    }

    void workflowDialog() {
        QWidget fenster;
        fenster.resize(300, 200);
        QSize groesse;
        QString titel;
        QLabel* text = nullptr;
        app::modal_umleiten([&](QDialog& d) {
            auto* dlg = &d;
            dlg->show();
            // QVERIFY and QCOMPARE leave with a bare return, which a lambda returning int does not
            // allow. In this inner one a failed check ends only the checks, and Escape below still
            // closes the dialog.
            [&] {
                // Copied out now, because the dialog no longer exists when the values are
                // compared.
                groesse = dlg->size();
                titel = dlg->windowTitle();
                text = dlg->findChild<QScrollArea*>()->findChild<QLabel*>();
                QVERIFY(text);
                QCOMPARE(text->textFormat(), Qt::RichText);
                QVERIFY(text->wordWrap());
                QVERIFY(text->text().contains(QStringLiteral("So gehst du am besten vor")));
            }();
            QTest::keyClick(dlg, Qt::Key_Escape);
            return dlg->result();
        });
        app::workflow_zeigen(&fenster);
        // The handler refers to locals of this test, so it is taken out before they go.
        app::modal_umleiten(nullptr);
        // Larger than the 300 by 200 parent, so the dialog's size is not bound to the window's.
        QCOMPARE(groesse, QSize(640, 640));
        QCOMPARE(titel, QStringLiteral("So geht's"));
        QVERIFY(fenster.findChildren<QDialog*>().isEmpty());  // gone once closed
    }
};

ZV_QTEST(FeedbackTest)
#include "feedback_test.moc"
