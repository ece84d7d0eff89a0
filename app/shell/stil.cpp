/*
 * Turns the shared colour constants into style sheets and a matching palette. Inside, regel writes
 * one rule from a selector and its declarations, and stil_bauen joins the rules into STIL. The
 * three sheets are constants built once, while the palette is built at each call. Sheets and
 * palette take their colours from the same constants, so a changed role has to be looked at in
 * both.
 */
#include "app/shell/stil.h"

#include <QColor>
#include <QStringList>

#include <initializer_list>
#include <utility>

#include "app/shell/farben.h"

namespace zv::app {

namespace {

using Angaben = std::initializer_list<std::pair<const char*, QString>>;

// Writes one rule as text: "QLabel#mut" with the pair "color" and MUT gives "QLabel#mut { color:
// ", the value of MUT and "; }". Each declaration brings its own semicolon, so the pairs can be
// added or removed freely. Nothing is checked here; a misspelt property goes into the sheet as it
// is.
QString regel(const char* auswahl, Angaben angaben) {
    QString r = QString::fromUtf8(auswahl) + QStringLiteral(" { ");
    for (const auto& [eigenschaft, wert] : angaben) r += QString::fromUtf8(eigenschaft) + QStringLiteral(": ") + wert + QStringLiteral("; ");
    return r + u'}';
}

QString linie(const QString& farbe) { return QStringLiteral("1px solid ") + farbe; }

// The order of the rules matters. Where two matching selectors are equally specific, the later one
// wins: a pressed button is usually also hovered, so :pressed stands after :hover, and :disabled
// stands after :default to take the accent border away again. A selector with an object name such
// as #akzent outranks the plain QPushButton states wherever it stands, so the accent button keeps
// its background while pressed and needs hover and disabled rules of its own.
QString stil_bauen() {
    // Dark text for areas filled with ACC: the accent button and selected text in the editors.
    const QString dunkel = QStringLiteral("#1a1a1a");
    const QStringList regeln = {
        regel("*", {{"font-family", QStringLiteral("'Segoe UI'")}, {"font-size", QStringLiteral("10pt")}, {"color", TXT}}),
        regel("QMainWindow, QWidget#wurzel", {{"background", BG}}),
        regel("QDialog, QMessageBox, QInputDialog, QProgressDialog", {{"background", PANEL}}),
        regel("QToolTip", {{"background", CARD}, {"color", TXT}, {"border", linie(LINE)}, {"padding", QStringLiteral("4px")}}),
        regel("QWidget#leiste", {{"background", BAR}, {"border-bottom", linie(LINE)}}),
        regel("QListView, QListWidget", {{"background", PANEL}, {"border", QStringLiteral("none")}, {"outline", QStringLiteral("0")}}),
        regel("QListWidget::item", {{"padding", QStringLiteral("6px 10px")}, {"border-radius", QStringLiteral("6px")}}),
        regel("QListWidget::item:selected", {{"background", CARD}, {"color", ACC}}),
        regel("QPushButton", {{"background", CARD}, {"border", linie(LINE)}, {"border-radius", QStringLiteral("6px")},
                              {"padding", QStringLiteral("5px 12px")}}),
        regel("QPushButton:hover", {{"border-color", ACC}, {"background", LINE}}),
        regel("QPushButton:pressed", {{"background", BG}}),
        regel("QPushButton:default", {{"border-color", ACC}}),
        regel("QPushButton:disabled", {{"color", AUS}, {"background", PANEL}, {"border-color", LINE}}),
        regel("QPushButton#chip", {{"border-radius", QStringLiteral("13px")}, {"padding", QStringLiteral("4px 12px")}}),
        regel("QPushButton#akzent", {{"background", ACC}, {"color", dunkel}, {"border", QStringLiteral("none")},
                                     {"font-weight", QStringLiteral("600")}}),
        regel("QPushButton#akzent:hover", {{"background", QStringLiteral("#f7bd6a")}}),
        regel("QComboBox, QLineEdit", {{"background", CARD}, {"border", linie(LINE)}, {"border-radius", QStringLiteral("6px")},
                                       {"padding", QStringLiteral("4px 8px")}}),
        regel("QPlainTextEdit, QTextEdit",
              {{"background", CARD}, {"color", TXT}, {"border", linie(LINE)}, {"border-radius", QStringLiteral("6px")},
               {"padding", QStringLiteral("4px")}, {"selection-background-color", ACC}, {"selection-color", dunkel}}),
        regel("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus", {{"border-color", ACC}}),
        regel("QComboBox QAbstractItemView", {{"background", CARD}, {"selection-background-color", LINE}}),
        regel("QTabBar::tab", {{"background", QStringLiteral("transparent")}, {"padding", QStringLiteral("8px 16px")},
                               {"color", MUT}, {"border-bottom", QStringLiteral("2px solid transparent")}}),
        regel("QTabBar::tab:selected", {{"color", ACC}, {"border-bottom", QStringLiteral("2px solid ") + ACC}}),
        regel("QProgressBar", {{"background", CARD}, {"border", QStringLiteral("none")}, {"border-radius", QStringLiteral("4px")},
                               {"height", QStringLiteral("8px")}, {"text-align", QStringLiteral("center")}}),
        regel("QProgressBar::chunk", {{"background", ACC}, {"border-radius", QStringLiteral("4px")}}),
        regel("QSplitter::handle", {{"background", LINE}}),
        regel("QLabel#mut", {{"color", MUT}}),
        regel("QScrollBar:vertical", {{"background", PANEL}, {"width", QStringLiteral("10px")}}),
        regel("QScrollBar::handle:vertical", {{"background", LINE}, {"border-radius", QStringLiteral("5px")},
                                              {"min-height", QStringLiteral("30px")}}),
        // After the accent's hover, which a disabled button under the mouse still matches.
        regel("QPushButton#akzent:disabled", {{"background", ACC_AUS}, {"color", ACC_AUS_TXT}}),
        regel("QComboBox:disabled, QLineEdit:disabled", {{"color", AUS}, {"background", PANEL}}),
    };
    // One rule per line, with a line break at both ends.
    return u'\n' + regeln.join(u'\n') + u'\n';
}

}  // namespace

const QString STIL = stil_bauen();

// A widget's own sheet wins over the application's whatever the selectors, so the red set here
// would also cover STIL's disabled look; that is why :disabled is spelt out again. It comes last
// and sets the background too, because a disabled button under the mouse still matches :hover and
// would be filled red. Border width, radius and padding are not named here and still come from
// STIL.
const QString GEFAHR = QStringLiteral("QPushButton { color: ") + RED + QStringLiteral("; border-color: ") + RED +
                       QStringLiteral("; }QPushButton:hover { background: ") + RED +
                       QStringLiteral("; color: #1a1a1a; }QPushButton:disabled { color: ") + RED_AUS +
                       QStringLiteral("; border-color: ") + LINE + QStringLiteral("; background: ") + PANEL +
                       QStringLiteral("; }");

QPalette dunkle_palette() {
    QPalette p;
    // Without a colour group, setColor writes the colour for the active, inactive and disabled
    // state alike.
    const auto setzen = [&p](QPalette::ColorRole rolle, const QString& farbe) { p.setColor(rolle, QColor(farbe)); };
    setzen(QPalette::Window, PANEL);
    setzen(QPalette::WindowText, TXT);
    setzen(QPalette::Base, PANEL);
    setzen(QPalette::AlternateBase, CARD);
    setzen(QPalette::Text, TXT);
    setzen(QPalette::Button, CARD);
    setzen(QPalette::ButtonText, TXT);
    setzen(QPalette::BrightText, TXT);
    setzen(QPalette::ToolTipBase, CARD);
    setzen(QPalette::ToolTipText, TXT);
    setzen(QPalette::PlaceholderText, MUT);
    setzen(QPalette::Highlight, ACC);
    // The same dark on ACC that STIL gives selected text in the editors.
    setzen(QPalette::HighlightedText, QStringLiteral("#1a1a1a"));
    setzen(QPalette::Link, BLUE);
    setzen(QPalette::LinkVisited, BLUE);
    // The frame and bevel shades of Qt's own painting.
    setzen(QPalette::Light, QStringLiteral("#3a3f47"));
    setzen(QPalette::Midlight, LINE);
    setzen(QPalette::Mid, LINE);
    setzen(QPalette::Dark, BG);
    setzen(QPalette::Shadow, QStringLiteral("#000000"));
    // Has to follow the calls above, which also write the disabled group and would undo the greyed
    // text. Only these three text roles differ when disabled; the other roles set here keep one
    // colour in every state.
    for (const auto rolle : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, rolle, QColor(AUS));
    return p;
}

// The "%s" is no QString::arg place marker, as those are written %1, %2 and so on. It has to be
// replaced as plain text before the sheet is set.
const QString LOESCHFELD_STIL = QStringLiteral("QLabel { border: 2px dashed ") + RED +
                                QStringLiteral("; border-radius: 8px; padding: 10px; color: ") + RED +
                                QStringLiteral("; font-weight: 600; background: %s; }");

}  // namespace zv::app
