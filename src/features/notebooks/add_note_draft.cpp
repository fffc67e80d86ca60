/*
 * Keeps the add-note wizard's rules over plain stored values: which source is active, how the file
 * lists are capped and when a step may be left. setMode picks the active source, and sourcesReady
 * and filesSent then look at that source alone, so files or a link gathered under another mode
 * stay stored without counting. Link text has to come in through setLink, which also refreshes the
 * invalid flag that sourcesReady reads. The language and extension tables are built on first use
 * and shared by later calls.
 */
#include "features/notebooks/add_note_draft.h"

#include "utils/ecma_regex.h"

const QList<NoteLanguage> &AddNoteDraft::languages()
{
    // English has to stay the first entry, because languageOf falls back on whatever stands first.
    static const QList<NoteLanguage> table = {
        {QStringLiteral("en"), QStringLiteral("English"), QStringLiteral("English"), false, QStringLiteral("A"), QColor(0xFF38BDF8)},
        {QStringLiteral("de"), QStringLiteral("Deutsch"), QStringLiteral("German"), false, QStringLiteral("ß"), QColor(0xFFFBBF24)},
        {QStringLiteral("fr"), QStringLiteral("Français"), QStringLiteral("French"), false, QStringLiteral("É"), QColor(0xFF818CF8)},
        {QStringLiteral("fa"), QStringLiteral("فارسی"), QStringLiteral("Persian"), true, QStringLiteral("ف"), QColor(0xFF4ADE80)},
        {QStringLiteral("es"), QStringLiteral("Español"), QStringLiteral("Spanish"), false, QStringLiteral("Ñ"), QColor(0xFFF472B6)},
        {QStringLiteral("it"), QStringLiteral("Italiano"), QStringLiteral("Italian"), false, QStringLiteral("È"), QColor(0xFF34D399)},
        {QStringLiteral("nl"), QStringLiteral("Nederlands"), QStringLiteral("Dutch"), false, QStringLiteral("IJ"), QColor(0xFFFB923C)},
        {QStringLiteral("sv"), QStringLiteral("Svenska"), QStringLiteral("Swedish"), false, QStringLiteral("Å"), QColor(0xFF60A5FA)},
        {QStringLiteral("no"), QStringLiteral("Norsk"), QStringLiteral("Norwegian"), false, QStringLiteral("Ø"), QColor(0xFFA78BFA)},
        {QStringLiteral("tr"), QStringLiteral("Türkçe"), QStringLiteral("Turkish"), false, QStringLiteral("Ğ"), QColor(0xFFF87171)},
        {QStringLiteral("ar"), QStringLiteral("العربية"), QStringLiteral("Arabic"), true, QStringLiteral("ض"), QColor(0xFF2DD4BF)},
        {QStringLiteral("zh"), QStringLiteral("中文"), QStringLiteral("Chinese"), false, QStringLiteral("中"), QColor(0xFFF59E0B)},
        {QStringLiteral("ja"), QStringLiteral("日本語"), QStringLiteral("Japanese"), false, QStringLiteral("あ"), QColor(0xFFEC4899)},
        {QStringLiteral("ru"), QStringLiteral("Русский"), QStringLiteral("Russian"), false, QStringLiteral("Я"), QColor(0xFF6366F1)},
        {QStringLiteral("el"), QStringLiteral("Ελληνικά"), QStringLiteral("Greek"), false, QStringLiteral("Ω"), QColor(0xFF22D3EE)},
        {QStringLiteral("ko"), QStringLiteral("한국어"), QStringLiteral("Korean"), false, QStringLiteral("한"), QColor(0xFFA3E635)},
    };
    return table;
}

const NoteLanguage &AddNoteDraft::languageOf(const QString &code)
{
    // Codes are compared exactly, so "EN" or "de-AT" ends at the fallback too. The returned
    // reference points into the static table and stays valid.
    for (const NoteLanguage &language : languages())
        if (language.code == code)
            return language;
    return languages().first();
}

const QStringList &AddNoteDraft::pickerExtensions()
{
    static const QStringList extensions = {
        QStringLiteral("pdf"), QStringLiteral("mp3"), QStringLiteral("wav"),  QStringLiteral("m4a"),  QStringLiteral("ogg"), QStringLiteral("flac"), QStringLiteral("mp4"),
        QStringLiteral("mov"), QStringLiteral("avi"), QStringLiteral("mkv"),  QStringLiteral("webm"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("docx"), QStringLiteral("txt"), QStringLiteral("pptx"),
    };
    return extensions;
}

bool AddNoteDraft::isVideoLink(const QString &text)
{
    // Anchored at the start only: parameters after the video's id are the video's business.
    static const QRegularExpression pattern = EcmaRegex::compile(
        u"^(https?:\\/\\/)?(www\\.)?(youtube\\.com\\/watch\\?v=|youtu\\.be\\/|youtube\\.com\\/shorts\\/)");
    return pattern.match(text).hasMatch();
}

AddNoteDraft::Mode AddNoteDraft::mode() const
{
    // Cloud is tested first; with both flags false the mode is link.
    if (m_cloud)
        return Mode::cloud;
    return m_upload ? Mode::upload : Mode::link;
}

void AddNoteDraft::setMode(Mode mode)
{
    // Both flags are written together, so at most one of them is ever true.
    m_upload = mode == Mode::upload;
    m_cloud = mode == Mode::cloud;
}

void AddNoteDraft::addPickedFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        // The cap is tested before each append: with 8 files held and 4 new paths, the first 2 are
        // taken and the rest dropped. Empty paths use up no place.
        if (m_pickedFiles.size() >= kMaxFiles)
            break;
        if (!path.isEmpty())
            m_pickedFiles.append(path);
    }
}

void AddNoteDraft::removePickedFile(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < m_pickedFiles.size())
        m_pickedFiles.removeAt(index);
}

void AddNoteDraft::chooseCloudFiles(const QList<DraftCloudFile> &files)
{
    m_cloudFiles = files.mid(0, kMaxFiles);
}

void AddNoteDraft::removeCloudFile(int index)
{
    if (index >= 0 && index < m_cloudFiles.size())
        m_cloudFiles.removeAt(index);
}

void AddNoteDraft::setLink(const QString &text)
{
    link = text;
    // An empty field is not marked invalid, so clearing it shows no error; sourcesReady turns the
    // empty link down by itself.
    m_linkInvalid = !text.isEmpty() && !isVideoLink(text);
}

bool AddNoteDraft::sourcesReady() const
{
    // A title of blanks alone counts as missing, whatever the source.
    if (title.trimmed().isEmpty())
        return false;
    switch (mode()) {
    case Mode::cloud:
        return !m_cloudFiles.isEmpty();
    case Mode::upload:
        return !m_pickedFiles.isEmpty();
    case Mode::link:
        return !trimmedLink().isEmpty() && !m_linkInvalid;
    }
    return false;
}

bool AddNoteDraft::canAdvance(bool creating) const
{
    switch (step) {
    case 0:
        return sourcesReady();
    case 1:
        return true;
    default:
        // Any chosen subject counts, as only its presence is tested; a running creation blocks a
        // second one.
        return subject.has_value() && !creating;
    }
}

int AddNoteDraft::filesSent() const
{
    switch (mode()) {
    case Mode::cloud:
        return int(m_cloudFiles.size());
    case Mode::upload:
        return int(m_pickedFiles.size());
    // A link counts as one source, whatever the file lists still hold.
    case Mode::link:
        return 1;
    }
    return 1;
}
