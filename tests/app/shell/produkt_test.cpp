// Product name, version key and the update address.

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "app/shell/produkt.h"
#include "languages/sprache.h"
#include "tests/app/shell/lauf.h"

using namespace zv;
using app::Versionstupel;

// Checks how version texts and JSON values become a Versionstupel, how such tuples compare, and
// that version, update address and product name have the expected form. Registering the tuple as a
// metatype lets the data tables carry it to the tests. Input that cannot be read as a version
// yields {0}, which the comparisons rely on.
Q_DECLARE_METATYPE(Versionstupel)

class ProduktTest : public QObject {
    Q_OBJECT

    // The value of "v" in a JSON reply, exactly as the parser hands it on.
    static QJsonValue aus_json(const char* wert) {
        // A JSON document holds an object or an array at its top, so the single value is wrapped
        // in an object and taken out again.
        return QJsonDocument::fromJson(QByteArray("{\"v\": ") + wert + "}").object().value(QStringLiteral("v"));
    }

private slots:
    void versionTupel_data() {
        QTest::addColumn<QString>("v");
        QTest::addColumn<Versionstupel>("tupel");
        QTest::newRow("version") << QStringLiteral("1.0.5") << Versionstupel{1, 0, 5};
        QTest::newRow("eine Zahl") << QStringLiteral("2") << Versionstupel{2};
        QTest::newRow("Blanks und Vorzeichen") << QStringLiteral(" 1 . +2 ") << Versionstupel{1, 2};
        // One unreadable part discards the whole version: the result is {0}, not {1, 0}.
        QTest::newRow("beta") << QStringLiteral("1.0.5-beta") << Versionstupel{0};
        QTest::newRow("leer") << QString() << Versionstupel{0};
        QTest::newRow("doppelter Punkt") << QStringLiteral("1..2") << Versionstupel{0};
        QTest::newRow("Punkt am Ende") << QStringLiteral("1.0.") << Versionstupel{0};
        QTest::newRow("nur Vorzeichen") << QStringLiteral("1.-") << Versionstupel{0};
    }
    void versionTupel() {
        QFETCH(QString, v);
        QFETCH(Versionstupel, tupel);
        QCOMPARE(app::version_tupel(v), tupel);
    }

    void versionAusJson_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Versionstupel>("tupel");
        QTest::newRow("Text") << QByteArray("\"1.0.10\"") << Versionstupel{1, 0, 10};
        // As a JSON number 1.10 would arrive as the same double as 1.1; only a text can carry a
        // part such as 10.
        QTest::newRow("reelle Zahl") << QByteArray("1.1") << Versionstupel{1, 1};
        QTest::newRow("ganze Zahl") << QByteArray("2") << Versionstupel{2};
        QTest::newRow("wahr") << QByteArray("true") << Versionstupel{0};
        QTest::newRow("null") << QByteArray("null") << Versionstupel{0};
        QTest::newRow("Liste") << QByteArray("[1, 2]") << Versionstupel{0};
    }
    void versionAusJson() {
        QFETCH(QByteArray, json);
        QFETCH(Versionstupel, tupel);
        QCOMPARE(app::version_tupel(aus_json(json.constData())), tupel);
        // A missing key gives an undefined value, which is distinct from null and must yield {0}
        // as well.
        QCOMPARE(app::version_tupel(QJsonObject().value(QStringLiteral("fehlt"))), Versionstupel{0});
    }

    void vergleich() {
        using app::version_tupel;
        // Parts compare as numbers; as text, "1.0.10" would sort before "1.0.9".
        QVERIFY(version_tupel(QStringLiteral("1.0.10")) > version_tupel(QStringLiteral("1.0.9")));
        QVERIFY(version_tupel(QStringLiteral("1.1")) > version_tupel(app::VERSION));
        // When all shared parts are equal, the shorter tuple is the smaller: {1, 0} comes before
        // {1, 0, 0}.
        QVERIFY(version_tupel(QStringLiteral("1.0")) < version_tupel(QStringLiteral("1.0.0")));
        // {0} is a prefix of {0, 0, 0} and smaller than {0, 0, 1}, so an unreadable version does
        // not pass for a newer one.
        QVERIFY(version_tupel(QStringLiteral("kaputt")) < version_tupel(QStringLiteral("0.0.1")));
    }

    void versionUndAdresse() {
        QCOMPARE(app::VERSION, QStringLiteral("1.0.5"));
        const QUrl url(app::UPDATE_URL);
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QVERIFY(!url.host().isEmpty());
        QCOMPARE(url.path(), QStringLiteral("/version.json"));
    }

    void produktFolgtDerSprache() {
        sprache::setzen(QStringLiteral("de"));
        QCOMPARE(app::PRODUKT(), QStringLiteral("Zentavio Vazaderevudar"));
        sprache::setzen(QStringLiteral("es"));
        QCOMPARE(app::PRODUKT(), QStringLiteral("Zentavio Organizador de fotos"));
        sprache::setzen(QStringLiteral("en"));
        QCOMPARE(app::PRODUKT(), QStringLiteral("Zentavio Photo Organizer"));
        // The language set here outlasts this test, so it is put back to German for those that
        // follow in the same binary.
        sprache::setzen(QStringLiteral("de"));
    }
};

ZV_QTEST(ProduktTest)
#include "produkt_test.moc"
