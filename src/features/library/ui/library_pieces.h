#pragma once

#include "features/library/ui/library_look.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;

// A pill with an optional leading mark: language chips, category buttons and subject pills.
class LibraryPill : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Style { phoneChip, phoneToggle, tabletChip, tabletPill };
    LibraryPill(const QString &text, Style style, bool marked, bool enabled, qreal px, const LibraryLook &look,
                QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool isMarked() const { return m_marked; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    bool m_marked;
    qreal m_px;
    LibraryLook m_look;
};

// A subject tile: a tinted picture box (or a book icon) over the subject's name.
class LibrarySubjectTile : public QAbstractButton
{
    Q_OBJECT
public:
    LibrarySubjectTile(const QString &subject, bool marked, double aspect, const LibraryLook &look, QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return qRound(w / m_aspect); }
    QSize sizeHint() const override { return {160, qRound(160 / m_aspect)}; }
    bool isMarked() const { return m_marked; }
    // The picture it shows; none for the book icon.
    const std::optional<QString> &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_marked;
    double m_aspect;
    LibraryLook m_look;
    std::optional<QString> m_picture;
};

// Lays its children out in rows that wrap, centred (or from the reading side).
class LibraryFlow : public QWidget
{
public:
    explicit LibraryFlow(int spacing, bool centred, QWidget *parent = nullptr);
    void add(QWidget *child);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, heightForWidth(qMax(width(), 200))}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int place(int width, bool apply);
    QList<QWidget *> m_children;
    int m_spacing;
    bool m_centred;
};

class LibrarySpinner : public QWidget
{
public:
    explicit LibrarySpinner(const QColor &colour, int side = 32, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    QTimer *m_timer;
    int m_step = 0;
};

// An icon over a centred message: the empty states.
QWidget *libraryMessage(const QString &icon, const QString &text, const LibraryLook &look, qreal px, int iconSide,
                        QWidget *parent = nullptr);
QWidget *libraryRule(bool vertical, const LibraryLook &look, QWidget *parent = nullptr);
QPixmap libraryPicture(const QString &path);

// The subject's banner: its picture cropped to fill, a badge and the title; the phone's has a
// back button and rounded bottom corners, the tablet's a count line and rounded corners.
class LibraryBanner : public QWidget
{
    Q_OBJECT
public:
    LibraryBanner(const QString &category, const QString &subject, std::optional<QString> countLine, bool phone,
                  const LibraryLook &look, QWidget *parent = nullptr);
    QAbstractButton *backButton() const { return m_back; }
    const QString &background() const { return m_background; }
    const QString &badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_subject;
    std::optional<QString> m_countLine;
    bool m_phone;
    LibraryLook m_look;
    QString m_background;
    QString m_badge;
    QAbstractButton *m_back = nullptr;
};

// The decks of a subject as lazily painted rows: the phone's flat list with subject chips or
// its sections with headers, or the tablet's cards. A click on a deck row reports the deck.
class LibraryDeckList : public QListView
{
    Q_OBJECT
public:
    enum class Kind { phone, tablet };
    // `untitled` stands for a deck without a title.
    LibraryDeckList(const QJsonArray &decks, Kind kind, const QString &untitled, const LibraryLook &look, QWidget *parent = nullptr);

    bool isGrouped() const { return m_grouped; }
    // What a row shows, in order: "# header" or "title | cards | downloads | chip".
    QStringList rowTexts() const;
    // The rectangle of the i-th deck row (headers skipped), in viewport coordinates.
    QRect deckRect(int deck) const;

Q_SIGNALS:
    void deckClicked(const QJsonObject &deck);

private:
    bool m_grouped = false;
};

// The tablet's category list, painted lazily.
class LibraryCategoryList : public QListView
{
    Q_OBJECT
public:
    LibraryCategoryList(const QStringList &categories, const QString &marked, bool compact, const LibraryLook &look,
                     QWidget *parent = nullptr);

Q_SIGNALS:
    void categoryClicked(const QString &category);
};
