// Every symbol the window's texts use has a glyph in a font the program's
// packages install (debian-pakete.txt); one without shows as an empty box.

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "languages/texte.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

// The string literals of a source text, escapes left as they are (a symbol is never escaped here).
QStringList literale(const QString& quelle) {
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    QStringList aus;
    for (const auto& m : literal.globalMatch(quelle)) aus.append(m.captured(1));
    return aus;
}

// A character a font must draw: no letter, digit, blank or mark, and none of
// the invisible ones that only join or select a form.
bool symbol(char32_t c) {
    if (c < 0x80 || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) return false;
    switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Separator_Space:
        case QChar::Other_Format:
            return false;
        default:
            return true;
    }
}

}  // namespace

class ZeichenTest : public QObject {
    Q_OBJECT

private slots:
    void jedesSymbolHatEineSchrift() {
        // The literals of the window's code, and what the tables make of those that are keys.
        QSet<QString> texte;
        QDirIterator it(QStringLiteral(ZV_QUELLEN "/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            for (const QString& l : literale(QString::fromUtf8(f.readAll()))) texte.insert(l);
        }
        QVERIFY(texte.size() > 100);
        for (const auto tabelle : {sprache::_EN(), sprache::_ES()})
            for (const auto& z : tabelle)
                if (texte.contains(QString::fromUtf8(z.de))) texte.insert(QString::fromUtf8(z.uebersetzt));

        QSet<char32_t> symbole;
        for (const QString& t : std::as_const(texte))
            for (const char32_t c : t.toUcs4())
                if (symbol(c)) symbole.insert(c);
        QVERIFY(symbole.contains(U'🗑'));  // the search found the program's symbols

        QList<QRawFont> schriften;
        for (const QString& familie : QFontDatabase::families()) schriften.append(QRawFont::fromFont(QFont(familie)));
        for (const char32_t c : std::as_const(symbole)) {
            bool da = false;
            for (const QRawFont& s : std::as_const(schriften)) da = da || s.supportsCharacter(c);
            QVERIFY2(da, qPrintable(QStringLiteral("no installed font draws U+%1 %2")
                                        .arg(quint32(c), 4, 16, QLatin1Char('0'))
                                        .arg(QString::fromUcs4(&c, 1))));
        }
    }
};

ZV_QTEST(ZeichenTest)
#include "zeichen_test.moc"
