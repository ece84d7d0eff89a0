// The update check of a window: chip, dialog, the manual check's answers, the
// download address (https only) and the portable test.

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include <memory>

#include "app/help/update_pruefung.h"
#include "app/shell/produkt.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "tests/app/help/boxen.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

// JSON written with ' for " (the texts hold no ' of their own).
QJsonObject json(const char* text) { return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object(); }

// The window's side: a chip, the check, and a fake request.
struct Fenster {
    // Declared first because b_update and pruefung are built with it.
    QWidget w;
    QPushButton* b_update = new QPushButton(&w);
    // Counts the threads created, so a call that was turned away leaves it unchanged.
    int gestartet = 0;
    // Empty stands for no reply at all, which is not the same as a reply of {}.
    std::optional<QJsonObject> antwort;
    std::shared_ptr<QSemaphore> halt;  // when set, each request waits for a release
    // Every check asks this function for a new thread. The fake request ignores its target and
    // works on copies of antwort and halt taken at the start, so a test can set both for the next
    // check while a request is still waiting. As the last member, pruefung is built after the
    // fields the function reads and destroyed before them.
    app::UpdatePruefung pruefung{&w, b_update, [this] {
                                     ++gestartet;
                                     return new app::UpdateThread({}, [a = antwort, h = halt](const app::UpdateZiel&) {
                                         if (h) h->acquire();
                                         return a;
                                     });
                                 }};
    Fenster() { b_update->hide(); }
    // Runs the event loop until the check has let go of its thread. The chip and the boxes are
    // only looked at after this, since the reply is handled in the window's thread.
    void bis_zum_ende() { QTRY_VERIFY(!pruefung.update_thread); }
};

struct Download {
    const char* download;
    bool portabel;
    const char* adresse;
};
const Download DOWNLOADS[] = {
    {"{\"setup\": \"https://dl.example/s\", \"portable\": \"https://dl.example/p\"}", false, "https://dl.example/s"},
    {"{\"setup\": \"https://dl.example/s\", \"portable\": \"https://dl.example/p\"}", true, "https://dl.example/p"},
    {"{\"setup\": \"https://dl.example/s\"}", true, ""},  // portable missing: not setup
    {"{\"setup\": \"\"}", false, ""},
    {"[]", false, ""},
    {"{\"setup\": \"http://dl.example/s\"}", false, ""},
    {"{\"setup\": \"file:///etc/passwd\"}", false, ""},
    {"{\"setup\": \"javascript:alert(1)\"}", false, ""},
    {"{\"setup\": \"https:///s\"}", false, ""},  // no host
    {"{\"setup\": \"HTTPS://dl.example/s\"}", false, "https://dl.example/s"},
};

// At file scope because the opener set in init captures nothing.
QList<QUrl> geoeffnet;

}  // namespace

class UpdateTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        sprache::setzen(QStringLiteral("de"));
        // Both folders are globals, set anew for each test since herunterladenPortabel changes
        // one. As set here the data folder lies outside the program folder, so the dialog chooses
        // the setup download.
        index::PROGRAMM_ORDNER = QStringLiteral("/opt/zv");
        index::DATEN = QStringLiteral("/home/u/.local/share/Zentavio/Photo Organizer");
        geoeffnet.clear();
        // Records addresses instead of handing them to the desktop, and reports success.
        platform::gui::oeffner_umleiten([](const QUrl& u) {
            geoeffnet.append(u);
            return true;
        });
    }
    void cleanup() { platform::gui::oeffner_umleiten(nullptr); }

    void neuer_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("neuer");
        for (const char* v : {"1.0.6", "1.1", "1.0.5.1", "2"}) QTest::newRow(v) << QString::fromLatin1(v) << true;
        // 1.0.6-beta and v1.1 would be newer by their numbers, but a version with anything besides
        // digits and dots does not count.
        for (const char* v : {"1.0.5", "1.0.4", "", "1.0.6-beta", "v1.1", "1.0"})
            QTest::newRow(v) << QString::fromLatin1(v) << false;
    }
    void neuer() {
        QFETCH(QString, version);
        QFETCH(bool, neuer);
        QCOMPARE(app::ist_neuer(version), neuer);
    }

    // By hand: chip and dialog at once; the news come as plain text.
    void neuerVonHand() {
        Fenster f;
        // The link has no quotes around its address, because json() would turn a ' inside a text
        // into a " and break the JSON.
        f.antwort = json("{'version': '1.1', 'neu': {'de': ['<a href=https://x.example>hier</a>', 'zwei']}, "
                         "'download': {'setup': 'https://dl.example/setup'}}");
        // The argument names the button with which the box is answered.
        test::Boxen boxen(QStringLiteral("Später"));
        f.pruefung._update_pruefen(true);
        f.bis_zum_ende();
        QCOMPARE(f.b_update->text(), QStringLiteral("Update 1.1 verfügbar"));
        QVERIFY(!f.b_update->isHidden());
        QCOMPARE(boxen.gesehen.size(), 1);
        const test::Box& b = boxen.gesehen[0];
        QCOMPARE(b.icon, QMessageBox::Information);
        QCOMPARE(b.titel, QStringLiteral("Update verfügbar"));
        // The markup from the reply is expected character by character, which together with the
        // plain text format means that it is shown and not rendered as a link.
        QCOMPARE(b.text,
                 QStringLiteral(
                     "Version 1.1 ist da (du hast 1.0.5).\n\nNeu:\n• <a href=https://x.example>hier</a>\n• zwei"));
        QCOMPARE(b.format, Qt::PlainText);
        QCOMPARE(b.knoepfe, (QStringList{"Herunterladen", "Später"}));
        QVERIFY(geoeffnet.isEmpty());  // "Später" opens nothing
    }

    // Automatic: only the chip; its click opens the dialog and the download.
    void neuerAutomatisch() {
        Fenster f;
        f.antwort = json("{'version': '1.1', 'download': {'setup': 'https://dl.example/setup', 'portable': "
                         "'https://dl.example/p'}}");
        {
            // Kept in its own block so that this recorder is gone before the next one, which
            // answers differently, is set up.
            test::Boxen boxen;
            f.pruefung._update_pruefen();
            f.bis_zum_ende();
            QVERIFY(boxen.gesehen.isEmpty());
        }
        QCOMPARE(f.b_update->text(), QStringLiteral("Update 1.1 verfügbar"));
        QVERIFY(!f.b_update->isHidden());
        {
            test::Boxen boxen(QStringLiteral("Herunterladen"));
            // Calls what the chip's click leads to. The dialog needs no new request: it works from
            // the reply that the check left in update_info.
            f.pruefung._update_zeigen();
            QCOMPARE(boxen.gesehen.size(), 1);
            // The reply offers both downloads; setup is right because init's data folder is not
            // the portable one.
            QCOMPARE(geoeffnet, (QList<QUrl>{QUrl(QStringLiteral("https://dl.example/setup"))}));
        }
        test::Boxen esc(QStringLiteral("Esc"));
        f.pruefung._update_zeigen();
        QCOMPARE(esc.gesehen.size(), 1);
        QCOMPARE(geoeffnet.size(), 1);  // Esc opens nothing
    }

    void dialogJeSprache_data() {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("knoepfe");
        QTest::newRow("de") << "de"
                            << "{'de': ['eins', 'zwei'], 'en': ['one']}"
                            << "Version 1.1 ist da (du hast 1.0.5).\n\nNeu:\n• eins\n• zwei"
                            << QStringList{"Herunterladen", "Später"};
        // German lines are no substitute for missing English ones: the whole section with its
        // heading is left out.
        QTest::newRow("en without its lines")
            << "en"
            << "{'de': ['eins']}"
            << "Version 1.1 is available (you have 1.0.5)." << QStringList{"Download", "Later"};
        // An empty list counts like a missing one. Only the lines come from English; the heading
        // and the buttons stay Spanish.
        QTest::newRow("es falls back to en")
            << "es"
            << "{'es': [], 'en': ['one', 'two']}"
            << "Ya está disponible la versión 1.1 (tienes la 1.0.5).\n\nNovedades:\n• one\n• two"
            << QStringList{"Descargar", "Más tarde"};
    }
    void dialogJeSprache() {
        QFETCH(QString, sprache);
        QFETCH(QString, neu);
        QFETCH(QString, text);
        QFETCH(QStringList, knoepfe);
        sprache::setzen(sprache);
        Fenster f;
        // neu is still written with ' here, and json() converts the whole text after it has been
        // inserted.
        f.antwort = json(qPrintable(QStringLiteral("{'version': '1.1', 'neu': %1}").arg(neu)));
        test::Boxen boxen(QStringLiteral("Esc"));
        f.pruefung._update_pruefen(true);
        f.bis_zum_ende();
        QCOMPARE(boxen.gesehen.size(), 1);
        QCOMPARE(boxen.gesehen[0].text, text);
        QCOMPARE(boxen.gesehen[0].knoepfe, knoepfe);
        QCOMPARE(boxen.gesehen[0].titel, sprache::t(QStringLiteral("Update verfügbar")));
    }

    // Not newer: a manual check says so, an automatic one is silent, and the
    // chip keeps what an earlier reply showed.
    void neuesteVersion() {
        Fenster f;
        // A first, automatic check finds 1.2 and sets the chip, which the later replies must leave
        // alone.
        f.antwort = json("{'version': '1.2'}");
        f.pruefung._update_pruefen();
        f.bis_zum_ende();
        // A reply without a version is still a reply: it leads to the message about the newest
        // version, not to the warning in nichtErreichbar.
        for (const char* v : {"{'version': '1.0.5'}", "{}"}) {
            f.antwort = json(v);
            {
                test::Boxen still;
                f.pruefung._update_pruefen();
                f.bis_zum_ende();
                QVERIFY(still.gesehen.isEmpty());
            }
            test::Boxen boxen;
            f.pruefung._update_pruefen(true);
            f.bis_zum_ende();
            QCOMPARE(boxen.gesehen.size(), 1);
            QCOMPARE(boxen.gesehen[0].titel, QStringLiteral("Updates"));
            QCOMPARE(boxen.gesehen[0].text, QStringLiteral("Du hast die neueste Version (1.0.5)."));
        }
        QCOMPARE(f.b_update->text(), QStringLiteral("Update 1.2 verfügbar"));
        // update_info is kept along with the chip, so a click on it still offers 1.2.
        QCOMPARE(f.pruefung.update_info->value(QStringLiteral("version")).toString(), QStringLiteral("1.2"));
    }

    // No reply: only a manual check warns, naming the update server.
    void nichtErreichbar() {
        // antwort is left unset, so each request ends without a reply.
        Fenster f;
        {
            test::Boxen still;
            f.pruefung._update_pruefen();
            f.bis_zum_ende();
            QVERIFY(still.gesehen.isEmpty());
        }
        test::Boxen boxen;
        f.pruefung._update_pruefen(true);
        f.bis_zum_ende();
        QCOMPARE(boxen.gesehen.size(), 1);
        QCOMPARE(boxen.gesehen[0].icon, QMessageBox::Warning);
        QCOMPARE(boxen.gesehen[0].titel, QStringLiteral("Updates"));
        // The host is taken from UPDATE_URL, so the expected text follows a change of the address.
        QCOMPARE(boxen.gesehen[0].text,
                 QUrl(app::UPDATE_URL).host() +
                     QStringLiteral(" ist gerade nicht erreichbar. Bitte später noch einmal versuchen."));
        QVERIFY(f.b_update->isHidden());
    }

    // One check at a time, keeping the kind it was started with.
    void eineAufEinmal() {
        Fenster f;
        // Starts with nothing to acquire, which holds the request until release(). Without it the
        // first check could be over before the second call, and that call would rightly start
        // another.
        f.halt = std::make_shared<QSemaphore>();
        test::Boxen boxen;
        f.pruefung._update_pruefen();
        f.pruefung._update_pruefen(true);  // the automatic one runs: nothing
        QCOMPARE(f.gestartet, 1);
        f.halt->release();
        f.bis_zum_ende();
        QVERIFY(boxen.gesehen.isEmpty());  // it stayed automatic: no warning

        // The box expected below needs a reply that is not newer; without one the manual check
        // would warn instead.
        f.antwort = json("{'version': '1.0.5'}");
        f.pruefung._update_pruefen(true);
        f.pruefung._update_pruefen(true);
        // One thread from each pair of calls. Each thread takes one permit, so each pair is
        // followed by one release().
        QCOMPARE(f.gestartet, 2);
        f.halt->release();
        f.bis_zum_ende();
        QCOMPARE(boxen.gesehen.size(), 1);  // the first reports
        f.halt = nullptr;
    }

    // Each case: the reply's download map, the portable flag, and the address
    // opened (empty: the maker page in the active language).
    void downloadAdresse() {
        // Has to be set before the loop: the fallback address ends in the active language's code,
        // here es/.
        sprache::setzen(QStringLiteral("es"));
        for (const auto& [download, ist_portabel, adresse] : DOWNLOADS) {
            const QJsonObject info{{QStringLiteral("download"), QJsonDocument::fromJson(download).object()}};
            QCOMPARE(app::download_adresse(info, ist_portabel),
                     QUrl(*adresse ? QString::fromLatin1(adresse) : app::WEBSEITE + QStringLiteral("es/")));
        }
    }

    // Portable means that the data folder is daten directly in the program folder. Lying somewhere
    // below it is not enough, and /opt/zvx shows that whole folder names are compared, not the
    // start of the text. Dots are resolved in the text alone, as x need not exist on disk.
    void portabel_data() {
        QTest::addColumn<QString>("daten");
        QTest::addColumn<bool>("portabel");
        QTest::newRow("daten beside the program") << "/opt/zv/daten" << true;
        QTest::newRow("trailing slash") << "/opt/zv/daten/" << true;
        QTest::newRow("lexical dots") << "/opt/zv/x/../daten" << true;
        QTest::newRow("case folded") << "/OPT/zv/Daten" << true;
        QTest::newRow("per-user folder") << "/home/u/.local/share/Zentavio/Photo Organizer" << false;
        QTest::newRow("per-user folder below the program folder")
            << "/opt/zv/home/.local/share/Zentavio/Photo Organizer" << false;
        QTest::newRow("a program folder that is a text prefix") << "/opt/zvx/daten" << false;
    }
    void portabel() {
        QFETCH(QString, daten);
        QFETCH(bool, portabel);
        QCOMPARE(app::portabel(daten, QStringLiteral("/opt/zv")), portabel);
    }

    // The dialog's download goes by the real data folder.
    void herunterladenPortabel() {
        // With the program folder /opt/zv from init, this makes the installation portable.
        index::DATEN = QStringLiteral("/opt/zv/daten");
        Fenster f;
        // Puts the reply in place directly, so the dialog can be tested without running a check.
        f.pruefung.update_info = json(
            "{'version': '1.1', 'download': {'setup': 'https://dl.example/s', 'portable': 'https://dl.example/p'}}");
        test::Boxen boxen(QStringLiteral("Herunterladen"));
        f.pruefung._update_zeigen();
        QCOMPARE(geoeffnet, (QList<QUrl>{QUrl(QStringLiteral("https://dl.example/p"))}));
    }
};

ZV_QTEST(UpdateTest)
#include "update_test.moc"
