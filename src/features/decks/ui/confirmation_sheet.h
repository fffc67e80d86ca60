#pragma once

#include <QCoroTask>
#include <QColor>
#include <QPair>
#include <QString>
#include <QWidget>

// The yes-or-no card of the deck sheets (archive, delete): an icon tile, a title, the question,
// an optional warning line and Cancel beside the action. Dismissing it counts as no.
class ConfirmationSheet : public QWidget
{
    Q_OBJECT
public:
    struct Spec {
        QString icon;
        QPair<QColor, QColor> gradient; // the tile's, and the action button's at 90 %
        QString title;
        QString message;
        QString warning; // none when empty
        QString cancelText;
        QString confirmText;
        QString name; // of the sheet's route
    };

    // The archive and delete questions for a deck titled `title`, in the texts above `context`
    // and the look in force.
    static Spec archiveDeck(const QWidget *context, const QString &title);
    static Spec deleteDeck(const QWidget *context, const QString &title);

    // Shows the card over the screen of `context`; true only when the action was pressed.
    static QCoro::Task<bool> ask(QWidget *context, Spec spec);

    explicit ConfirmationSheet(const Spec &spec, QWidget *parent = nullptr);
};
