#pragma once
// The user-interface language: which one is active and the lookup of every
// user-visible text. German texts are the keys; English and Spanish are tables.

#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>

#include <concepts>
#include <utility>

namespace zv::sprache {

// Language codes with their own names, in the order the UI offers them.
inline const QList<std::pair<QString, QString>> SPRACHEN = {
    {QStringLiteral("de"), QStringLiteral("Deutsch")},
    {QStringLiteral("en"), QStringLiteral("English")},
    {QStringLiteral("es"), QStringLiteral("Español")},
};

// A placeholder value in its plain text form: numbers in decimal with ".", paths as they are.
struct Wert {
    QString text;
    Wert(const QString& s) : text(s) {}
    Wert(const char* s) : text(QString::fromUtf8(s)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Wert(T n) : text(QString::number(n)) {}
    template <std::floating_point T>
    Wert(T x) : text(QString::number(static_cast<double>(x), 'g', QLocale::FloatingPointShortest)) {}
};
using Werte = QList<std::pair<QString, Wert>>;

// The language to use when none is stored: the desktop's UI language when it is
// German, English or Spanish, else English.
QString system();
// The code for a locale name ("de-AT" -> "de", "fr_FR" -> "en"); used by system().
QString _code_fuer(const QString& locale_name);

// Makes `code` active; anything that is not a key of SPRACHEN selects English.
void setzen(const QString& code);

// Code of the active language ("de" until the first setzen). Safe on any thread.
QString aktiv();

// The text in the active language. Without values placeholders stay as they are;
// with values each "{name}" is filled once (a filled-in value is never filled
// again) and a placeholder without a value throws std::invalid_argument.
QString t(const QString& text);
QString t(const QString& text, const Werte& werte);

// The text together with every translation the tables hold.
QSet<QString> alle(const QString& text);

}  // namespace zv::sprache
