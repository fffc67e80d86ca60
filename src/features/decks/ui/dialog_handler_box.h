#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class DeckText;
class QToolButton;
class Route;

// The one page through which a deck's modules open (the study and test session, the review
// setup, the card list, the card editor, the AI wizard): a title bar with a back button over
// the themed background and the module's body, found by name in NamedModules. "review" is
// shown alone, without the frame.
class DialogHandlerBox : public QWidget
{
    Q_OBJECT
public:
    struct Args {
        QString type; // "main", "addedit", "review", "manage", "ai", "ai_pdf"; any other: an empty body
        std::optional<QString> mainButtonLevel;
        QString boxUgid;
        QString boxTheme;
        // Run once when the host closes itself (back button, card editor after an edit) and
        // handed to the modules that close themselves.
        std::function<void()> onClose;
        std::optional<QString> cardTop;
        std::optional<QString> cardBottom;
        std::optional<QString> cardUgid;
    };

    // The name other rooms open the host by (NamedRoutes); its arguments are Args' fields by
    // name, with "onClose" a QVariant holding a std::function<void()>.
    static constexpr const char *kRouteName = "deck_module_host";

    explicit DialogHandlerBox(Args args, QWidget *parent = nullptr);

    // The host as a full-screen page.
    static Route *route(Args args);
    // Pushes that page over `context`'s screen and returns at once.
    static void open(QWidget *context, Args args);
    // Adds the named route and the stand-in modules that keep their places until the rooms
    // that own them register theirs.
    static void install();

    const Args &args() const { return m_args; }
    QString boxTitle() const { return m_boxTitle; }
    bool isLoadingTitle() const { return m_loadingTitle; }
    // The title bar's text as shown (empty while loading); none for "review".
    QString shownTitle() const;
    QString shownSubtitle() const;
    bool hasFrame() const { return m_type != QLatin1String("review"); }
    QWidget *body() const { return m_body; }
    QToolButton *backButton() const { return m_back; }

    // Runs onClose (once in the host's life), then closes the host's route.
    void closeHost();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Spinner;

    void buildFrame();
    QWidget *makeBody();
    QVariantMap moduleArgs() const;
    void runOnClose();
    void closeRoute();
    void showTitle();
    void reread();
    QCoro::Task<> loadBoxTitle();

    Args m_args;
    QString m_type;
    QString m_boxTitle;
    bool m_loadingTitle = true;
    bool m_onCloseRan = false;
    QWidget *m_body = nullptr;
    QToolButton *m_back = nullptr;
    Spinner *m_spinner = nullptr;
    DeckText *m_title = nullptr;
    DeckText *m_subtitle = nullptr;
};
