#pragma once

#include <QAbstractButton>
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

// A round control over a card face that opens the side's text or image larger.
class ExpandIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    ExpandIconButton(QString icon, bool papercraft, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    bool m_papercraft;
};

// One face of a test card: the rounded gradient card, the paper lines in papercraft, the
// answer header on the back, the expand buttons above the content, and the content.
class TestCardFace : public QWidget
{
    Q_OBJECT
public:
    TestCardFace(QWidget *content, bool hasImage, bool longText, bool isBack, std::function<void()> onExpandImage,
                 std::function<void()> onExpandText, QWidget *parent = nullptr);
    bool hasAnswerHeader() const { return m_isBack; }
    QAbstractButton *expandTextButton() const { return m_expandText; }
    QAbstractButton *expandImageButton() const { return m_expandImage; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isBack;
    bool m_papercraft;
    QAbstractButton *m_expandText = nullptr;
    QAbstractButton *m_expandImage = nullptr;
};

// A choice of an options card, with its letter and, once decided, its mark.
class McqOptionRow : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look { neutral, correct, wrong, dimmed };
    McqOptionRow(int index, const QString &text, Look look, bool tappable, bool papercraft, QWidget *parent = nullptr);
    Look look() const { return m_look; }
    QString letter() const { return QString(QChar(65 + m_index)); }
    double rowOpacity() const { return m_look == Look::dimmed ? 0.4 : 1.0; }
    bool isTappable() const { return m_tappable; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_index;
    Look m_look;
    bool m_tappable;
    bool m_papercraft;
    QWidget *m_text;
};

// The pill that shows an options card's explanation.
class EyeButton : public QAbstractButton
{
    Q_OBJECT
public:
    EyeButton(const QString &label, bool papercraft, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_papercraft;
};

namespace ContentBuilder {

// A side's image (when it has one) and text, centred in the face, scrolling when taller.
QWidget *buildTestCardContent(QWidget *context, const QString &boxUgid, int cardIndex, const std::optional<QString> &image,
                              std::function<void(const QByteArray &)> onImageTap, const QString &text);

} // namespace ContentBuilder

namespace TestViewBuilder {

constexpr int kLongText = 150;

struct Actions {
    std::function<void()> speakFront;
    std::function<void()> speakBack;
    std::function<void()> aiTutor;
    std::function<void()> know;
    std::function<void()> dontKnow;
    std::function<void()> reveal;
    // Given only while the session is not finishing.
    std::function<void(int index)> optionTap;
};

QWidget *buildTestView(QWidget *context, int cardIndex, const QList<QJsonObject> &cards, const QString &boxTheme, QWidget *cardArea,
                       const Actions &actions, bool answered, const std::optional<QJsonObject> &mcq, std::optional<int> selectedOption);
QWidget *buildCardFace(QWidget *context, QWidget *content, bool hasImage, bool longText, bool isBack,
                       std::function<void()> onExpandImage, std::function<void()> onExpandText);
QScrollArea *_buildMcqOptions(QWidget *context, int correctOption, bool papercraft, bool answered,
                              std::function<void(int)> optionTap, const QStringList &options, std::optional<int> selectedOption);
McqOptionRow::Look rowLook(int index, int correctIndex, std::optional<int> selected);

} // namespace TestViewBuilder
