#pragma once

#include "models/cloud_file.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

// A short list of the drive's files (of one category when filtered) to tick and hand back.
// It stands in for the drive's own browser sheet until that one exists.
class CloudFilesSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "cloud_files_sheet";

    // Completes when the sheet closes; `onPicked` gets the ticked files in list order.
    static QCoro::Task<> show(QWidget *context, bool papercraft, std::function<void(QList<CloudFile>)> onPicked,
                              std::optional<QString> fileTypeFilter = std::nullopt);

    CloudFilesSheet(bool papercraft, std::optional<QString> filter, QWidget *parent = nullptr);

    // The local mirror first, then the server's lists.
    QCoro::Task<> load();
    QList<CloudFile> files() const { return m_files; }
    QList<CloudFile> ticked() const;
    void toggle(const QString &fileUgid);

signals:
    void confirmed(const QList<CloudFile> &files);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QCoro::Task<> readTable();
    void showFiles();

    bool m_papercraft;
    std::optional<QString> m_filter;
    QList<CloudFile> m_files;
    QStringList m_ticked;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_confirm = nullptr;
};
