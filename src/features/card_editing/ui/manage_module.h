#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class CardListState;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;
class ShareBar;

// The card list of one deck ("manage"): the statistics drawer, the search field, the level
// filter chips, the header with its count and the cards in pages of five, each with edit and
// delete. It shows CardListState and forwards taps to it.
class ManageModule : public QWidget
{
    Q_OBJECT
public:
    ManageModule(QString boxUgid, QString theme, QWidget *parent = nullptr);
    ~ManageModule() override;

    CardListState &state() const { return *m_state; }
    QLineEdit *searchField() const { return m_search; }
    QScrollArea *list() const { return m_scroll; }
    QWidget *drawerHeader() const { return m_drawerHeader; }
    QToolButton *filterButton() const { return m_filterButton; }
    // The drawer's opening, 0 (closed) to 1 (open).
    qreal drawerValue() const;
    bool drawerAnimating() const;
    // The removal's progress panel is up.
    bool isRemoving() const;

    void editCard(const QJsonObject &card);
    void removeCard(const QJsonObject &card);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void sync();
    void syncEntries();
    void syncDrawer();
    void syncChips();
    void syncHeader();
    void fillWhileShort();
    QWidget *makeNotice();
    QWidget *makeRemovingPanel();

    QString m_boxUgid;
    QString m_theme;
    CardListState *m_state;
    bool m_started = false;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_drawerHeader = nullptr;
    QLabel *m_drawerArrow = nullptr;
    QWidget *m_drawerBody = nullptr;
    QWidget *m_drawerLoading = nullptr;
    QWidget *m_drawerChips = nullptr;
    ShareBar *m_shareBar = nullptr;
    QVariantAnimation *m_drawerAnimation = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_filterButton = nullptr;
    QLabel *m_filterBadge = nullptr;
    QScrollArea *m_chipScroll = nullptr;
    QWidget *m_chips = nullptr;
    QLabel *m_header = nullptr;
    QLabel *m_count = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_entries = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_noticeTitle = nullptr;
    QLabel *m_noticeLine = nullptr;
    QWidget *m_clearSearch = nullptr;
    QPointer<QWidget> m_removing;
    QList<QPointer<QWidget>> m_shown; // the entries on screen, in list order
    QString m_shownQuery;
};
