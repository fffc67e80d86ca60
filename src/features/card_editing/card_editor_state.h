#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class AppLocalizations;
class QMimeData;

// The card editor's state and rules: both sides' texts and images, the checks before a save,
// the save itself (images uploaded, the card sent, the local row written), the removal, the
// images a side takes, and the two AI actions of the front. The screen shows it and forwards
// taps; it tells of every change with changed(). Toasts go to `toastContext`.
class CardEditorState : public QObject
{
    Q_OBJECT
public:
    enum class Side { front, back };

    struct Params {
        QString boxUgid;
        QString theme;
        std::optional<QString> cardTop; // given: an edit
        std::optional<QString> cardBottom;
        std::optional<QString> cardUgid;
    };

    // One side's image: a compressed file waiting for upload with its bytes, bytes alone (an AI
    // image), or the stored value read from the card.
    struct ImageData {
        QString file;
        QByteArray previewBytes;
        std::optional<QString> image;
        bool has() const { return !file.isEmpty() || !previewBytes.isEmpty() || image.has_value(); }
        void clear() { *this = ImageData(); }
    };

    explicit CardEditorState(Params params, QObject *toastContext = nullptr, QObject *parent = nullptr);

    const Params &params() const { return m_params; }
    bool isNew() const { return !m_params.cardTop.has_value(); }
    const QString &text(Side side) const { return side == Side::front ? m_front : m_back; }
    void setText(Side side, const QString &text);
    const ImageData &image(Side side) const { return side == Side::front ? m_frontImage : m_backImage; }
    void removeImage(Side side);
    bool isSaving() const { return m_saving; }
    std::optional<Side> preparing() const { return m_preparing; }
    bool aiAnswerBusy() const { return m_aiAnswerBusy; }
    bool aiImageBusy() const { return m_aiImageBusy; }
    // Texts or pictures differ from what the editor opened with (nothing, for a new card) and
    // no save of them runs: leaving now would lose them.
    bool hasUnsavedChanges() const;

    // Saves the card; true when it was saved. An edit reports saved() 100 ms later; a new card
    // empties the editor for the next one (cleared()).
    QCoro::Task<bool> save();
    // Deletes the edited card (after the screen's confirmation); true when it is gone.
    QCoro::Task<bool> remove();
    // A picked file, or bytes from a paste or a drop, compressed into the side. Refused (false)
    // while another side is prepared, and bytes also while a save runs.
    QCoro::Task<> pickFile(Side side, QString path);
    bool attachBytes(Side side, QByteArray bytes);
    bool attachFile(Side side, QString path);
    bool canAttach() const { return !m_saving && !m_preparing; }
    // Marks the side while a file dialog is open; none when another side is prepared.
    bool beginPick(Side side);
    void endPick();
    QCoro::Task<> generateAnswer();
    QCoro::Task<> generateImage();

    // The rules behind them.
    static bool isDroppableImagePath(const QString &path);
    // The first accepted path of several dropped ones.
    static std::optional<QString> firstDroppable(const QStringList &paths);
    // What a paste offers a side: a local picture file, picture bytes, or nothing (the text
    // field pastes as usual). A file address or plain text on the clipboard wins over pictures.
    struct PasteSource {
        enum Kind { none, file, data } kind = none;
        QString path;
        QByteArray bytes;
    };
    static PasteSource pasteSource(const QMimeData *mime);
    // The local id of a new card: the reply's data.card_ugid, else data.cardUgid, else
    // "temp_" and the time in milliseconds.
    static QString newCardId(const QJsonObject &reply, qint64 nowMs);
    // The AI image text decoded: base64, or the base64 after the last "," of a "data:image"
    // text; none unless the bytes decode as a picture.
    static std::optional<QByteArray> decodeAiImage(const QString &text);
    // The AI image text of a reply: data.imageUrl, or data when it is text.
    static std::optional<QString> aiImageText(const QJsonObject &reply);
    // The toast after a failed AI answer, chosen by the failure's message.
    static QString aiFailureText(const AppLocalizations &t, const QString &message);

Q_SIGNALS:
    void changed();
    // The texts were set from outside the fields (loaded, cleared, written by the AI).
    void textsReset();
    // An edit was saved or the card removed: the host closes.
    void saved();

private:
    // Reads nothing of the editor, so a save outlives it.
    static QCoro::Task<std::optional<QString>> uploadImage(QString boxUgid, ImageData data);
    QCoro::Task<> compressInto(Side side, std::optional<QString> path, QByteArray bytes);
    QJsonObject aiBody(bool image) const;
    ImageData &imageRef(Side side) { return side == Side::front ? m_frontImage : m_backImage; }
    const AppLocalizations &texts() const;

    Params m_params;
    QPointer<QObject> m_toastContext;
    QString m_front;
    QString m_back;
    ImageData m_frontImage;
    ImageData m_backImage;
    bool m_saving = false;
    std::optional<Side> m_preparing;
    bool m_aiAnswerBusy = false;
    bool m_aiImageBusy = false;
};
