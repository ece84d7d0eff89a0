// Every literal text the program hands to t() is a key of both tables, so no
// text a user sees stays German in English or Spanish.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "languages/texte.h"
#include "tests/hilfen/qt_druck.h"

using namespace zv;

namespace {

QString entschluesseln(const QString& roh) {
    QString aus;
    for (qsizetype i = 0; i < roh.size(); ++i) {
        if (roh[i] != u'\\' || i + 1 == roh.size()) {
            aus += roh[i];
            continue;
        }
        const QChar c = roh[++i];
        aus += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
    }
    return aus;
}

// The keys of the t() calls in a source text whose first argument is a literal
// (adjacent literals joined, as the compiler joins them).
QStringList t_schluessel(const QString& quelle) {
    static const QRegularExpression aufruf(QStringLiteral(
        R"re((?<![A-Za-z0-9_])t\(\s*(?:QStringLiteral\(\s*|QString::fromUtf8\(\s*|u8?(?="))?((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    static const QRegularExpression stueck(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList schluessel;
    for (const auto& m : aufruf.globalMatch(quelle)) {
        QString text;
        for (const auto& s : stueck.globalMatch(m.captured(1))) text += entschluesseln(s.captured(1));
        schluessel.append(text);
    }
    return schluessel;
}

QSet<QString> tabelle(std::span<const sprache::TextPaar> zeilen) {
    QSet<QString> menge;
    for (const auto& z : zeilen) menge.insert(QString::fromUtf8(z.de));
    return menge;
}

TEST(TAufrufe, DerSucherFindetWasDerCompilerSieht) {
    const QString probe = QStringLiteral(
        "a = sprache::t(QStringLiteral(\"Eins\"));\n"
        "b = t(QStringLiteral(\"Zwei \"\n        \"Teile\"), {{\"n\", 1}});\n"
        "c = t(u\"Drei\\n\\\"x\\\"\");\n"
        "QTime t(0, 0); d = t(variable); e = gut(QStringLiteral(\"nein\"));\n");
    EXPECT_EQ(t_schluessel(probe),
              (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei Teile"), QStringLiteral("Drei\n\"x\"")}));
}

TEST(TAufrufe, JederTextDesProgrammsStehtInBeidenTabellen) {
    const QSet<QString> en = tabelle(sprache::_EN()), es = tabelle(sprache::_ES());
    qsizetype gefunden = 0;
    for (const char* ordner : {"app", "crashlog", "engine", "languages", "phone", "platform"}) {
        QDirIterator it(QStringLiteral(ZV_QUELLEN "/") + QLatin1String(ordner), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString pfad = it.next();
            QFile f(pfad);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
            for (const QString& k : t_schluessel(QString::fromUtf8(f.readAll()))) {
                ++gefunden;
                EXPECT_TRUE(en.contains(k)) << pfad.toStdString() << ": no English text for \"" << k.toStdString() << '"';
                EXPECT_TRUE(es.contains(k)) << pfad.toStdString() << ": no Spanish text for \"" << k.toStdString() << '"';
            }
        }
    }
    EXPECT_GT(gefunden, 30);  // the search did look at the program
}

}  // namespace
