#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class ThemeTileView;

// The card of the four looks on the gamification page: each tile shows whether its look is
// earned, in use or still to be downloaded; a tap applies it, asks for its pack or tells what
// unlocks it. The tiles follow the app's theme.
class ThemeSelection : public QWidget
{
    Q_OBJECT
public:
    struct Inputs {
        bool fantasyDownloaded = false;
        bool animeDownloaded = false;
        bool papercraftDownloaded = false;
        int stars = 0;
        int longestStreak = 0;
        bool isTablet = false;
    };
    // Opens the download dialog for a look whose pack is missing.
    using DownloadNeeded = std::function<void(QWidget *context, const QString &theme)>;

    explicit ThemeSelection(Inputs inputs, DownloadNeeded onDownloadNeeded, QWidget *parent = nullptr);

    void setInputs(const Inputs &inputs);
    const Inputs &inputs() const { return m_inputs; }
    // The tile of `theme`, for tests and the page.
    QWidget *tile(const QString &theme) const;

private:
    void rebuild();
    void layOut();
    void tapped(const QString &theme);
    bool packOnDisk(const QString &theme) const;

    Inputs m_inputs;
    DownloadNeeded m_onDownloadNeeded;
    QLabel *m_title;
    QGridLayout *m_grid;
    QList<ThemeTileView *> m_tiles;
};
