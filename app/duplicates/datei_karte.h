#pragma once
// One file of a duplicate group: preview, size line, date line, path line and
// the keep/delete toggle. The card holds only its own state; its row reads it.

#include <QPixmap>
#include <QWidget>

#include <optional>

#include "engine/datensaetze.h"

class QLabel;
class QPushButton;

namespace zv::app {

class DateiKarte : public QWidget {
    Q_OBJECT
public:
    DateiKarte(const index::Datei& f, bool weg, bool beste, QWidget* eltern = nullptr);

    // Shows a thumbnail; nothing or a null pixmap leaves the current preview.
    void vorschau(const std::optional<QPixmap>& pm);
    // Whether a picture is shown (the placeholder is none).
    bool hat_vorschau() const { return hat_vorschau_; }
    // Whether some of the card lies inside its scroll areas' viewports.
    bool sichtbar() const;

    const index::Datei f;
    bool weg;
    QLabel* bild;
    QPushButton* knopf;

public slots:
    void _umschalten();
    void _zeichnen();

signals:
    void umgeschaltet();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void oeffnen();
    bool hat_vorschau_ = false;
};

}  // namespace zv::app
