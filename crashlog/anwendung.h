#pragma once
// The part of the crash log that needs Qt Widgets: the application object that
// catches what escapes an event handler, and the crash dialog as a message box.

#include <QApplication>

namespace zv::absturz {

// The program's application object. An error that escapes an event handler is
// logged (with the dialog on the GUI thread, as a thread error elsewhere) and
// the event loop goes on. Construction makes the dialog a Qt message box.
class Anwendung : public QApplication {
public:
    Anwendung(int& argc, char** argv);
    bool notify(QObject* empfaenger, QEvent* ereignis) override;
};

// The crash dialog as Qt's critical message box without parent, on the GUI
// thread only; false elsewhere or when it cannot be shown.
bool dialog_zeigen(const QString& titel, const QString& nachricht);

}  // namespace zv::absturz
