#pragma once
// The life of the main windows: one per language. A language switch replaces
// the whole window by one built in the new language, at the same place.

#include <QList>
#include <QString>

class QTranslator;

namespace zv::app {

class Hauptfenster;

// The open main windows in the order they were shown; the list owns them. A
// window leaves it only when a language switch replaces it.
extern QList<Hauptfenster*> _fenster;
// The installed Qt translators (at most one: Qt's own catalogue for the active
// language, none for English); the list owns them.
extern QList<QTranslator*> _qt_uebersetzer;

// Makes `code` the language, installs Qt's catalogue for it, builds and shows
// a new main window and, for the first window, schedules the first scan. With
// `altes`, the new window takes its geometry and the old one is closed,
// unregistered and deleted through the event loop. An error while the new
// window is built leaves `altes` open and registered.
void fenster_oeffnen(const QString& code, Hauptfenster* altes = nullptr);

// Deletes every window and translator of the two lists; before the application
// object goes.
void _aufraeumen();

}  // namespace zv::app
