#pragma once

#include <QCoroTask>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

// The drive's add menu: upload, record, new folder, new text file, refresh. A row closes the
// sheet with its id; dismissing it gives none.
class CloudAddMenu : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "cloudAddMenu";

    struct Row {
        QString id;
        QString title;
        QString subtitle;
        QString icon;
        QColor accent;
    };
    static QList<Row> rows(const QWidget *context);

    static QCoro::Task<std::optional<QString>> show(QWidget *context, bool isPapercraft);

    explicit CloudAddMenu(bool isPapercraft, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_papercraft;
};
