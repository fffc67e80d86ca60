#pragma once

#include "features/cloud_files/ui/cloud_dialog.h"
#include "models/file_folder.h"

#include <optional>

class QLineEdit;

// Create a folder, or change a folder's name and colour. The caller's save action gets the
// trimmed name and the colour as "#" and six lower-case hex digits.
class FolderDialog : public CloudDialog
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "folderDialog";
    using Save = std::function<QCoro::Task<>(QString name, QString color)>;

    static const QList<QRgb> &colors();
    // "#rrggbb" of a colour; a stored text that does not read as one gives indigo.
    static QString colorToHex(QRgb color);
    static QRgb colorOf(const QString &stored);

    FolderDialog(bool isPapercraft, std::optional<FileFolder> folder, Save save, QWidget *parent = nullptr);
    static QCoro::Task<> show(QWidget *context, bool isPapercraft, std::optional<FileFolder> folder, Save save);

    QLineEdit *nameField() const { return m_name; }
    QRgb selectedColor() const { return m_selected; }
    QList<QWidget *> swatches() const { return m_swatches; }

protected:
    void confirm() override;
    void showEvent(QShowEvent *event) override;

private:
    void select(QRgb color);

    Save m_save;
    QLineEdit *m_name;
    QRgb m_selected;
    QList<QWidget *> m_swatches;
};
