#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One output language the wizard offers, with the glyph and colour of its badge.
struct NoteLanguage {
    QString code;
    QString nativeName;
    QString englishName;
    bool rtl = false;
    QString glyph;
    QColor color;
};

// A file of the cloud drive chosen as a source.
struct DraftCloudFile {
    QString fileUgid;
    QString originalFilename;
};

// What the add-note wizard has gathered so far, and the rules of its steps. Plain data: the
// wizard's window only shows it and forwards taps.
class AddNoteDraft
{
public:
    enum class Mode { upload, link, cloud };

    static constexpr int kMaxFiles = 10;
    static constexpr int kStepCount = 3;

    // The 16 output languages in picker order.
    static const QList<NoteLanguage> &languages();
    // The language of a code; English for a code not offered.
    static const NoteLanguage &languageOf(const QString &code);
    // The extensions the file picker accepts, lower case.
    static const QStringList &pickerExtensions();
    // Whether the text, as typed, begins with a recognised video link.
    static bool isVideoLink(const QString &text);

    QString title;
    QString link;
    QString outputLanguage = QStringLiteral("en");
    std::optional<QString> subject;
    QString category = QStringLiteral("all");
    int step = 0;

    Mode mode() const;
    void setMode(Mode mode);

    const QStringList &pickedFiles() const { return m_pickedFiles; }
    const QList<DraftCloudFile> &cloudFiles() const { return m_cloudFiles; }
    bool linkInvalid() const { return m_linkInvalid; }

    // Held files stay; new ones fill the list up to kMaxFiles in their order, duplicates kept.
    void addPickedFiles(const QStringList &paths);
    void removePickedFile(int index);
    bool canPickMore() const { return m_pickedFiles.size() < kMaxFiles; }
    // A new choice replaces the last, cut to kMaxFiles.
    void chooseCloudFiles(const QList<DraftCloudFile> &files);
    void removeCloudFile(int index);
    void setLink(const QString &text);

    // The sources step's gate: a title and a ready source of the active mode.
    bool sourcesReady() const;
    // Whether the footer of the current step may be tapped (creating closes the last one).
    bool canAdvance(bool creating) const;
    // The link the create flow sends.
    QString trimmedLink() const { return link.trimmed(); }
    // How many files a failed attach carried, for the failure's text.
    int filesSent() const;

private:
    bool m_upload = true;
    bool m_cloud = false;
    bool m_linkInvalid = false;
    QStringList m_pickedFiles;
    QList<DraftCloudFile> m_cloudFiles;
};
