#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ThemeAssetImage;

// The deck editor's colours in one of its two modes.
struct DeckEditorPalette {
    QColor background;
    QColor surface;
    QColor primary;
    QColor accent;
    QColor text;
    QColor secondaryText;
    QColor panel;
    QColor panelBorder;
    bool papercraft = false;

    static DeckEditorPalette forTheme(const QString &themeName);
};

// One subject of the picker: its art, and its name unless the form only changes the picture.
class SubjectTile : public QWidget
{
    Q_OBJECT
public:
    enum class Form { grid, row };

    // `artSide`: the picture's side in a row; a grid tile's picture fills it.
    SubjectTile(QString subjectKey, QString title, Form form, int artSide, const DeckEditorPalette &palette,
                QWidget *parent = nullptr);

    QString subjectKey() const { return m_key; }
    QString title() const { return m_title; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    ThemeAssetImage *art() const { return m_art; }

Q_SIGNALS:
    void tapped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class SubjectTileOverlay;
    QString m_key;
    QString m_title;
    Form m_form;
    int m_artSide;
    DeckEditorPalette m_palette;
    ThemeAssetImage *m_art;
    QWidget *m_overlay;
    bool m_selected = false;
};

// The subjects in columns of tiles of one aspect ratio (width over height), laid out for the
// width it is given; its height follows.
class SubjectPicker : public QWidget
{
    Q_OBJECT
public:
    struct Shape {
        int columns = 2;
        qreal aspect = 1.6;
        SubjectTile::Form form = SubjectTile::Form::grid;
        int rowHeight = 0; // fixed tile height instead of the aspect ratio
        int artSide = 0;
    };

    explicit SubjectPicker(const DeckEditorPalette &palette, QWidget *parent = nullptr);

    // `titles` empty: the tiles show their art alone.
    void setSubjects(const QStringList &keys, const QStringList &titles, Shape shape);
    void setSelectedKey(const std::optional<QString> &key);
    QList<SubjectTile *> tiles() const { return m_tiles; }
    int heightFor(int width) const;

Q_SIGNALS:
    // The position of the tapped tile in the list given.
    void tapped(int position);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    DeckEditorPalette m_palette;
    Shape m_shape;
    QList<SubjectTile *> m_tiles;
};

// The tablet's preview of the deck being made: the subject's art with the title, or a hint.
class DeckPreviewCard : public QWidget
{
    Q_OBJECT
public:
    explicit DeckPreviewCard(const DeckEditorPalette &palette, QWidget *parent = nullptr);

    // `subjectKey` none: the hint to choose a subject.
    void setContent(const std::optional<QString> &subjectKey, const QString &caption, const QString &hint);
    QString caption() const { return m_caption; }
    bool showsSubject() const { return m_subject.has_value(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class DeckPreviewOverlay;
    DeckEditorPalette m_palette;
    std::optional<QString> m_subject;
    QString m_caption;
    QString m_hint;
    ThemeAssetImage *m_art;
    QWidget *m_overlay;
};
